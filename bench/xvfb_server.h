// A private X server for the measurements: Xvfb with a screen of the size
// asked for, so that the window gets the scale a desktop of that size gives
// it. The server picks its own display number; the destructor ends it.
#pragma once

#include <sys/types.h>

#include <string>

namespace measure {

class XvfbServer {
 public:
  // Throws std::runtime_error when the server does not come up.
  XvfbServer(int width, int height);
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  const std::string& Display() const { return display_; }
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// Whether an Xvfb can be started from PATH at all.
bool XvfbInstalled();

}  // namespace measure
