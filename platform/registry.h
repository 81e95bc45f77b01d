#pragma once
// Stand-in for the few registry values the system keeps: a small key file,
// $XDG_CONFIG_HOME/vorn/registry.ini (~/.config when unset), of "[section]" headers and
// "name=value" lines. Writes replace the file atomically under an advisory lock.

#include <string>

namespace platform {

// The user's configuration folder (UTF-8): $XDG_CONFIG_HOME, else ~/.config.
std::string XdgConfigHome();

// The key file's path (UTF-8).
std::string RegistryFilePath();

// False when the section or value is absent.
bool GetRegistryValue(const std::string& section, const std::string& name, std::string& value);
bool SetRegistryValue(const std::string& section, const std::string& name, const std::string& value);
bool DeleteRegistryValue(const std::string& section, const std::string& name);

}  // namespace platform
