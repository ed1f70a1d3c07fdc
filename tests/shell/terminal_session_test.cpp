// The built program in a real pseudo-terminal with no display: the front
// page, a key, the no-mouse exit, and the terminal as it was before.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>

#include "support/real_run/e2e_process.h"

namespace {

// Given to each wait separately, so the title, the prompt and the exit may each take this long
// before a case fails.
constexpr std::chrono::seconds PhaseTimeout{15};

TEST(TerminalSession, WithoutADisplayTheFrontPageLeadsToTheNoMouseExit) {
  // The last two keys arrive as several bytes beginning with the same ESC byte that stands alone
  // in the third case, so both a bare ESC and sequences that start with one are tried.
  const struct {
    const char* name;
    std::string key;
  } cases[] = {
      {"space", " "},          {"Enter", "\r"},  {"a lone ESC", "\x1b"},
      {"cursor up", "\x1b[A"}, {"F1", "\x1bOP"},
  };
  for (const auto& c : cases) {
    // Without DISPLAY and WAYLAND_DISPLAY, but otherwise as this test runs.
    e2e::PtyProcess session(
        MIROLAZ_BINARY,
        e2e::EnvironmentWithout({"DISPLAY", "WAYLAND_DISPLAY"}));
    // An ASSERT leaves the whole test, so a failure here also skips the keys still to come; the
    // EXPECTs further down let the loop go on.
    ASSERT_TRUE(session.ReadUntil("Mirolaz (V1.0)", 0, PhaseTimeout))
        << c.name << ": no title, program "
        << e2e::DescribeStatus(session.Status()) << "; output so far:\n"
        << session.Transcript();
    // The offset is kept because the searches for the exit messages start from it, so earlier
    // front page text cannot satisfy them.
    const std::optional<size_t> prompt =
        session.ReadUntil("Press any key ...", 0, PhaseTimeout);
    ASSERT_TRUE(prompt) << c.name << ": no prompt, program "
                        << e2e::DescribeStatus(session.Status())
                        << "; output so far:\n"
                        << session.Transcript();

    ASSERT_TRUE(session.Write(c.key)) << c.name;
    ASSERT_TRUE(session.WaitForExit(PhaseTimeout))
        << c.name << ": still running after the key";
    const int status = session.Status();
    // The exit code means something only after a normal exit, so WIFEXITED is asked first and a
    // death by signal fails here.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << c.name << ": " << e2e::DescribeStatus(status);

    const std::string& out = session.Transcript();
    const size_t first = out.find("Mouse driver not present.", *prompt);
    const size_t second = out.find("Terminating program.", *prompt);
    EXPECT_NE(first, std::string::npos) << c.name << ":\n" << out;
    EXPECT_NE(second, std::string::npos) << c.name << ":\n" << out;
    EXPECT_LT(first, second) << c.name;
    // Below them, the program's own line says why; nothing else follows.
    const std::string why =
        "mirolaz: no X11 or Wayland display was found (DISPLAY, "
        "WAYLAND_DISPLAY unset)\r\n";
    // If the second message was missing, second is npos and this search finds nothing either, so
    // the ASSERT below stops before why is cut out.
    const size_t ours = out.find(why, second);
    ASSERT_NE(ours, std::string::npos) << c.name << ":\n" << out;
    EXPECT_EQ(out.substr(ours + why.size()), "") << c.name;
    // The program's own line contains "ayland" itself, so it is removed before the search for
    // library messages, where that spelling catches both "Wayland" and "wayland".
    std::string others = out;
    others.erase(ours, why.size());
    for (const char* chatter :
         {"ALSA", "ayland", "XDG_RUNTIME_DIR", "ERROR", "WARN"}) {
      EXPECT_EQ(others.find(chatter), std::string::npos)
          << c.name << ": library chatter on the terminal:\n"
          << out;
    }

    // Comparing field by field lets a failure name the group of modes that was left changed.
    const termios after = session.ModesNow();
    const termios& before = session.ModesBefore();
    EXPECT_EQ(after.c_iflag, before.c_iflag) << c.name << ": input modes";
    EXPECT_EQ(after.c_oflag, before.c_oflag) << c.name << ": output modes";
    EXPECT_EQ(after.c_cflag, before.c_cflag) << c.name << ": control modes";
    EXPECT_EQ(after.c_lflag, before.c_lflag) << c.name << ": local modes";
    EXPECT_EQ(std::memcmp(after.c_cc, before.c_cc, sizeof after.c_cc), 0)
        << c.name << ": control characters";
  }
}

}  // namespace
