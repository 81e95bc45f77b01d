#pragma once
// What the account commands (command layer) change of the stored account and how they log in with
// it: the configuration store and the server directory implement these themselves.

#include <string>

// The stored account: the configuration store.
class StoredAccount {
 public:
  virtual ~StoredAccount() = default;
  // Reads "config.xml" again, with the built-in server settings put back.
  virtual void Reload() = 0;
  // Stores one value (an empty value removes the key); false when nothing could be stored.
  virtual bool SetString(const std::string& key, const std::string& value) = 0;
};

// The log-in with the stored account: the server directory.
class AccountLogin {
 public:
  virtual ~AccountLogin() = default;
  // Logs in to the user server and the heartbeat server with the stored account; the outcome
  // reaches the desktop program as "LOGIN". True when both log-ins succeeded.
  virtual bool LoginAll() = 0;
};
