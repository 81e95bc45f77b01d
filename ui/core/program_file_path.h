#pragma once
// The program's own files whose names its texts spell in more than one case ("Doc\ConfigInfo8.vrx"
// and "Doc\configInfo8.vrx", "doc\vorn-svr.vrx"). Windows finds them whatever the case; on Linux
// every spelling is resolved here to the one name on disk, so the download and the readers of a
// file meet at one file.

#include <string>

// programDir joined with relative ("\" or "/"; GBK), each part matched without regard to ASCII
// case against what the folder holds. Where several names match, the program's own spelling of
// that name is taken, else the first in byte order, so every spelling resolves alike. A part
// that is not on disk gets the program's own spelling ("Doc", "configInfo8.vrx",
// "vorn-svr.vrx"), or stays as written.
std::string ResolveProgramFile(const std::string& programDir, const std::string& relative);

// A file that ships with the program and that the program may also write into its program
// folder at run time (the local pages under "flash", which the advertisement worker fetches):
// the program folder's copy when there is one, else the install folder's (each resolved as
// ResolveProgramFile does).
std::string ResolveShippedFile(const std::string& programDir, const std::string& installDir,
                               const std::string& relative);
