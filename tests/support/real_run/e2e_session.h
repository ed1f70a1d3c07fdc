// The built program, run for real: in its own pseudo-terminal, with its
// window on its own Xvfb, driven like a user would and watched through the
// terminal emulator and the window's pixels. Every wait is bounded; the
// destructor ends everything that was started.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/comparison/e2e_reference.h"
#include "support/real_run/e2e_process.h"
#include "support/real_run/e2e_terminal.h"
#include "support/real_run/e2e_x11.h"

namespace e2e {

struct RunOptions {
  bool display = true;     // an Xvfb of its own and DISPLAY pointing at it
  bool diskAudio = false;  // SDL's disk audio driver into AudioFile()
  std::vector<std::string> arguments;  // the program's command line
  // The X server's screen, and the whole factor the window is expected to
  // enlarge the picture by there; pictures and clicks are in 640x480.
  ScreenSize screen = {Xvfb::ScreenWidth, Xvfb::ScreenHeight};
  int scale = 1;
  std::vector<std::string> serverOptions;  // more of Xvfb's command line
  TerminalSize terminal;                   // the pseudo-terminal's size
  // Changes to the program's environment: "NAME=value" sets a variable,
  // "NAME" alone leaves it out.
  std::vector<std::string> environment;
};

class RealRun {
 public:
  // Starts the program (and its X server). Throws std::runtime_error when
  // the X server or the pseudo-terminal cannot be had.
  RealRun(const std::string& binary, const RunOptions& options = {});
  ~RealRun();
  RealRun(const RealRun&) = delete;
  RealRun& operator=(const RealRun&) = delete;

  TerminalEmulator& Screen() { return screen_; }
  PtyProcess& Process() { return *process_; }
  XClient& X() { return *x_; }
  // The X display the program's window is on.
  const std::string& Display() const { return xvfb_->Display(); }
  XClient::WindowId Window() const { return window_; }
  // The X server's process, -1 without one; a test may end it.
  pid_t XServerPid() const { return xvfb_ ? xvfb_->Pid() : -1; }
  // Kills the X server, as a crash would (Xvfb::Kill).
  void KillXServer() {
    if (xvfb_) xvfb_->Kill();
  }
  const std::string& AudioFile() const { return audioFile_; }

  // Takes the terminal's output until done() holds or the time is up;
  // false on time-out.
  bool WaitUntil(const std::function<bool()>& done,
                 milliseconds limit = DefaultWait);

  // The front page as expected, and the terminal in raw mode, so that a
  // key typed now reaches the program.
  bool WaitForFrontPage(const ConsoleSnapshot& expected, std::string* why);
  bool TypeInTerminal(std::string_view bytes);
  // The opening steps of a session: the front page, the key that leaves
  // it, and the window (WaitForWindow).
  bool OpenWindow(std::string* why, char frontPageKey = ' ');

  // The window titled "Mirolaz", shown, 640x480 times the scale, with the
  // input focus.
  bool WaitForWindow(std::string* why);
  // The window's pixels in the colours of the palette, reduced by the
  // scale (a block of other than one colour reads as NotAColour); false
  // when they cannot be read.
  bool GrabPicture(const Palette& palette, Picture& picture);
  // Waits until the window shows expected (outside ignore).
  bool WaitForPicture(const Picture& expected, const std::vector<Rect>& ignore,
                      std::string* why, const std::string& name = "picture");

  // Window coordinates; press and release back to back.
  void Click(int x, int y, uint8_t buttons);
  // The pointer to window coordinates, no button.
  void MovePointer(int x, int y);
  bool Key(uint8_t code);
  void CloseWindow();
  // Gives the input to the window; false when it cannot be sent.
  bool Send(const Input& input);

  // Waits until the window shows the picture that the scripted run shows
  // after inputs[handled - 1] (at start-up when handled is 0), the elapsed
  // time aside; a failure of the test, and false, when it does not.
  bool ShowsAfter(const Picture& expected, const std::vector<Input>& inputs,
                  size_t handled);

  // Waits for the program to end and takes the rest of its output.
  bool WaitForExit(std::string* why);
  // Waits for the program to end, then what differs from an end with exit
  // code 0, the console as expected and the terminal's modes as before;
  // empty when nothing does.
  std::string EndDifference(const ConsoleSnapshot& expected);
  // What the ended program left otherwise than it found it: the terminal's
  // modes, a hidden cursor, the other screen, colours other than light
  // grey on black for the text that follows; empty when nothing.
  std::string LeftBehind();

 private:
  TempDir dir_;
  std::string audioFile_;
  std::unique_ptr<Xvfb> xvfb_;
  std::unique_ptr<XClient> x_;
  TerminalEmulator screen_;
  std::unique_ptr<PtyProcess> process_;
  XClient::WindowId window_ = 0;
  XClient::Geometry geometry_;
  ScreenSize screenSize_;
  int scale_ = 1;
};

// Takes what the program wrote into the emulator and writes back what the
// emulator answers, waiting at most waitMs for the first byte.
void TakeOutput(PtyProcess& process, TerminalEmulator& terminal, int waitMs);
// Takes the output so until done() holds or the time is up, waiting at most
// pollMs for output between two looks; false on time-out.
bool TakeOutputUntil(PtyProcess& process, TerminalEmulator& terminal,
                     const std::function<bool()>& done, milliseconds limit,
                     int pollMs);

// The console of a scripted run that ends at the first wait for a key: the
// front page with its prompt.
ConsoleSnapshot FrontPageConsole();

}  // namespace e2e
