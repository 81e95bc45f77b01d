#pragma once
// The desktop session the program runs in, as far as the toolkit's helpers go. Where no session
// bus is there (a bare X server, the run command's display), nothing may start one: GLib would
// launch a bus bound to the display (dbus-launch) for the toolkit's accessibility bridge, which
// would start its own accessibility bus beside it, and all of them would outlive the program.
// Without a session bus no assistive technology can reach the program anyway.

// A session bus can be reached without starting one: $DBUS_SESSION_BUS_ADDRESS names one, or the
// user's runtime folder holds its socket ("bus").
bool SessionBusReachable();

// Before the toolkit starts: without a reachable session bus, the toolkit starts no bus and no
// accessibility bridge ($DBUS_SESSION_BUS_ADDRESS "disabled:", $NO_AT_BRIDGE 1) and keeps the
// settings it writes in memory ($GSETTINGS_BACKEND "memory", unless one is named). With a bus,
// nothing changes.
void KeepSessionHelpersFromStarting();

// A window manager runs on the display (one that names itself as the desktop's window manager
// standard asks): without one nothing can minimise a window. Asks the toolkit, which must run.
bool WindowManagerRuns();
