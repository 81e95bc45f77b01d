#include "platform/autostart.h"

#include <unistd.h>

#include <cerrno>

#include "platform/file_system.h"
#include "platform/registry.h"
#include "platform/text_encoding.h"

namespace platform {

std::string AutostartEntryPath(const std::string& name) { return XdgConfigHome() + "/autostart/" + name + ".desktop"; }

std::string DesktopExecArgument(const std::string& argument) {
  // Quoting rule first: a backslash before each of " ` $ \ inside the double quotes.
  std::string quoted = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  // Then the string-value rule, which reads every backslash as the start of an escape.
  std::string value;
  for (char c : quoted) {
    if (c == '\\') value += '\\';
    value += c;
  }
  return value;
}

bool SetAutostartEntry(const std::string& name, const std::string& nativeProgram, bool on,
                       const std::string& programHome) {
  // The file functions take GBK paths; a configuration folder GBK cannot name is refused.
  std::string folder, path;
  if (!Utf8ToGbk(XdgConfigHome() + "/autostart", folder) || !Utf8ToGbk(AutostartEntryPath(name), path)) {
    return false;
  }
  if (!on) {
    std::string native;
    if (!NativePath(path, native)) return false;
    return ::unlink(native.c_str()) == 0 || errno == ENOENT;
  }
  if (nativeProgram.find_first_of("\r\n") != std::string::npos ||
      programHome.find_first_of("\r\n") != std::string::npos)
    return false;
  if (!MakeDirs(folder)) return false;
  std::string exec = DesktopExecArgument(nativeProgram);
  if (!programHome.empty()) exec = "env " + DesktopExecArgument("VORN_HOME=" + programHome) + " " + exec;
  const std::string entry =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=" +
      name +
      "\n"
      "Exec=" +
      exec +
      "\n"
      "Terminal=false\n"
      "X-GNOME-Autostart-enabled=true\n";
  return WriteFileAtomic(path, entry, 0644);
}

}  // namespace platform
