#pragma once
// SecretServiceKeeper: keeps the password of a registration under way in the desktop's keyring
// through libsecret, in the Secret Service's session collection (held in memory, never written
// to disk), labelled with the program folder so that two installations keep theirs apart. It is
// used only when a Secret Service already runs on the session bus: without a session bus, or
// with no owner of "org.freedesktop.secrets" on it, nothing is started (no bus is launched and no
// keyring daemon activated) and Keep answers false, so the caller falls back. Calls run on the
// caller's thread and wait for the keyring.

#include <string>

#include "ui/core/account_calls.h"

// A Secret Service owns its name on the session bus now.
bool SecretServiceRunning();

class SecretServiceKeeper : public PasswordKeeper {
 public:
  // programDir: the program folder (GBK), which names the kept password.
  explicit SecretServiceKeeper(std::string programDir) : programDir_(std::move(programDir)) {}

  bool Keep(const std::string& password) override;
  bool Take(std::string& password) override;

 private:
  std::string programDir_;
};
