#include "ui/app/desktop_session.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <string>

#include <gdk/gdk.h>
#include <gdk/gdkx.h>

bool SessionBusReachable() {
  const char* address = ::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return std::string(address) != "disabled:";
  const char* runtime = ::getenv("XDG_RUNTIME_DIR");
  struct stat st {};
  return runtime && *runtime && ::stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

void KeepSessionHelpersFromStarting() {
  if (SessionBusReachable()) return;
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  ::setenv("NO_AT_BRIDGE", "1", 1);
  // Settings the toolkit writes (the folder picker's) stay in memory: dconf would need the bus.
  ::setenv("GSETTINGS_BACKEND", "memory", 0);
}

bool WindowManagerRuns() {
  GdkScreen* screen = gdk_screen_get_default();
  if (!screen || !GDK_IS_X11_SCREEN(screen)) return true;  // another backend: its own compositor
  const char* name = gdk_x11_screen_get_window_manager_name(screen);
  return name && std::string(name) != "unknown";
}
