/*
 * Makes this program the handler of a link scheme on a Linux desktop. RegisterUrlProtocol checks
 * its inputs, composes the desktop entry, compares it with the stored one, and only on a
 * difference writes it and starts the cache refresh. The folder and the entry's path both derive
 * from ApplicationsFolder, so the folder created is the one the entry goes into.
 */
#include "ui/views/core/url_scheme_entry.h"

#include <cstdlib>

#include "platform/autostart.h"
#include "platform/file_system.h"
#include "platform/text_encoding.h"

namespace {

// A variable that is set but empty counts as unset. With neither usable, the result is relative to
// the working directory.
std::string ApplicationsFolder() {
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) return std::string(data) + "/applications";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/applications";
  return ".local/share/applications";
}

}  // namespace

std::string UrlSchemeEntryPath(const std::string& scheme) {
  return ApplicationsFolder() + "/" + scheme + "-url-handler.desktop";
}

std::string UrlSchemeEntryText(const std::string& scheme, const std::string& program, const std::string& programHome) {
  // %u is the desktop entry code for a single URL. It is added after the program has been
  // converted, so that it stays a code rather than part of the program's name.
  std::string exec = platform::DesktopExecArgument(program) + " %u";
  // The assignment is converted as a whole, name and folder together, because env expects it as
  // one argument.
  if (!programHome.empty()) exec = "env " + platform::DesktopExecArgument("VORN_HOME=" + programHome) + " " + exec;
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Vorn\n"
         "Comment=URL: " +
         scheme +
         " Protocol\n"
         "Exec=" +
         exec +
         "\n"
         "MimeType=x-scheme-handler/" +
         scheme +
         ";\n"
         "NoDisplay=true\n"
         "Terminal=false\n";
}

SchemeRegistration RegisterUrlProtocol(const std::string& scheme, const std::string& program,
                                       const std::string& programHome, const platform::ProgramLauncher& launch) {
  // A line break in a path would end the Exec line and start another key.
  if (program.empty() || program.find_first_of("\r\n") != std::string::npos ||
      programHome.find_first_of("\r\n") != std::string::npos) {
    return SchemeRegistration::Failed;
  }
  // The file functions take GBK paths; an applications folder GBK cannot name is refused.
  std::string folder, path;
  if (!platform::Utf8ToGbk(ApplicationsFolder(), folder) || !platform::Utf8ToGbk(UrlSchemeEntryPath(scheme), path)) {
    return SchemeRegistration::Failed;
  }
  const std::string text = UrlSchemeEntryText(scheme, program, programHome);
  std::string stored;
  if (platform::ReadWholeFile(path, stored) && stored == text) return SchemeRegistration::Unchanged;
  // The folder comes first, as a new account may not have one yet.
  if (!platform::MakeDirs(folder) || !platform::WriteFileAtomic(path, text, 0644)) return SchemeRegistration::Failed;
  const std::string updater = platform::FindProgramOnPath("update-desktop-database");
  // What launch returns is not looked at: the entry is stored by now, so the result is Written
  // either way. The tool gets the folder in UTF-8, not the GBK form made for the file functions.
  if (!updater.empty()) launch({updater, ApplicationsFolder()});
  return SchemeRegistration::Written;
}
