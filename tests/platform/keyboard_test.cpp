// The key queue as KeyPressed and ReadKey see it.
#include <gtest/gtest.h>

#include <vector>

#include "platform/crt.h"
#include "platform/scripted/scripted_backend.h"

namespace {

using platform::ScriptedBackend;

std::vector<int> ReadAll(ScriptedBackend& backend) {
  std::vector<int> codes;
  try {
    for (;;) {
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
  EXPECT_EQ(backend.NowMs(), 400u);
}

TEST(Keyboard, APollWithNothingNewWaitsForTheNextEvent) {
  ScriptedBackend backend;
  backend.KeyAt(2500, 'z');
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(backend.NowMs(), 2500u);
}

}  // namespace
