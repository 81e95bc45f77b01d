#pragma once
// The program folder: the folder of the running executable, or $VORN_HOME when it is set, so
// that several installations can run side by side on one machine.

#include <string>

namespace platform {

// The program folder in its on-disk (UTF-8) form, ending in "/".
std::string ProgramDirNative();

// The program folder as a GBK text ending in "/"; empty when its name cannot be written in GBK.
std::string ProgramDirGbk();

// The path of the running executable (UTF-8); empty when it cannot be read.
std::string ExecutablePath();

}  // namespace platform
