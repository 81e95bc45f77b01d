#pragma once
// Two folders. The program folder holds the user's data (config.xml, Doc/, Chat/, downloads'
// records...): the folder of the running executable, or $VORN_HOME when it is set, so that
// several users or local networks can run side by side on one machine. The install folder holds
// the program's own files, which the program only reads: the executables, the libraries the
// desktop program loads, the skins, sounds, pictures and the pages shipped with it. It is always
// the folder of the running executable, with symbolic links resolved: a build's bin/, or wherever
// that folder was copied to (a link to the executable, from /usr/local/bin say, is followed).
//
// A folder has many names ("run", "./run/", "/home/u/vorn//run", a link to it...), but the
// program folder must be one: its instance link, lock files, logs and files are found by its name,
// and the service works with the folder as its working folder. So each program settles
// $VORN_HOME at its start (SettleProgramHome): from then on it holds the folder's absolute,
// canonical name, which the programs it starts inherit.

#include <string>

namespace platform {

// The absolute, canonical name of the folder at path (UTF-8, no "/" at its end but for the root
// itself): a relative path is taken from base (an absolute folder name, such as the working
// folder); the part of the path that exists is resolved as realpath resolves it (links, "//", "."
// and ".."), the rest of a path that does not exist (yet) is only normalised ("//", "." and ".."
// taken away as written). Empty for an empty path, or a relative path without an absolute base.
std::string CanonicalFolderName(const std::string& path, const std::string& base);

// At a program's start, before anything changes its working folder: sets $VORN_HOME, when it is
// set and not empty, to the canonical name of its folder taken from the working folder
// (CanonicalFolderName), so that the program and the programs it starts name the program folder
// one way. False when it was set but could not be settled (the working folder cannot be read);
// then it is left as it was.
bool SettleProgramHome();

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
