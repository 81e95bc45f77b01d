#pragma once
// Starting a program with the desktop session: an XDG autostart entry
// ($XDG_CONFIG_HOME/autostart/<name>.desktop), the stand-in for a start-with-Windows value.

#include <string>

namespace platform {

// The entry file of name (UTF-8 path).
std::string AutostartEntryPath(const std::string& name);

// on: writes (or rewrites) the entry that starts nativeProgram (a UTF-8 path) without
// arguments, in the program folder programHome when that is not empty (given through
// VORN_HOME); off: removes it. True when the entry is as asked afterwards; a path holding a line
// break is refused.
bool SetAutostartEntry(const std::string& name, const std::string& nativeProgram, bool on,
                       const std::string& programHome = {});

// One argument as a desktop entry's Exec value writes it: in double quotes, with the quoting
// and value escapes of the freedesktop.org desktop-entry format and "%" doubled.
std::string DesktopExecArgument(const std::string& argument);

}  // namespace platform
