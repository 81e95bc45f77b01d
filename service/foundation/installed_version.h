#pragma once
// The version the service runs and reports (to the user server at the log-in and with its
// requests, to the version server when it asks for updates): the version built into it, or the
// newer one that an update installed, recorded in the file "installed-version" beside the program
// files (the updater puts it among the files of an update, so it arrives with them when, and only
// when, the installation goes through). Never a setting: nothing the command link can write
// changes it.

#include <string>

// The record beside the program files.
inline constexpr char kInstalledVersionFile[] = "installed-version";

// A version: one to four decimal numbers of at most 9 digits each, separated by ".".
bool IsVersionText(const std::string& version);
// Negative, 0 or positive as version a is older than, the same as or newer than b, number by
// number ("806" < "807" < "807.1" < "1000"); a missing number counts as 0. Both are versions.
int CompareVersions(const std::string& a, const std::string& b);

// The newer of the built-in version and the one recorded in programFilesNative (the on-disk
// folder of the program files, ending in "/").
std::string InstalledVersionIn(const std::string& programFilesNative);
// The same for the running program's files: the folder of its executable.
std::string InstalledVersion();
