#pragma once
// The "vorn:" link scheme on the desktop: a desktop entry in the user's applications folder
// ($XDG_DATA_HOME/applications, ~/.local/share/applications when unset) that handles
// "x-scheme-handler/<scheme>" by starting this program with the link as its one argument. It is
// written at every start of the main window, but only when what is there differs, so the file
// (and the desktop's cache of handlers) is left alone when it is right.

#include <string>

#include "platform/program_launcher.h"

// The entry's path (UTF-8): <applications folder>/<scheme>-url-handler.desktop.
std::string UrlSchemeEntryPath(const std::string& scheme);

// The entry's text: the program (a UTF-8 path) started with the link, in the program folder
// programHome when that is not empty (given through VORN_HOME).
std::string UrlSchemeEntryText(const std::string& scheme, const std::string& program, const std::string& programHome);

enum class SchemeRegistration { Unchanged, Written, Failed };

// Writes the entry when the file's text differs from UrlSchemeEntryText (a missing file
// differs); after writing, the desktop's cache of handlers of the folder is refreshed with
// "update-desktop-database" when it is installed (started through launch).
SchemeRegistration RegisterUrlProtocol(const std::string& scheme, const std::string& program,
                                       const std::string& programHome,
                                       const platform::ProgramLauncher& launch = platform::SpawnDetached);
