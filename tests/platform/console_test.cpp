// The console model behind Window, GotoXY, Write and the colours.
#include "platform/console.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/crt.h"
#include "platform/scripted/scripted_backend.h"

namespace {

using platform::ConsoleCell;
using platform::ScriptedBackend;

// Reads whole-screen coordinates counting from 1, whatever window is set, and includes both ends:
// Row(5, 10, 14) gives five characters.
std::string Row(int row, int from, int to) {
  std::string text;
  for (int c = from; c <= to; ++c) text.push_back(char(ConsoleCell(row, c).ch));
  return text;
}

TEST(Console, StartsClearedInTheNormalColours) {
  ScriptedBackend backend;
  EXPECT_EQ(TextAttr, 0x07);
  EXPECT_EQ(LastMode, CO80);
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      ASSERT_EQ(ConsoleCell(r, c).ch, ' ');
      ASSERT_EQ(ConsoleCell(r, c).attr, 0x07);
    }
  }
}

TEST(Console, GotoXYAndClrScrWorkInsideTheWindow) {
  ScriptedBackend backend;
  Window(2, 2, 79, 22);
  TextBackground(1);
  ClrScr();
  // The attribute holds the background in its high four bits and the text colour in its low four,
  // so background 1 under the normal 7 is 0x17.
  EXPECT_EQ(ConsoleCell(2, 2).attr, 0x17);
  EXPECT_EQ(ConsoleCell(22, 79).attr, 0x17);
  EXPECT_EQ(ConsoleCell(1, 1).attr, 0x07);
  EXPECT_EQ(ConsoleCell(23, 40).attr, 0x07);
  EXPECT_EQ(ConsoleCell(10, 80).attr, 0x07);
  EXPECT_EQ(platform::CursorRow(), 2);
  EXPECT_EQ(platform::CursorColumn(), 2);

  TextColor(14);
  // The column comes first and both numbers count from the window's corner: column 58 + 2 - 1 =
  // 59, row 20 + 2 - 1 = 21. The 17 characters end at column 75, which leaves the cursor at 76.
  GotoXY(58, 20);
  Write("Press any key ...");
  EXPECT_EQ(Row(21, 59, 75), "Press any key ...");
  EXPECT_EQ(ConsoleCell(21, 59).attr, 0x1E);
  EXPECT_EQ(platform::CursorColumn(), 76);
}

TEST(Console, AWriteEndingAtTheWindowEdgeDoesNotWrap) {
  ScriptedBackend backend;
  Window(2, 2, 79, 22);
  GotoXY(2, 1);
  // Window column 2 is screen column 3, so 76 characters end at 78. The window's last column is
  // 79, so the cursor stays on row 2.
  Write(std::string(76, '='));
  EXPECT_EQ(Row(2, 3, 78), std::string(76, '='));
  EXPECT_EQ(ConsoleCell(3, 2).ch, ' ');
  EXPECT_EQ(platform::CursorRow(), 2);
}

TEST(Console, ALongerWriteWrapsWithinTheWindow) {
  ScriptedBackend backend;
  // Five columns wide, 10 to 14: "abcde" fills row 5 and "fg" goes on at column 10 of row 6.
  Window(10, 5, 14, 8);
  Write("abcdefg");
  EXPECT_EQ(Row(5, 10, 14), "abcde");
  EXPECT_EQ(Row(6, 10, 11), "fg");
  EXPECT_EQ(ConsoleCell(5, 15).ch, ' ');
}

TEST(Console, WriteLnEndsTheLine) {
  ScriptedBackend backend;
  WriteLn("Mouse driver not present.");
  WriteLn("Terminating program.");
  EXPECT_EQ(Row(1, 1, 25), "Mouse driver not present.");
  EXPECT_EQ(Row(2, 1, 20), "Terminating program.");
  EXPECT_EQ(backend.StandardOutput(),
            "Mouse driver not present.\nTerminating program.\n");
}

TEST(Console, ColoursAndImpossibleRequests) {
  ScriptedBackend backend;
  TextColor(15);
  TextBackground(1);
  EXPECT_EQ(TextAttr, 0x1F);
  TextColor(7);
  TextBackground(0);
  EXPECT_EQ(TextAttr, 0x07);
  Window(2, 2, 79, 22);
  Window(50, 2, 10, 22);  // left of its own right edge: ignored
  GotoXY(1, 1);
  EXPECT_EQ(platform::CursorColumn(), 2);
  GotoXY(79, 1);  // outside the 78 columns: ignored
  EXPECT_EQ(platform::CursorColumn(), 2);
}

TEST(Console, TextModeGivesTheFullScreenAndNormalColours) {
  ScriptedBackend backend;
  Window(2, 2, 79, 22);
  TextBackground(1);
  TextMode(LastMode);
  EXPECT_EQ(TextAttr, 0x07);
  // The old window had 21 rows, so row 23 can be reached only if TextMode has dropped it.
  GotoXY(1, 23);
  EXPECT_EQ(platform::CursorRow(), 23);
  EXPECT_EQ(platform::CursorColumn(), 1);
}

}  // namespace
