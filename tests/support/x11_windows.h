#pragma once
// The X server side of window tests: find a program's top-level window by its process id and
// title, ask it to close as a window manager would (WM_DELETE_WINDOW), read screen pixels, and
// stand in for a window manager.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class XConnection {
 public:
  // Windows of other programs on the same display (tests run side by side) may vanish between a
  // look at the window tree and a question about one of them: such errors are ignored (the call
  // reports failure) instead of ending the test process, as Xlib's default handler does.
  XConnection() : display_(XOpenDisplay(nullptr)) { XSetErrorHandler(IgnoreError); }
  ~XConnection() {
    if (display_) XCloseDisplay(display_);
  }
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;

  bool Ok() const { return display_ != nullptr; }
  Display* display() const { return display_; }

  // The mapped top-level windows of the process whose title is `title` (UTF-8).
  std::vector<Window> WindowsOf(pid_t pid, const std::string& title) const {
    std::vector<Window> found;
    Window root = DefaultRootWindow(display_);
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, root, &root, &parent, &children, &count)) return found;
    const Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", False);
    const Atom nameAtom = XInternAtom(display_, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes attributes;
      if (!XGetWindowAttributes(display_, children[i], &attributes) || attributes.map_state != IsViewable) continue;
      if (Property(children[i], pidAtom, XA_CARDINAL) != std::to_string(pid)) continue;
      if (Property(children[i], nameAtom, utf8) == title) found.push_back(children[i]);
    }
    if (children) XFree(children);
    return found;
  }

  // The window is mapped and all its ancestors are (it can be seen).
  bool Viewable(Window window) const {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display_, window, &attributes) && attributes.map_state == IsViewable;
  }

  // The window's width in pixels; 0 when it cannot be read.
  int Width(Window window) const {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display_, window, &attributes) ? attributes.width : 0;
  }

  // The window's height in pixels; 0 when it cannot be read.
  int Height(Window window) const {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display_, window, &attributes) ? attributes.height : 0;
  }

  // What a window manager sends when the user closes a window.
  void SendCloseRequest(Window window) const {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &event);
    XFlush(display_);
  }

  // The screen pixel at (x, y) of the window as 0xRRGGBB.
  std::optional<uint32_t> PixelAt(Window window, int x, int y) const {
    Window child = 0;
    int rx = 0;
    int ry = 0;
    const Window root = DefaultRootWindow(display_);
    if (!XTranslateCoordinates(display_, window, root, x, y, &rx, &ry, &child)) return std::nullopt;
    XImage* image = XGetImage(display_, root, rx, ry, 1, 1, AllPlanes, ZPixmap);
    if (!image) return std::nullopt;
    const uint32_t pixel = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
  }

 private:
  static int IgnoreError(Display*, XErrorEvent*) { return 0; }

  // A window's property as text: a number for a CARDINAL, the bytes for a string.
  std::string Property(Window window, Atom name, Atom type) const {
    Atom actual = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, window, name, 0, 1024, False, type, &actual, &format, &items, &after, &data) !=
            Success ||
        !data) {
      return {};
    }
    std::string value;
    if (type == XA_CARDINAL && format == 32 && items > 0)
      value = std::to_string(*reinterpret_cast<unsigned long*>(data));
    else if (format == 8)
      value.assign(reinterpret_cast<char*>(data), items);
    XFree(data);
    return value;
  }

  Display* display_;
};

// A window manager as far as programs can tell (the desktop's window manager standard): a window
// of its own named on the root and on itself as the supporting window, with a name. It manages
// nothing. The suite's display is shared by the tests holding the vorn_display lock; the stand-in
// goes with this object, or with the test process (its window is gone with its connection).
class StandInWindowManager {
 public:
  StandInWindowManager() {
    if (!x_.Ok()) return;
    Display* d = x_.display();
    const Window root = DefaultRootWindow(d);
    check_ = XCreateSimpleWindow(d, root, -10, -10, 1, 1, 0, 0, 0);
    const Atom supporting = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    for (const Window on : {check_, root}) {
      XChangeProperty(d, on, supporting, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&check_), 1);
    }
    const std::string name = "stand-in";
    XChangeProperty(d, check_, XInternAtom(d, "_NET_WM_NAME", False), XInternAtom(d, "UTF8_STRING", False), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(name.data()),
                    static_cast<int>(name.size()));
    XSync(d, False);
  }
  ~StandInWindowManager() {
    if (!check_) return;
    Display* d = x_.display();
    XDeleteProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False));
    XDestroyWindow(d, check_);
    XSync(d, False);
  }
  StandInWindowManager(const StandInWindowManager&) = delete;
  StandInWindowManager& operator=(const StandInWindowManager&) = delete;

  bool Ok() const { return check_ != 0; }

 private:
  XConnection x_;
  Window check_ = 0;
};

}  // namespace testsupport
