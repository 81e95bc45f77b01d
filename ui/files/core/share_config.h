#pragma once
// The share settings the desktop program writes into the service's "config.xml": the share root
// ("PubRoot") and the virtual shares ("MAP", a "VIRTUALPATH" and a "PATH" child per share in
// name order). Each write replaces the file atomically under the lock the service takes on it
// (UpdateConfigElement); a file that is missing or lacks its "Configuration" element is left
// as it is and said so, so the caller can tell the user that the change holds for this run only.

#include <map>
#include <string>

enum class ConfigWrite { kWritten, kNoFile, kNoRoot, kNotWritten };

// "\n" followed by the two children of every share, in the map's order.
std::string ShareMapContent(const std::map<std::string, std::string>& shares);

ConfigWrite WriteShareMap(const std::string& configPath, const std::map<std::string, std::string>& shares);
ConfigWrite WriteShareRoot(const std::string& configPath, const std::string& root);

// The notice for a write that did not happen (GBK); empty for kWritten.
std::string ConfigWriteProblem(ConfigWrite result);
