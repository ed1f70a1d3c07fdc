// Headless Chromium for the page's tests: Debian's chromium, driven over
// the DevTools protocol on a pipe (no network port), and a static file
// server for the built page on a free loopback port. Each object ends what
// it started, whatever way the test leaves; every wait is bounded.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/real_run/e2e_process.h"

namespace web {

using Json = nlohmann::json;
using std::chrono::milliseconds;

// Where the web preset puts the page.
std::string PageDir();

// The strictest policy under which WebAssembly runs: what a careful host
// sends, and what the page is served with in every test.
constexpr const char* StrictPolicy =
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'";

// Serves one folder over HTTP on 127.0.0.1, on a port the system picks,
// with StrictPolicy. A path can be given another answer, for the cases
// where a host fails the page.
class PageServer {
 public:
  struct Answer {
    int status = 200;
    std::string body;
  };
  explicit PageServer(std::string root);
  ~PageServer();
  PageServer(const PageServer&) = delete;
  PageServer& operator=(const PageServer&) = delete;
  std::string Url() const;
  int Port() const { return port_; }
  // Requests answered so far.
  int Requests() const { return requests_; }
  // From now on, target (as "/mirolaz.wasm") gets this answer instead.
  void Override(const std::string& target, const Answer& answer);
  // The policy sent from now on instead of StrictPolicy.
  void Policy(const std::string& policy);
  // Requests for target answered so far.
  int RequestsFor(const std::string& target);
  // Every answer so far, in order: what was asked, the status, the bytes
  // of the body sent.
  struct Served {
    std::string target;
    int status;
    size_t bytes;
  };
  std::vector<Served> Log();

 private:
  void Serve();
  void Respond(int client);

  std::string root_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<int> requests_{0};
  std::atomic<bool> stop_{false};
  std::mutex mutex_;  // guards the maps and the log
  std::map<std::string, Answer> overrides_;
  std::map<std::string, int> counts_;
  std::vector<Served> log_;
  std::string policy_ = StrictPolicy;
  std::thread thread_;
};

// A device as DevTools emulates it: its viewport in CSS pixels, its device
// pixel ratio, and whether it is a phone's or tablet's browser with a touch
// screen (a coarse pointer) or a desktop's with a mouse.
struct Device {
  std::string name;
  int width = 0, height = 0;
  double ratio = 1;
  bool touch = false;
};

struct BrowserOptions {
  int windowWidth = 1024;
  int windowHeight = 768;
  double deviceScale = 1.0;
  // Emulated instead of the window, from before the first page.
  std::optional<Device> device;
};

// A finger on a touch screen, in CSS pixels of the viewport.
struct TouchPoint {
  int id;
  double x, y;
};

// One Chromium with one page, attached over the protocol.
class Browser {
 public:
  explicit Browser(const BrowserOptions& options = {});
  ~Browser();
  Browser(const Browser&) = delete;
  Browser& operator=(const Browser&) = delete;

  // A command to the browser (session empty) or to the page; its result.
  // Throws std::runtime_error on an error answer or a time-out.
  Json Call(const std::string& method, const Json& params = Json::object(),
            bool toPage = true, milliseconds limit = e2e::DefaultWait);
  // Evaluates an expression in the page (promises awaited); its value.
  Json Evaluate(const std::string& expression,
                milliseconds limit = e2e::DefaultWait);
  // Evaluates until the value is true or the time is up.
  bool WaitFor(const std::string& expression,
               milliseconds limit = e2e::DefaultWait);
  // The next event of that method (one that came before, kept, included);
  // throws on a time-out.
  Json WaitForEvent(const std::string& method,
                    milliseconds limit = e2e::DefaultWait);

  void Navigate(const std::string& url);
  // The canvas's pixels as 0xRRGGBB, row-major, and its size.
  std::vector<uint32_t> CanvasRgb(int* width, int* height);
  // A PNG of what the viewport shows.
  std::string Screenshot();

  // Input as a user gives it, in CSS pixels of the viewport.
  void MouseMove(double x, double y);
  void MouseButton(bool down, double x, double y, const std::string& button,
                   int buttonsAfter);
  void Key(const std::string& key, const std::string& code, int keyCode,
           const std::string& text);
  void Touch(const std::string& type, double x, double y);
  // The fingers down after this event (none for a touchEnd); the browser
  // makes one event of each finger that came, went or moved.
  void Touches(const std::string& type, const std::vector<TouchPoint>& down);

  // Where a point of the 640x480 (or 640x400) screen lies in CSS pixels.
  void ScreenToViewport(int x, int y, double* cssX, double* cssY);

  pid_t Pid() const { return pid_; }
  // The renderer process of the page (for its CPU time and memory).
  pid_t RendererPid();

 private:
  void Send(const Json& message);
  // Reads one message, waiting until the deadline; false on time-out.
  bool Receive(Json& message, e2e::Clock::time_point deadline);

  e2e::TempDir profile_;
  pid_t pid_ = -1;
  int toBrowser_ = -1;
  int fromBrowser_ = -1;
  std::string buffer_;
  int nextId_ = 1;
  std::string session_;
  std::deque<Json> events_;
};

}  // namespace web
