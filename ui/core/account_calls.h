#pragma once
// What the account dialogs (log-in, registration, personal information) ask of the rest of the
// program: requests to the service through the bridge, the main window's status line and tray,
// and where the password of a registration under way is kept. The people windows implement it
// over the bridge binding and the main window; the decisions that use it (login_form.h,
// registration_form.h, personal_info_form.h) are tested against a fake.
//
// A request answers true when it was handed to the bridge; false when the bridge library is not
// loaded (BridgeLoaded() then says so) or lacks the export (the binding has shown its box).

#include <cstdint>
#include <string>

#include "common/user_id.h"

struct RegistrationRequest {
  std::string nickname;
  std::string password;
  std::string email;
  std::string age;  // decimal, as StringToInt read the typed age
  int sex = 0;
  int face = 0;
  int province = 0;
  std::string city;
  std::string question;
  std::string answer;
  std::string description;
};

class AccountCalls {
 public:
  virtual ~AccountCalls() = default;

  virtual bool BridgeLoaded() const = 0;
  virtual bool SetRequestSelfState(bool on) = 0;
  virtual bool LoginById(UserId uid, const std::string& password) = 0;
  virtual bool LoginByEmail(const std::string& email, const std::string& password) = 0;
  virtual bool Register(const RegistrationRequest& request) = 0;
  virtual bool ChangeName(const std::string& nickname) = 0;
  virtual bool ChangePassword(const std::string& newPassword, const std::string& oldPassword) = 0;
  virtual bool UpdateQuestion(const std::string& question, const std::string& answer) = 0;

  // The top view's status line (GBK).
  virtual void SetStatusText(const std::string& text) = 0;
  // The tray's logging-in animation; the user counts as not logged in until the service says so.
  virtual void StartLoggingIn() = 0;
};

// Where the program keeps the password of a registration whose answer has not come yet, so that
// it can log the new user in without reading a password back from a file. The desktop's keyring
// keeps it where a Secret Service runs; without one nothing is kept and the log-in after the
// registration falls back to the service's own copy (config.xml, mode 0600).
class PasswordKeeper {
 public:
  virtual ~PasswordKeeper() = default;
  // Keeps the password; false when there is no keyring to keep it in.
  virtual bool Keep(const std::string& password) = 0;
  // The kept password, removed as it is taken; false when none is kept.
  virtual bool Take(std::string& password) = 0;
};

// Keeps nothing: the program without a keyring.
class NoPasswordKeeper : public PasswordKeeper {
 public:
  bool Keep(const std::string&) override { return false; }
  bool Take(std::string&) override { return false; }
};
