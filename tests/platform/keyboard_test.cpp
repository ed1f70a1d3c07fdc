// The key queue as KeyPressed and ReadKey see it.
#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <vector>

#include "platform/crt.h"
#include "platform/scripted/scripted_backend.h"

namespace {

using platform::ScriptedBackend;

// The loop has no exit of its own: the ScriptEnded exception ends it, and codes stands outside the
// try so that what was read before the throw is returned. KeyPressed and ReadKey take no backend,
// so the parameter only makes the caller have one standing.
std::vector<int> ReadAll(ScriptedBackend& backend) {
  std::vector<int> codes;
  try {
    for (;;) {
      // One code is read for each poll that says yes, so an extended key needs two turns: the
      // first reads 0, and KeyPressed must then say yes again for the 59.
      if (KeyPressed()) codes.push_back(ReadKey());
    }
  } catch (const platform::ScriptEnded&) {
  }
  (void)backend;
  return codes;
}

TEST(Keyboard, CodesArriveInOrder) {
  struct Case {
    const char* name;
    void (*script)(ScriptedBackend&);
    std::vector<int> codes;
  } cases[] = {
      {"plain keys",
       [](ScriptedBackend& b) {
         b.KeyAt(0, 'a');
         b.KeyAt(1, '1');
       },
       {'a', '1'}},
      {"escape", [](ScriptedBackend& b) { b.KeyAt(0, 27); }, {27}},
      {"extended key",
       [](ScriptedBackend& b) { b.ExtendedKeyAt(0, 59); },
       {0, 59}},
      {"window closed", [](ScriptedBackend& b) { b.CloseWindowAt(3); }, {27}},
      {"input closed answers once",
       [](ScriptedBackend& b) {
         b.InputClosedAt(0);
         // The second close, 5 ms later, must add nothing: the expected list holds a single 13.
         b.InputClosedAt(5);
       },
       {13}},
  };
  for (const Case& c : cases) {
    ScriptedBackend backend;
    c.script(backend);
    EXPECT_EQ(ReadAll(backend), c.codes) << c.name;
  }
}

// The PC's keyboard buffer: 15 keystrokes (an extended key is one); what
// comes while it is full is lost. The window's close button is heard even
// then.
TEST(Keyboard, TheBufferHoldsFifteenKeystrokes) {
  // Puts count keystrokes with consecutive codes at the same millisecond, so that none can be read
  // before the last has come: 20 from 'a' are 'a' to 't'.
  auto keys = [](ScriptedBackend& b, uint64_t ms, int count, uint8_t first) {
    for (int i = 0; i < count; ++i) {
      b.KeyAt(ms, static_cast<uint8_t>(first + i));
    }
  };
  // The codes 'a' to 'o'; of twenty keys at once, 'p' to 't' are the five lost.
  std::vector<int> fifteen(15);
  std::iota(fifteen.begin(), fifteen.end(), 'a');
  // Ten extended keys take ten of the fifteen places and leave five for letters, so 'a' to 'e'
  // remain of the ten sent. That is 25 codes from 15 keystrokes.
  std::vector<int> extended;
  for (int i = 0; i < 10; ++i) extended.insert(extended.end(), {0, 59 + i});
  for (int i = 0; i < 5; ++i) extended.push_back('a' + i);
  std::vector<int> twice = fifteen;
  for (int i = 0; i < 15; ++i) twice.push_back('A' + i);
  std::vector<int> closed = fifteen;
  closed.push_back(27);

  struct Case {
    const char* name;
    std::function<void(ScriptedBackend&)> script;
    std::vector<int> codes;
  } cases[] = {
      {"twenty keys at once", [&](ScriptedBackend& b) { keys(b, 0, 20, 'a'); },
       fifteen},
      {"extended keys count once",
       [&](ScriptedBackend& b) {
         for (int i = 0; i < 10; ++i) {
           b.ExtendedKeyAt(0, static_cast<uint8_t>(59 + i));
         }
         keys(b, 0, 10, 'a');
       },
       extended},
      {"read keys make room",
       [&](ScriptedBackend& b) {
         keys(b, 0, 20, 'a');
         // By 1000 ms the reader has emptied the buffer, so the second burst again keeps its first
         // fifteen, 'A' to 'O'.
         keys(b, 1000, 20, 'A');
       },
       twice},
      {"the close button when full",
       [&](ScriptedBackend& b) {
         keys(b, 0, 20, 'a');
         b.CloseWindowAt(0);
         // Two closes at the same moment still give one 27, after the fifteen waiting keys.
         b.CloseWindowAt(0);
       },
       closed},
  };
  for (const Case& c : cases) {
    ScriptedBackend backend;
    c.script(backend);
    EXPECT_EQ(ReadAll(backend), c.codes) << c.name;
  }
}

// A key that comes with the pointer moved before it waits one keyboard
// poll, so that the program's loop reads the mouse first; a program that
// reads only the keyboard still gets it.
TEST(Keyboard, AKeyAfterAMoveWaitsOnePoll) {
  {
    ScriptedBackend backend;
    backend.MoveAt(0, 10, 10);
    backend.KeyAt(0, 'k');
    // Both events are due at 0 ms, yet the first poll says no because of the move; the second poll
    // finds the key.
    EXPECT_FALSE(KeyPressed());
    EXPECT_TRUE(KeyPressed());
    EXPECT_EQ(ReadKey(), 'k');
  }
  {
    ScriptedBackend backend;
    backend.MoveAt(0, 10, 10);
    backend.KeyAt(0, 'k');
    EXPECT_EQ(ReadKey(), 'k') << "a read that waits takes it at once";
  }
  {
    ScriptedBackend backend;  // no move: no wait
    backend.KeyAt(0, 'k');
    EXPECT_TRUE(KeyPressed());
  }
}

TEST(Keyboard, KeyPressedConsumesNothing) {
  ScriptedBackend backend;
  backend.KeyAt(0, 'x');
  EXPECT_TRUE(KeyPressed());
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'x');
}

TEST(Keyboard, ReadKeyWaitsForAKey) {
  ScriptedBackend backend;
  backend.MoveAt(100, 3, 3);
  backend.KeyAt(400, 'k');
  EXPECT_EQ(ReadKey(), 'k');
  // The move at 100 ms does not end the wait; the clock stops exactly at the key's time.
  EXPECT_EQ(backend.NowMs(), 400u);
}

TEST(Keyboard, APollWithNothingNewWaitsForTheNextEvent) {
  ScriptedBackend backend;
  backend.KeyAt(2500, 'z');
  // The poll itself moves the virtual clock on to 2500 ms and then says yes, instead of saying no
  // at 0 ms.
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(backend.NowMs(), 2500u);
}

}  // namespace
