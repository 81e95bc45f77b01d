#pragma once
// The account commands' view of the rest of the service: the configuration with the log-in,
// behind the command layer's interface (the user-server client is handed to them as it is).

#include <string>

#include "service/command/user_command_links.h"

class ConfigStore;
class ServerDirectory;

class AccountCommandsAdapter final : public AccountStore {
 public:
  AccountCommandsAdapter(ConfigStore& config, ServerDirectory& directory) : config_(config), directory_(directory) {}

  void Reload() override;
  void SetString(const std::string& key, const std::string& value) override;
  void LoginAll() override;

 private:
  ConfigStore& config_;
  ServerDirectory& directory_;
};
