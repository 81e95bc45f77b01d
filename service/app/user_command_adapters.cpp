/*
 * Forwards the account commands' store calls to the configuration and their log-in to the server
 * directory.
 */
#include "service/app/user_command_adapters.h"

#include "service/foundation/config_store.h"
#include "service/foundation/server_directory.h"

void AccountCommandsAdapter::Reload() { config_.Reload(); }

void AccountCommandsAdapter::SetString(const std::string& key, const std::string& value) {
  config_.SetString(key, value);
}

void AccountCommandsAdapter::LoginAll() { directory_.LoginAll(); }
