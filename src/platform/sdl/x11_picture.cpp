#include "platform/sdl/x11_picture.h"

#include <SDL_syswm.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <sys/socket.h>

#include <cstdint>

#include "platform/sdl/sdl_x11.h"

namespace platform {

namespace {

bool trapped = false;  // an X error came while one was trapped

int TrapError(Display*, XErrorEvent*) {
  trapped = true;
  return 0;
}

// A segment, its image and a surface over its pixels; lastSent is the
// number of the request after its last send (0: the server is done).
struct Segment {
  XShmSegmentInfo shm = {};
  XImage* image = nullptr;
  SDL_Surface* surface = nullptr;
  unsigned long lastSent = 0;
  bool drawn = false;  // pages written since they were last given back
};

// Shared memory needs the server on this machine: the connection is a
// local socket (not TCP, as a forwarded display is).
bool LocalConnection(Display* display) {
  sockaddr_storage address = {};
  socklen_t size = sizeof address;
  return getsockname(ConnectionNumber(display),
                     reinterpret_cast<sockaddr*>(&address), &size) == 0 &&
         address.ss_family == AF_UNIX;
}

}  // namespace

struct X11Picture::Parts {
  Display* display = nullptr;
  Window window = 0;
  Visual* visual = nullptr;
  GC gc = nullptr;
  Segment segments[2];
  int current = -1;  // the segment Free gave since the last send, if any

  bool Make(Segment& segment, int width, int height) {
    segment.image = XShmCreateImage(display, visual, 24, ZPixmap, nullptr,
                                    &segment.shm, width, height);
    if (segment.image == nullptr) return false;
    const size_t bytes = static_cast<size_t>(segment.image->bytes_per_line) *
                         static_cast<size_t>(height);
    segment.shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (segment.shm.shmid < 0) return false;
    void* address = shmat(segment.shm.shmid, nullptr, 0);
    // Gone as soon as both sides let go, however the program ends.
    shmctl(segment.shm.shmid, IPC_RMID, nullptr);
    if (reinterpret_cast<intptr_t>(address) == -1)
      return false;  // shmat failed
    segment.shm.shmaddr = static_cast<char*>(address);
    segment.image->data = segment.shm.shmaddr;
    segment.shm.readOnly = True;
    // A server that cannot reach the segment says so only in an error.
    trapped = false;
    XErrorHandler before = XSetErrorHandler(TrapError);
    const bool attached = XShmAttach(display, &segment.shm) != 0;
    XSync(display, False);
    XSetErrorHandler(before);
    if (!attached || trapped) {
      shmdt(segment.shm.shmaddr);
      segment.shm.shmaddr = nullptr;
      segment.image->data = nullptr;
      return false;
    }
    segment.surface = SDL_CreateRGBSurfaceWithFormatFrom(
        segment.shm.shmaddr, width, height, 32, segment.image->bytes_per_line,
        SDL_PIXELFORMAT_RGB888);
    return segment.surface != nullptr;
  }

  void Drop(Segment& segment) {
    if (segment.surface != nullptr) SDL_FreeSurface(segment.surface);
    if (segment.shm.shmaddr != nullptr) {
      // The server takes the detach after every send of the segment, and
      // its own mapping lasts until then.
      XShmDetach(display, &segment.shm);
      XFlush(display);
      shmdt(segment.shm.shmaddr);
    }
    if (segment.image != nullptr) {
      segment.image->data = nullptr;  // the segment's, not malloc's
      XDestroyImage(segment.image);
    }
    segment = Segment{};
  }

  // Whether the server has taken a request after the segment's last send:
  // it has read the segment then.
  bool Done(const Segment& segment) const {
    return segment.lastSent == 0 ||
           XLastKnownRequestProcessed(display) >= segment.lastSent;
  }
};

X11Picture::X11Picture(std::unique_ptr<Parts> parts)
    : parts_(std::move(parts)) {}

std::unique_ptr<X11Picture> X11Picture::Make(SDL_Window* window, int width,
                                             int height) {
  SDL_SysWMinfo info;
  if (!X11Info(window, info)) return nullptr;
  Display* display = info.info.x11.display;
  if (!LocalConnection(display) || XShmQueryExtension(display) == 0) {
    return nullptr;
  }
  XWindowAttributes attributes = {};
  if (XGetWindowAttributes(display, info.info.x11.window, &attributes) == 0) {
    return nullptr;
  }
  // The pixels SDL's own surface would hold for this visual. A DirectColor
  // one (Xvfb's) maps them through the ramp SDL gave the window.
  const Visual* visual = attributes.visual;
  if (attributes.depth != 24 || visual == nullptr ||
      (visual->c_class != TrueColor && visual->c_class != DirectColor) ||
      visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 ||
      visual->blue_mask != 0xFF) {
    return nullptr;
  }
  auto parts = std::make_unique<Parts>();
  parts->display = display;
  parts->window = info.info.x11.window;
  parts->visual = attributes.visual;
  XGCValues values = {};
  values.graphics_exposures = False;
  parts->gc = XCreateGC(display, parts->window, GCGraphicsExposures, &values);
  std::unique_ptr<X11Picture> picture(new X11Picture(std::move(parts)));
  if (!picture->Resize(width, height)) return nullptr;
  // The image's pixels as the surface has them: 32 bits, this machine's
  // byte order.
  const XImage* image = picture->parts_->segments[0].image;
  const int order = SDL_BYTEORDER == SDL_LIL_ENDIAN ? LSBFirst : MSBFirst;
  if (image->bits_per_pixel != 32 || image->byte_order != order) {
    return nullptr;
  }
  return picture;
}

X11Picture::~X11Picture() {
  Release();
  if (parts_->gc != nullptr) XFreeGC(parts_->display, parts_->gc);
  XFlush(parts_->display);
}

void X11Picture::Release() {
  for (Segment& segment : parts_->segments) parts_->Drop(segment);
  parts_->current = -1;
  width_ = height_ = 0;
}

bool X11Picture::Resize(int width, int height) {
  if (width == width_ && height == height_) return true;
  Release();
  if (width <= 0 || height <= 0) return false;
  for (Segment& segment : parts_->segments) {
    if (!parts_->Make(segment, width, height)) {
      Release();
      return false;
    }
  }
  width_ = width;
  height_ = height;
  return true;
}

SDL_Surface* X11Picture::Free(bool small) {
  if (width_ == 0) return nullptr;
  Parts& p = *parts_;
  if (p.current < 0) {
    // The first segment when the server is done with it; the second only
    // for a small picture while the first may still be read, so that its
    // pages are touched only where such pictures change.
    const int candidates = small ? 2 : 1;
    auto pick = [&p, candidates] {
      for (int i = 0; i < candidates; ++i) {
        if (p.Done(p.segments[i])) return i;
      }
      return -1;
    };
    p.current = pick();
    if (p.current < 0) {
      // What came in since the events were last taken may tell; else ask.
      XEventsQueued(p.display, QueuedAfterReading);
      p.current = pick();
    }
    if (p.current < 0) {
      XSync(p.display, False);
      p.current = 0;
    }
    p.segments[p.current].lastSent = 0;
    p.segments[p.current].drawn = true;
    // The second segment's pages go back once the server has read them:
    // what it held is never sent again, and so the pictures it took do
    // not add up to a second window's worth of memory.
    Segment& spare = p.segments[1];
    if (p.current == 0 && spare.drawn && p.Done(spare)) {
      madvise(spare.shm.shmaddr,
              static_cast<size_t>(spare.image->bytes_per_line) *
                  static_cast<size_t>(height_),
              MADV_REMOVE);
      spare.drawn = false;
    }
  }
  return p.segments[p.current].surface;
}

void X11Picture::Show(const SDL_Rect* rects, int count) {
  if (width_ == 0 || count <= 0) return;
  if (parts_->current < 0) return;  // nothing drawn since the last send
  Segment& segment = parts_->segments[parts_->current];
  for (int i = 0; i < count; ++i) {
    const SDL_Rect& r = rects[i];
    XShmPutImage(parts_->display, parts_->window, parts_->gc, segment.image,
                 r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
                 static_cast<unsigned>(r.h), False);
  }
  // A request after the sends: whatever the server says once it has taken
  // this one proves it has read the segment.
  segment.lastSent = NextRequest(parts_->display);
  XNoOp(parts_->display);
  XFlush(parts_->display);
  parts_->current = -1;
}

}  // namespace platform
