#pragma once
// Puts the unpacked files of an update into the program folder, all or nothing: every file is
// first copied beside its target (name + ".vorn-new"), and only when all copies are complete
// are they renamed over the targets (the old files kept as ".vorn-old" until every rename went,
// and put back if one fails). A running program file can be replaced this way: its process keeps
// the old file until it ends.

#include <string>

// Installs every regular file under staging at the same relative path under target (both
// on-disk paths). Refused before anything changes when staging holds anything but folders and
// regular files, or a target path is a folder where a file belongs (or the reverse). False with
// the reason in error; the program folder is then as it was.
bool InstallStagedFiles(const std::string& staging, const std::string& target, std::string& error);
