#pragma once
// BridgeAccountCalls: the account dialogs' requests (AccountCalls) over the program's bridge
// binding, with the status line and the tray of the main window the context names. A new log-in
// also closes the logged-in gate of the bridge's wrappers until the service reports the user in.

#include "common/user_id.h"
#include "ui/core/account_calls.h"
#include "ui/views/view_context.h"

class BridgeAccountCalls : public AccountCalls {
 public:
  explicit BridgeAccountCalls(ViewContext& context) : context_(context) {}

  bool BridgeLoaded() const override;
  bool SetRequestSelfState(bool on) override;
  bool LoginById(UserId uid, const std::string& password) override;
  bool LoginByEmail(const std::string& email, const std::string& password) override;
  bool Register(const RegistrationRequest& request) override;
  bool ChangeName(const std::string& nickname) override;
  bool ChangePassword(const std::string& newPassword, const std::string& oldPassword) override;
  bool UpdateQuestion(const std::string& question, const std::string& answer) override;
  void SetStatusText(const std::string& text) override;
  void StartLoggingIn() override;

 private:
  ViewContext& context_;
};
