#pragma once
// Two folders. The program folder holds the user's data (config.xml, Doc/, Chat/, downloads'
// records...): the folder of the running executable, or $VORN_HOME when it is set, so that
// several users or local networks can run side by side on one machine. The install folder holds
// the program's own files, which the program only reads: the executables, the libraries the
// desktop program loads, the skins, sounds, pictures and the pages shipped with it. It is always
// the folder of the running executable, with symbolic links resolved: a build's bin/, or wherever
// that folder was copied to (a link to the executable, from /usr/local/bin say, is followed).

#include <string>

namespace platform {

// The program folder in its on-disk (UTF-8) form, ending in "/".
std::string ProgramDirNative();

// The program folder as a GBK text ending in "/"; empty when its name cannot be written in GBK.
std::string ProgramDirGbk();

// The program folder as a loaded library sees it, as a GBK text ending in "/": $VORN_HOME when
// set, else the folder of the shared object that holds address (a function of the library
// itself), which is the program folder the library was loaded from. Empty when the name cannot
// be written in GBK.
std::string LibraryProgramDirGbk(const void* address);

// The install folder in its on-disk (UTF-8) form, ending in "/"; "./" when the executable's path
// cannot be read. $VORN_HOME does not change it.
std::string InstallDirNative();

// The install folder as a GBK text ending in "/"; empty when its name cannot be written in GBK.
std::string InstallDirGbk();

// The path of the running executable (UTF-8, links resolved); empty when it cannot be read.
std::string ExecutablePath();

}  // namespace platform
