#pragma once
// The service-setting commands. Six store one positive number each in "config.xml" (three also
// set the file server's running limit); a value that is not a positive number is ignored without
// an answer. GETSTRING, GETINT and SETSTRING read and write a key by name (a plain name only),
// except that no text of the secret elements ("Pwd", "A", "Card", "Email") is ever read, the
// server addresses (hosts, ports, web addresses and the update key) and the configuration's own
// "Version" are never rewritten through the command link, and a value holding "<" or ">" is never
// stored. A setting that could not be stored is answered with "Err".

#include <string>

#include "service/command/command_links.h"
#include "service/command/command_table.h"

class ConfigStore;

// Keys that GETSTRING and GETINT refuse.
bool IsSecretConfigKey(const std::string& key);
// Keys that SETSTRING refuses: the server addresses, and "Version", which the file's upgrade and
// the version the service reports go by.
bool IsServerAddressKey(const std::string& key);
bool IsUnchangeableConfigKey(const std::string& key);

void RegisterSettingCommands(CommandTable& table, ConfigStore& config, FileServerLimits& limits);
