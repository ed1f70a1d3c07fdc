/*
 * Serves a built page over loopback HTTP and drives a headless Chromium that loads it. The server
 * answers one connection at a time on its own thread, and shares its overrides, counts, log and
 * policy with the test's thread under one mutex. The browser side takes no lock, so one thread at
 * a time may use it: a command goes out as JSON on one pipe, and Call reads the other pipe until
 * the answer with the same id arrives. Events read on the way are queued, and WaitForEvent
 * searches that queue before it reads more. The constructor must attach to the page before page
 * commands can be sent.
 */
#include "web/web_browser.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace web {

namespace {

std::runtime_error Failure(const std::string& what) {
  return std::runtime_error(what);
}

std::string ContentType(const std::string& path) {
  const std::string ext = std::filesystem::path(path).extension().string();
  if (ext == ".html") return "text/html; charset=utf-8";
  if (ext == ".css") return "text/css";
  if (ext == ".js") return "text/javascript";
  // Browsers compile WebAssembly while it streams in only if it comes with exactly this type.
  if (ext == ".wasm") return "application/wasm";
  if (ext == ".png") return "image/png";
  if (ext == ".webmanifest") return "application/manifest+json";
  if (ext == ".json") return "application/json";
  if (ext == ".txt") return "text/plain; charset=utf-8";
  return "application/octet-stream";
}

std::string StatusLine(int status) {
  switch (status) {
    case 200:
      return "200 OK";
    case 304:
      return "304 Not Modified";
    case 404:
      return "404 Not Found";
    case 503:
      return "503 Service Unavailable";
    default:
      // An override may carry a status not listed here: 500 becomes "500 Status". Clients go by
      // the number, not the words.
      return std::to_string(status) + " Status";
  }
}

// A request header's value (its name in any case), or "".
std::string HeaderValue(const std::string& request, const std::string& name) {
  std::istringstream lines(request);
  std::string line;
  while (std::getline(lines, line)) {
    // The size test comes first, so that the index is in range. The colon must follow the name
    // directly, so "If-None" does not match an "If-None-Match" line.
    if (line.size() > name.size() && line[name.size()] == ':' &&
        strncasecmp(line.c_str(), name.c_str(), name.size()) == 0) {
      std::string value = line.substr(name.size() + 1);
      const size_t first = value.find_first_not_of(" \t");
      // getline splits at the line feed and leaves the carriage return, which is trimmed here with
      // the blanks.
      const size_t last = value.find_last_not_of(" \t\r");
      return first == std::string::npos ? ""
                                        : value.substr(first, last - first + 1);
    }
  }
  return "";
}

// A peer that has gone (a browser that dropped a request it no longer
// wants, or a browser that died) makes a write fail, not the test die of
// SIGPIPE.
void KeepWritesToAGonePeerFromKilling() {
  // A static's initializer runs once even if the server's thread and the test's thread get here
  // together. The setting holds for the whole process.
  static const bool ignored = [] {
    signal(SIGPIPE, SIG_IGN);
    return true;
  }();
  (void)ignored;
}

// A write may take only part of the data, so the loop goes on from where it stopped. Size 0 writes
// nothing and returns true, as for the empty body of a 304.
bool WriteAll(int fd, const char* data, size_t size) {
  KeepWritesToAGonePeerFromKilling();
  while (size > 0) {
    const ssize_t sent = write(fd, data, size);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<size_t>(sent);
  }
  return true;
}

int MillisecondsLeft(e2e::Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<milliseconds>(deadline - e2e::Clock::now());
  // poll waits forever on a negative time-out, so a deadline 20 ms past must give 0, not -20. With
  // 0, poll still reports data that is already there.
  return static_cast<int>(std::max<long long>(0, left.count()));
}

// Each character adds 6 bits, and a byte is taken off the top once 8 are there. "TW" is 19 and 22:
// 12 bits, 19 * 64 + 22 = 1238; shifted right by 4 that is 77, "M", and 4 bits wait for the next
// character. High bits that overflow out of the word have already been written.
std::string DecodeBase64(const std::string& text) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::string out;
  out.reserve(text.size() / 4 * 3);
  uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    const int v = value(c);
    // Padding and line breaks are skipped; bits left over at the end, fewer than 8, are dropped.
    if (v < 0) continue;
    bits = bits << 6 | static_cast<uint32_t>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<char>(bits >> count & 0xFF));
    }
  }
  return out;
}

}  // namespace

std::string PageDir() {
  return MIROLAZ_PAGE_DIR;
}

PageServer::PageServer(std::string root) : root_(std::move(root)) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) throw Failure("no socket for the page server");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port; getsockname below reads back which one it was.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(listener_, 16) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) !=
          0) {
    // The destructor does not run when a constructor throws, so the socket is closed here.
    close(listener_);
    throw Failure("the page server cannot listen on the loopback");
  }
  port_ = ntohs(address.sin_port);
  // Started last: the thread uses the listening socket, and a client that connects before the
  // first accept waits in the backlog.
  thread_ = std::thread([this] { Serve(); });
}

// The order matters: the flag is set before the wake-up, so that Serve sees it when poll returns,
// and the socket is closed only after the join, so that Serve never polls a descriptor number that
// has been reused. The join waits out an answer in progress.
PageServer::~PageServer() {
  stop_ = true;
  shutdown(listener_, SHUT_RDWR);
  thread_.join();
  close(listener_);
}

std::string PageServer::Url() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

void PageServer::Serve() {
  while (!stop_) {
    pollfd wait{listener_, POLLIN, 0};
    // The 100 ms limit bounds how long the loop can go without looking at stop_.
    if (poll(&wait, 1, 100) <= 0) continue;
    // Close-on-exec keeps a Chromium started meanwhile from holding this connection open after the
    // close below.
    const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    Respond(client);
    close(client);
  }
}

void PageServer::Override(const std::string& target, const Answer& answer) {
  const std::lock_guard lock(mutex_);
  overrides_[target] = answer;
}

void PageServer::Policy(const std::string& policy) {
  const std::lock_guard lock(mutex_);
  policy_ = policy;
}

std::vector<PageServer::Served> PageServer::Log() {
  const std::lock_guard lock(mutex_);
  return log_;
}

int PageServer::RequestsFor(const std::string& target) {
  const std::lock_guard lock(mutex_);
  // Indexing adds a zero entry for a target that was never asked for, so even this lookup changes
  // the map.
  return counts_[target];
}

// One request a connection, answered and closed: the page needs only GET.
void PageServer::Respond(int client) {
  std::string request;
  char chunk[2048];
  // Reads up to the blank line that ends the headers. A client that sends nothing holds the only
  // serving thread for 2 seconds at most, then is closed with no answer, count or log entry.
  while (request.find("\r\n\r\n") == std::string::npos &&
         request.size() < 16384) {
    pollfd wait{client, POLLIN, 0};
    if (poll(&wait, 1, 2000) <= 0) return;
    const ssize_t got = read(client, chunk, sizeof chunk);
    if (got <= 0) return;
    request.append(chunk, static_cast<size_t>(got));
  }
  std::istringstream line(request.substr(0, request.find("\r\n")));
  std::string method, target;
  line >> method >> target;
  // Overrides, counts and the log are keyed by the bare path: "/app.js?v=2" counts as "/app.js",
  // and "/" as "/index.html". An override for the start page must therefore name "/index.html".
  target = target.substr(0, target.find_first_of("?#"));
  if (target == "/") target = "/index.html";
  Answer answer;
  std::optional<Answer> given;
  std::string policy;
  {
    // Held only to count and copy, not during file or socket work, so a slow client does not block
    // the test's calls. The answer is copied because Override may replace it at any time.
    const std::lock_guard lock(mutex_);
    ++counts_[target];
    const auto found = overrides_.find(target);
    if (found != overrides_.end()) given = found->second;
    policy = policy_;
  }
  // Two dots in a row anywhere give a 404, even in a name like "/a..b.js".
  const bool safe = target.find("..") == std::string::npos;
  std::ifstream file(root_ + target, std::ios::binary);
  // An override comes before the checks on method and file, so it also works for a path with no
  // file.
  if (given) {
    answer = *given;
  } else if (method != "GET" || !safe || !file) {
    answer.status = 404;
  } else {
    answer.body.assign(std::istreambuf_iterator<char>(file), {});
  }
  // As a static host answers: a validator, and a check with it before each
  // use (a new build is seen at once; an unchanged file costs a 304).
  const std::string tag =
      "\"" + std::to_string(std::hash<std::string>{}(answer.body)) + "\"";
  std::string validator;
  if (answer.status == 200) {
    validator = "\r\nETag: " + tag;
    // Overridden answers with status 200 take part too: a new body has a new tag and is sent in
    // full. The header must equal the tag, quotes included; a list of tags does not match.
    if (HeaderValue(request, "If-None-Match") == tag) answer.status = 304;
  }
  // The conditional makes a temporary string, which this reference keeps alive to the end of the
  // function.
  const std::string& body = answer.status == 304 ? std::string() : answer.body;
  const std::string head =
      "HTTP/1.1 " + StatusLine(answer.status) +
      "\r\nContent-Type: " + ContentType(target) +
      "\r\nContent-Length: " + std::to_string(body.size()) + validator +
      "\r\nContent-Security-Policy: " + policy +
      "\r\nCache-Control: no-cache\r\nConnection: close\r\n\r\n";
  WriteAll(client, head.data(), head.size());
  WriteAll(client, body.data(), body.size());
  {
    // Logged after the writes, so a client may have its whole answer a moment before Log and
    // Requests show it.
    const std::lock_guard lock(mutex_);
    log_.push_back({target, answer.status, body.size()});
  }
  ++requests_;
}

Browser::Browser(const BrowserOptions& options) {
  e2e::RefuseWhenWithout("browser");
  int commands[2], answers[2];
  // Close-on-exec keeps the test's own pipe ends out of Chromium, which would otherwise hold its
  // own input open and never see it end.
  if (pipe2(commands, O_CLOEXEC) != 0 || pipe2(answers, O_CLOEXEC) != 0) {
    throw Failure("no pipes for the browser");
  }
  std::vector<std::string> args = {
      "chromium",
      "--headless=new",
      "--remote-debugging-pipe",
      "--user-data-dir=" + profile_.Path(),
      "--no-first-run",
      "--no-default-browser-check",
      "--disable-extensions",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--hide-scrollbars",
      "--window-size=" + std::to_string(options.windowWidth) + "," +
          std::to_string(options.windowHeight),
      "--force-device-scale-factor=" + std::to_string(options.deviceScale),
      "about:blank",
  };
  // Chromium refuses to run as root inside its sandbox.
  if (geteuid() == 0) args.insert(args.begin() + 1, "--no-sandbox");
  // These pointers lead into args, which must not change from here on. The array is built before
  // the fork because the child of a process with threads may not allocate: another thread could
  // have held the heap's lock.
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_ = fork();
  if (pid_ < 0) throw Failure("cannot start chromium");
  if (pid_ == 0) {
    // The protocol's pipe: the browser reads fd 3 and writes fd 4. The
    // pipes may be on 3 or 4 themselves: moved up first, so that neither
    // is closed by the other's dup2 nor left close-on-exec.
    const int in = fcntl(commands[0], F_DUPFD, 10);
    const int out = fcntl(answers[1], F_DUPFD, 10);
    dup2(in, 3);
    dup2(out, 4);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    // The child leads a group whose id is its pid, so that killing -pid_ reaches its helpers but
    // not the test.
    setpgid(0, 0);
    execvp(argv[0], argv.data());
    // Reached only if exec failed. _exit skips the exit handlers and buffers copied from the test;
    // the parent notices the closed pipes in its first Call.
    _exit(127);
  }
  // If the test kept the browser's ends open, a read would never report end of file after the
  // browser died.
  close(commands[0]);
  close(answers[1]);
  toBrowser_ = commands[1];
  fromBrowser_ = answers[0];

  // There is no session yet, so the calls up to the attach go to the browser itself. With
  // "flatten", page messages then carry the session's id at their top level, where Call puts it.
  const Json targets = Call("Target.getTargets", Json::object(), false);
  std::string target;
  for (const Json& t : targets["targetInfos"]) {
    if (t["type"] == "page") target = t["targetId"];
  }
  if (target.empty()) throw Failure("chromium shows no page");
  session_ =
      Call("Target.attachToTarget", {{"targetId", target}, {"flatten", true}},
           false)["sessionId"];
  // These two domains send their events only once enabled.
  Call("Runtime.enable");
  Call("Page.enable");
  if (options.device) {
    const Device& d = *options.device;
    // 844x390 is landscape at 90 degrees, 390x844 portrait at 0; a square counts as portrait.
    const bool landscape = d.width > d.height;
    Call("Emulation.setDeviceMetricsOverride",
         {{"width", d.width},
          {"height", d.height},
          {"deviceScaleFactor", d.ratio},
          {"mobile", d.touch},
          {"screenOrientation",
           {{"type", landscape ? "landscapePrimary" : "portraitPrimary"},
            {"angle", landscape ? 90 : 0}}}});
    if (d.touch) {
      Call("Emulation.setTouchEmulationEnabled",
           {{"enabled", true}, {"maxTouchPoints", 5}});
    }
  }
}

Browser::~Browser() {
  if (pid_ > 0) {
    // Send throws if the browser is already gone, and an exception must not leave a destructor.
    try {
      Send({{"id", nextId_++}, {"method", "Browser.close"}});
    } catch (...) {
    }
    const auto deadline = e2e::Clock::now() + milliseconds(5000);
    int status = 0;
    // waitpid gives 0 while the browser runs. It is asked every 10 ms, and after 5 seconds the
    // whole group is killed and the browser reaped.
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (e2e::Clock::now() >= deadline) {
        kill(-pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      usleep(10000);
    }
    // Its helpers (renderer, GPU, zygote) are in its process group.
    kill(-pid_, SIGKILL);
  }
  if (toBrowser_ >= 0) close(toBrowser_);
  if (fromBrowser_ >= 0) close(fromBrowser_);
}

void Browser::Send(const Json& message) {
  // A NUL byte ends each message. It cannot occur inside one, since JSON text escapes control
  // characters.
  const std::string text = message.dump() + '\0';
  if (!WriteAll(toBrowser_, text.data(), text.size())) {
    throw Failure("the browser's pipe is closed");
  }
}

bool Browser::Receive(Json& message, e2e::Clock::time_point deadline) {
  for (;;) {
    // One read may bring several messages or part of one. What follows the first NUL stays in
    // buffer_ for the next call, and a complete message is returned even when the deadline has
    // passed.
    const size_t end = buffer_.find('\0');
    if (end != std::string::npos) {
      message = Json::parse(buffer_.substr(0, end));
      buffer_.erase(0, end + 1);
      return true;
    }
    pollfd wait{fromBrowser_, POLLIN, 0};
    if (poll(&wait, 1, MillisecondsLeft(deadline)) <= 0) return false;
    char chunk[65536];
    const ssize_t got = read(fromBrowser_, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) throw Failure("the browser has gone");
    buffer_.append(chunk, static_cast<size_t>(got));
  }
}

Json Browser::Call(const std::string& method, const Json& params, bool toPage,
                   milliseconds limit) {
  const int id = nextId_++;
  Json message = {{"id", id}, {"method", method}, {"params", params}};
  if (toPage) message["sessionId"] = session_;
  Send(message);
  const auto deadline = e2e::Clock::now() + limit;
  Json answer;
  for (;;) {
    if (!Receive(answer, deadline)) {
      throw Failure("no answer from the browser to " + method);
    }
    // The answer to an earlier call that timed out has another id and no "method", so it is
    // dropped here.
    if (answer.contains("id") && answer["id"] == id) break;
    // With 1000 events waiting, newer ones are dropped.
    if (answer.contains("method") && events_.size() < 1000) {
      events_.push_back(answer);
    }
  }
  if (answer.contains("error")) {
    throw Failure(method + ": " + answer["error"].dump());
  }
  return answer["result"];
}

Json Browser::Evaluate(const std::string& expression, milliseconds limit) {
  // The page is not told of the limit: it bounds only the wait here, plus one second, so a slow
  // expression goes on running after the throw.
  const Json result = Call("Runtime.evaluate",
                           {{"expression", expression},
                            {"awaitPromise", true},
                            {"returnByValue", true}},
                           true, limit + milliseconds(1000));
  if (result.contains("exceptionDetails")) {
    throw Failure("the page threw on \"" + expression.substr(0, 80) +
                  "\": " + result["exceptionDetails"].dump());
  }
  const Json& value = result["result"];
  // An undefined result has no "value" and comes back as null.
  return value.contains("value") ? value["value"] : Json();
}

bool Browser::WaitFor(const std::string& expression, milliseconds limit) {
  const auto deadline = e2e::Clock::now() + limit;
  for (;;) {
    // The parentheses make the negation cover all of an expression like "a || b". A promise is an
    // object and so counts as true at once, without being awaited. An expression that throws ends
    // the wait with an exception, so guard against elements that do not exist yet.
    const Json value = Evaluate("!!(" + expression + ")");
    if (value.is_boolean() && value.get<bool>()) return true;
    if (e2e::Clock::now() >= deadline) return false;
    usleep(10000);
  }
}

Json Browser::WaitForEvent(const std::string& method, milliseconds limit) {
  // The oldest match is taken, which may date from before the action under test. The other events
  // stay queued in order.
  for (auto e = events_.begin(); e != events_.end(); ++e) {
    if ((*e)["method"] == method) {
      Json found = *e;
      events_.erase(e);
      return found;
    }
  }
  const auto deadline = e2e::Clock::now() + limit;
  Json message;
  for (;;) {
    if (!Receive(message, deadline)) {
      throw Failure("no " + method + " from the browser");
    }
    if (message.contains("method") && message["method"] == method) {
      return message;
    }
    if (message.contains("method") && events_.size() < 1000) {
      events_.push_back(message);
    }
  }
}

void Browser::Navigate(const std::string& url) {
  // The answer does not mean that the page has loaded; follow with WaitFor or WaitForEvent.
  Call("Page.navigate", {{"url", url}});
}

std::vector<uint32_t> Browser::CanvasRgb(int* width, int* height) {
  // Each byte becomes one argument of fromCharCode, and engines limit the number of arguments,
  // hence the slices of 32768. A 640x480 canvas has 1228800 bytes, so 38 slices. Base64 then
  // carries the bytes through JSON.
  const Json got = Evaluate(R"((() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(
        0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    }
    return { width: canvas.width, height: canvas.height, rgba: btoa(text) };
  })())");
  *width = got["width"];
  *height = got["height"];
  const std::string bytes = DecodeBase64(got["rgba"].get<std::string>());
  std::vector<uint32_t> rgb(bytes.size() / 4);
  for (size_t i = 0; i < rgb.size(); ++i) {
    const auto b = [&](size_t k) {
      // char may be signed: without the step through uint8_t, 0xFF would widen to 0xFFFFFFFF and
      // spill into the other channels.
      return static_cast<uint32_t>(static_cast<uint8_t>(bytes[i * 4 + k]));
    };
    // Bytes 255, 128, 0, 255 give 0xFF8000; the fourth, alpha, is left out.
    rgb[i] = b(0) << 16 | b(1) << 8 | b(2);
  }
  return rgb;
}

std::string Browser::Screenshot() {
  const Json shot = Call("Page.captureScreenshot", {{"format", "png"}});
  // The string holds binary data with NUL bytes in it, so go by its size.
  return DecodeBase64(shot["data"].get<std::string>());
}

void Browser::ScreenToViewport(int x, int y, double* cssX, double* cssY) {
  const Json box = Evaluate(R"((() => {
    const canvas = document.getElementById('screen');
    const r = canvas.getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height,
             w: canvas.width, h: canvas.height };
  })())");
  // The half added below aims at the middle of a canvas pixel, away from its neighbours. With a
  // 640-pixel canvas shown 1280 wide at left 100, x = 10 gives 100 + 10.5 * 2 = 121. The result
  // holds until the page scrolls or its layout changes.
  const double scaleX = box["width"].get<double>() / box["w"].get<double>();
  const double scaleY = box["height"].get<double>() / box["h"].get<double>();
  *cssX = box["left"].get<double>() + (x + 0.5) * scaleX;
  *cssY = box["top"].get<double>() + (y + 0.5) * scaleY;
}

void Browser::MouseMove(double x, double y) {
  Call("Input.dispatchMouseEvent",
       {{"type", "mouseMoved"}, {"x", x}, {"y", y}, {"button", "none"}});
}

void Browser::MouseButton(bool down, double x, double y,
                          const std::string& button, int buttonsAfter) {
  // "buttons" is a mask of what is still held after the event: left 1, right 2, middle 4.
  // Releasing left while right stays down passes 2.
  Call("Input.dispatchMouseEvent",
       {{"type", down ? "mousePressed" : "mouseReleased"},
        {"x", x},
        {"y", y},
        {"button", button},
        {"buttons", buttonsAfter},
        {"clickCount", 1}});
}

void Browser::Key(const std::string& key, const std::string& code, int keyCode,
                  const std::string& text) {
  // Only a key that types something carries text: "a" does, an arrow key passes "". The release
  // follows at once, so this cannot hold a key down.
  Json down = {{"type", text.empty() ? "rawKeyDown" : "keyDown"},
               {"key", key},
               {"code", code},
               {"windowsVirtualKeyCode", keyCode}};
  if (!text.empty()) down["text"] = text;
  Call("Input.dispatchKeyEvent", down);
  Call("Input.dispatchKeyEvent", {{"type", "keyUp"},
                                  {"key", key},
                                  {"code", code},
                                  {"windowsVirtualKeyCode", keyCode}});
}

void Browser::Touch(const std::string& type, double x, double y) {
  Json points = Json::array();
  // The list holds the fingers still on the screen, so at the end it is empty and x and y go
  // unused.
  if (type != "touchEnd") points.push_back({{"x", x}, {"y", y}});
  Call("Input.dispatchTouchEvent", {{"type", type}, {"touchPoints", points}});
}

void Browser::Touches(const std::string& type,
                      const std::vector<TouchPoint>& down) {
  Json points = Json::array();
  for (const TouchPoint& p : down) {
    // The id ties a finger to the same finger in the previous event, so keep it the same until the
    // finger lifts.
    points.push_back({{"x", p.x}, {"y", p.y}, {"id", p.id}});
  }
  Call("Input.dispatchTouchEvent", {{"type", type}, {"touchPoints", points}});
}

pid_t Browser::RendererPid() {
  const Json info = Call("SystemInfo.getProcessInfo", Json::object(), false);
  for (const Json& p : info["processInfo"]) {
    // Takes the first renderer listed, or -1 if there is none. Chromium may change renderers on a
    // navigation, so ask again after one.
    if (p["type"] == "renderer") return p["id"].get<pid_t>();
  }
  return -1;
}

}  // namespace web
