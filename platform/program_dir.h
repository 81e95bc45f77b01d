#pragma once
// The program folder: the folder of the running executable, or $VORN_HOME when it is set, so
// that several installations can run side by side on one machine.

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

// The path of the running executable (UTF-8); empty when it cannot be read.
std::string ExecutablePath();

}  // namespace platform
