/*
 * Runs the built program as a user would and compares what it shows with expected consoles and
 * pictures. The constructor brings up the X server and its client first, then the environment,
 * then the program. From there on the waits go through TakeOutputUntil, which feeds the terminal's
 * output to the emulator, so the program does not stall on a full terminal while a window or
 * picture is awaited. WaitForWindow finds the window and stores the geometry that grabbing and
 * pointer input rely on, so it has to succeed before them. Failures are told in words through why
 * or the returned string.
 */
#include "support/real_run/e2e_session.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace e2e {

namespace {

constexpr const char* WindowTitle = "Mirolaz";

// Looks at two flags only: both line editing and echo have to be off.
bool RawMode(const termios& modes) {
  return (modes.c_lflag & (ICANON | ECHO)) == 0;
}

// Gives 0 for a code that no test key stands for; RealRun::Key takes that as a refusal. 'a' gives
// 97, 'A' gives 0.
unsigned long KeysymOf(uint8_t code) {
  switch (code) {
    case 27:
      return XK_Escape;
    case 13:
      return XK_Return;
    case 8:
      return XK_BackSpace;
    case 9:
      return XK_Tab;
    default:
      // Latin-1 keysyms are the character codes; capitals would need the
      // shift key, which no test uses.
      if (code >= 32 && code < 127 && !(code >= 'A' && code <= 'Z')) {
        return code;
      }
      return 0;
  }
}

}  // namespace

RealRun::RealRun(const std::string& binary, const RunOptions& options)
    : screenSize_(options.screen), scale_(options.scale) {
  // Built from nothing rather than from the caller's environment, so that a run does not depend on
  // the settings of whoever starts the tests.
  std::vector<std::string> env = {
      "PATH=/usr/local/bin:/usr/bin:/bin",
      "HOME=" + dir_.Path(),
      "TERM=xterm",
      "LANG=C.UTF-8",
  };
  // A sanitizer build keeps its settings in the program under test.
  for (const char* name :
       {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) {
      env.push_back(std::string(name) + "=" + value);
    }
  }
  if (options.display) {
    xvfb_ = std::make_unique<Xvfb>(options.screen, options.serverOptions);
    // The Xvfb constructor returns only when the server has reported its display number, so the
    // client can connect at once.
    x_ = std::make_unique<XClient>(xvfb_->Display());
    env.push_back("DISPLAY=" + xvfb_->Display());
  }
  if (options.diskAudio) {
    audioFile_ = dir_.File("speaker.raw");
    env.push_back("SDL_AUDIODRIVER=disk");
    env.push_back("SDL_DISKAUDIOFILE=" + audioFile_);
  } else {
    env.push_back("SDL_AUDIODRIVER=dummy");
  }
  // Applied last, so that a change wins over the defaults above. "TERM=linux" first drops
  // "TERM=xterm" and is then added; "TERM" alone is only dropped.
  for (const std::string& change : options.environment) {
    const std::string name = change.substr(0, change.find('='));
    std::erase_if(env, [&](const std::string& entry) {
      // The '=' is part of the comparison, so that "HOME" does not also remove a variable whose
      // name merely begins with it.
      return entry.compare(0, name.size() + 1, name + "=") == 0;
    });
    if (change.find('=') != std::string::npos) env.push_back(change);
  }
  // The terminal showed something before, and its cursor stood somewhere
  // in the middle, as it would after a few shell commands.
  screen_.FillWith(U'#');
  screen_.Feed("\x1b[12;40H");
  process_ = std::make_unique<PtyProcess>(binary, env, options.terminal,
                                          options.arguments);
}

// Members go in reverse order of declaration: the program first, then the X client, the server,
// and last the directory that served as home. Reordering them in the class would change that, for
// example taking the server away from a running program.
RealRun::~RealRun() = default;

void TakeOutput(PtyProcess& process, TerminalEmulator& terminal, int waitMs) {
  terminal.Feed(process.Read(waitMs));
  const std::string replies = terminal.TakeReplies();
  // A program that asks the terminal something, such as the cursor's position, gets its answer
  // here.
  if (!replies.empty()) process.Write(replies);
}

bool TakeOutputUntil(PtyProcess& process, TerminalEmulator& terminal,
                     const std::function<bool()>& done, milliseconds limit,
                     int pollMs) {
  const auto deadline = Clock::now() + limit;
  for (;;) {
    // Output is taken before done() looks, and done() before the deadline, so the condition is
    // tested at least once, even with a limit of zero.
    TakeOutput(process, terminal, 0);
    if (done()) return true;
    if (Clock::now() >= deadline) return false;
    TakeOutput(process, terminal, pollMs);
  }
}

bool RealRun::WaitUntil(const std::function<bool()>& done, milliseconds limit) {
  return TakeOutputUntil(*process_, screen_, done, limit, 10);
}

bool RealRun::WaitForFrontPage(const ConsoleSnapshot& expected,
                               std::string* why) {
  std::string difference;
  bool raw = false;
  const bool ok = WaitUntil([&] {
    difference = CompareConsole(screen_, expected);
    raw = RawMode(process_->ModesNow());
    // The program's end also stops the wait, since nothing more can change; success is therefore
    // checked again below.
    return (difference.empty() && raw) || !process_->Running();
  });
  if (ok && difference.empty() && raw) return true;
  std::ostringstream out;
  out << "the front page did not show as expected: " << difference
      << (raw ? "" : "the terminal is not in raw mode; ");
  if (!process_->Running()) {
    out << "the program ended (" << DescribeStatus(process_->Status()) << "); ";
  }
  out << "the terminal shows:\n" << screen_.Dump();
  *why = out.str();
  return false;
}

bool RealRun::TypeInTerminal(std::string_view bytes) {
  return process_->Write(bytes);
}

bool RealRun::OpenWindow(std::string* why, char frontPageKey) {
  // Each step runs only if the one before succeeded: the key is typed once raw mode is on, and the
  // window is looked for after that.
  return WaitForFrontPage(FrontPageConsole(), why) &&
         TypeInTerminal(std::string(1, frontPageKey)) && WaitForWindow(why);
}

bool RealRun::WaitForWindow(std::string* why) {
  if (!x_) {
    *why = "this run has no display";
    return false;
  }
  const bool ok = WaitUntil([&] {
    if (!process_->Running()) return true;
    // The window found is kept between looks and between calls, and sought again only after its
    // geometry could not be read.
    if (window_ == 0) window_ = x_->FindWindow(WindowTitle);
    if (window_ == 0) return false;
    if (!x_->GetGeometry(window_, geometry_)) {
      window_ = 0;  // gone again: look for it anew
      return false;
    }
    return geometry_.viewable && geometry_.width == PictureWidth * scale_ &&
           geometry_.height == PictureHeight * scale_;
  });
  std::ostringstream out;
  // The wait also ends when the program does, so that case is told first. The message doubles as
  // the verdict: an empty one means that the window passed.
  if (!process_->Running()) {
    out << "the program ended (" << DescribeStatus(process_->Status())
        << ") before its window showed; the terminal shows:\n"
        << screen_.Dump();
  } else if (!ok && window_ == 0) {
    out << "no window titled \"" << WindowTitle << "\" appeared";
  } else if (!ok) {
    out << "the window is " << geometry_.width << "x" << geometry_.height
        << (geometry_.viewable ? ", shown" : ", not shown") << "; expected "
        << PictureWidth * scale_ << "x" << PictureHeight * scale_ << " (scale "
        << scale_ << " on a " << screenSize_.width << "x" << screenSize_.height
        << " screen)";
  } else if (geometry_.rootX < 0 || geometry_.rootY < 0 ||
             geometry_.rootX + geometry_.width > screenSize_.width ||
             geometry_.rootY + geometry_.height > screenSize_.height) {
    out << "the window stands partly off the screen, at (" << geometry_.rootX
        << ", " << geometry_.rootY << ")";
  }
  if (!out.str().empty()) {
    *why = out.str();
    return false;
  }
  x_->Focus(window_);
  return true;
}

bool RealRun::GrabPicture(const Palette& palette, Picture& picture) {
  std::vector<uint32_t> rgb;
  const int width = PictureWidth * scale_;
  if (window_ == 0 || !x_->Grab(window_, width, PictureHeight * scale_, rgb)) {
    return false;
  }
  if (scale_ == 1) {
    picture = PictureFromRgb(rgb, palette);
    return true;
  }
  // Each picture pixel is a block of scale x scale window pixels.
  std::vector<uint32_t> reduced(static_cast<size_t>(PictureWidth) *
                                PictureHeight);
  std::vector<bool> mixed(reduced.size(), false);
  for (int y = 0; y < PictureHeight; ++y) {
    for (int x = 0; x < PictureWidth; ++x) {
      // The top left window pixel of the block. At scale 2, x 3 and y 1 give corner 2 * 1280 + 6 =
      // 2566 and at 643; the block is 2566, 2567, 3846 and 3847.
      const size_t corner =
          static_cast<size_t>(y * scale_) * width + x * scale_;
      const size_t at = static_cast<size_t>(y) * PictureWidth + x;
      reduced[at] = rgb[corner];
      for (int dy = 0; dy < scale_; ++dy) {
        for (int dx = 0; dx < scale_; ++dx) {
          if (rgb[corner + static_cast<size_t>(dy) * width + dx] !=
              reduced[at]) {
            mixed[at] = true;
          }
        }
      }
    }
  }
  picture = PictureFromRgb(reduced, palette);
  for (size_t at = 0; at < mixed.size(); ++at) {
    // Marked only now because the assignment above replaces the whole picture. A block of mixed
    // colours thus counts as wrong even if its corner has the right one.
    if (mixed[at]) picture.colours[at] = NotAColour;
  }
  return true;
}

// Needs a run with a display, as the failure message asks the X client for its errors.
bool RealRun::WaitForPicture(const Picture& expected,
                             const std::vector<Rect>& ignore, std::string* why,
                             const std::string& name) {
  Picture got;
  bool grabbed = false, same = false;
  WaitUntil([&] {
    if (!process_->Running()) return true;
    // A failed grab leaves got alone, so the message describes the last picture that could be
    // read.
    if (GrabPicture(expected.palette, got)) {
      grabbed = true;
      same = SamePicture(got, expected, ignore);
    }
    return same;
  });
  if (same) return true;
  std::ostringstream out;
  out << name << ": ";
  if (!process_->Running()) {
    out << "the program ended (" << DescribeStatus(process_->Status()) << "); ";
  }
  if (grabbed) {
    out << "the window does not show the expected picture: "
        << DescribeDifference(got, expected, ignore)
        << KeepForInspection(name, got, expected);
  } else {
    out << "the window's pixels could not be read";
  }
  const std::string errors = x_->TakeErrors();
  if (!errors.empty()) out << "; X errors: " << errors;
  *why = out.str();
  return false;
}

bool RealRun::ShowsAfter(const Picture& expected,
                         const std::vector<Input>& inputs, size_t handled) {
  // handled counts inputs, so 3 names inputs[2]. A count beyond the list makes at() throw.
  const std::string name =
      handled == 0 ? "start-up" : inputs.at(handled - 1).name;
  std::string why;
  if (WaitForPicture(expected, {ElapsedTimeField}, &why, name)) return true;
  // Records the failure without ending the test, so the caller has to stop on false itself.
  ADD_FAILURE() << why;
  return false;
}

void RealRun::Click(int x, int y, uint8_t buttons) {
  static constexpr unsigned XButton[3] = {1, 3, 2};  // left, right, middle
  // The middle of the picture pixel's block.
  x_->MovePointer(geometry_.rootX + x * scale_ + scale_ / 2,
                  geometry_.rootY + y * scale_ + scale_ / 2);
  // Bit 0 is the left button, bit 1 the right and bit 2 the middle one. All the chosen buttons go
  // down before one comes up, so 3 presses left and right together.
  for (int bit = 0; bit < 3; ++bit) {
    if (buttons & (1 << bit)) x_->Button(XButton[bit], true);
  }
  for (int bit = 0; bit < 3; ++bit) {
    if (buttons & (1 << bit)) x_->Button(XButton[bit], false);
  }
}

void RealRun::MovePointer(int x, int y) {
  x_->MovePointer(geometry_.rootX + x * scale_ + scale_ / 2,
                  geometry_.rootY + y * scale_ + scale_ / 2);
}

bool RealRun::Key(uint8_t code) {
  const unsigned long keysym = KeysymOf(code);
  return keysym != 0 && x_->Key(keysym);
}

// Returns without waiting for the window to go; use WaitForExit to see the program end.
void RealRun::CloseWindow() {
  x_->SendDeleteWindow(window_);
}

bool RealRun::Send(const Input& input) {
  switch (input.kind) {
    case Input::Kind::Click:
      Click(input.x, input.y, input.buttons);
      return true;
    case Input::Kind::Key:
      return Key(input.key);
    case Input::Kind::CloseWindow:
      CloseWindow();
      return true;
    case Input::Kind::Move:
      MovePointer(input.x, input.y);
      return true;
  }
  // Reached only by a kind outside the enumerators. With no default case, the compiler can warn
  // when a new kind is left out.
  return false;
}

// PtyProcess::WaitForExit would put the output into the transcript alone; this one feeds the
// emulator, whose screen is compared afterwards.
bool RealRun::WaitForExit(std::string* why) {
  if (!WaitUntil([&] { return !process_->Running(); })) {
    *why =
        "the program is still running; the terminal shows:\n" + screen_.Dump();
    return false;
  }
  // Everything it wrote is in the terminal already; take it all.
  for (std::string rest = process_->Read(0); !rest.empty();
       rest = process_->Read(0)) {
    screen_.Feed(rest);
  }
  return true;
}

std::string RealRun::EndDifference(const ConsoleSnapshot& expected) {
  std::string why;
  // Status, console and modes are final only after the exit, so a program still running is the one
  // difference that ends the comparison early; the others are gathered together.
  if (!WaitForExit(&why)) return why;
  std::string out;
  const std::string status = DescribeStatus(process_->Status());
  if (status != "exit code 0") out += "the program ended with " + status + "; ";
  const std::string console = CompareConsole(screen_, expected);
  if (!console.empty()) {
    out += "the console differs: " + console + "; the terminal shows:\n" +
           screen_.Dump();
  }
  const std::string modes =
      DescribeModeDifference(process_->ModesBefore(), process_->ModesNow());
  if (!modes.empty()) out += "the terminal's modes differ: " + modes;
  return out;
}

// Does not wait itself; call WaitForExit first, or the last output may be missing from the screen.
std::string RealRun::LeftBehind() {
  std::ostringstream out;
  const std::string modes =
      DescribeModeDifference(process_->ModesBefore(), process_->ModesNow());
  if (!modes.empty()) out << "the terminal's modes differ: " << modes;
  if (!screen_.CursorVisible()) out << "the cursor is hidden; ";
  if (screen_.AlternateScreen()) out << "the other screen shows; ";
  // The pen holds the colours that the next text would get, such as a shell's prompt.
  const int fg = TerminalEmulator::DosForeground(screen_.Pen());
  const int bg = TerminalEmulator::DosBackground(screen_.Pen());
  if (fg != 7) out << "the text colour left behind is " << fg << "; ";
  if (bg != 0) out << "the background left behind is " << bg << "; ";
  return out.str();
}

ConsoleSnapshot FrontPageConsole() {
  ScriptedOptions options;
  // With no key for the front page and a callback that offers no input, the run cannot get past
  // the front page.
  options.frontPageKey.reset();
  return RunScripted([](const Picture&) { return std::nullopt; }, options)
      .console;
}

}  // namespace e2e
