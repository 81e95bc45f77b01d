#pragma once
// The log-in dialog's decisions: the checks of what the user typed (by Vorn number or by e-mail
// address, lengths in bytes of GBK), and the log-in itself. The automatic log-in choice is taken
// over before any check, so a refused attempt still changes it. A log-in by number makes the
// number the program's user id at once; by e-mail the user id stays. When the request cannot be
// handed to the service (the bridge library or its export is missing) nothing else changes and
// the dialog stays open with a message that says so. On the first log-in of an installation the
// user gets a default self-description (a random picture and the product's line) in config.xml.

#include <string>

#include "ui/core/account_calls.h"
#include "ui/core/vorn_app_state.h"

enum class LoginMode { ByNumber = 0, ByEmail = 1 };
enum class LoginField { None, Number, Email, Password };

struct LoginForm {
  LoginMode mode = LoginMode::ByEmail;
  std::string number;
  std::string email;
  std::string password;
  bool autoLogin = false;
};

struct LoginCheck {
  bool accepted = false;
  std::string message;  // GBK, shown with LoginCheckCaption()
  LoginField field = LoginField::None;
};

// The checks in order: by number, at least 4 bytes of number, then at least 6 of password; by
// e-mail, at least 6 bytes of address, 6 of password, then a valid address.
LoginCheck CheckLoginForm(const LoginForm& form);
// "输入信息有误".
const std::string& LoginCheckCaption();

enum class LoginOutcome {
  Sent,     // the request went to the service: the dialog closes
  Refused,  // a check failed: the dialog stays open with its input
  NotSent,  // the bridge could not take the request: the dialog stays open
};

struct LoginResult {
  LoginOutcome outcome = LoginOutcome::Refused;
  std::string caption;  // the box to show when not sent
  std::string message;
  LoginField field = LoginField::None;
};

// The box text when a request of the account dialogs could not be handed to the service.
std::string RequestNotSentText(bool bridgeLoaded);

// The log-in button: the automatic log-in flag, the checks, the request, the status line and
// tray, the logged-in flag cleared, and the default self-description when config.xml has none
// (face: the picture number it gets, 0 to 84).
LoginResult SubmitLogin(const LoginForm& form, VornAppState& app, AccountCalls& calls, int face);

// The self-description's default statement, "OrvikVorn -- 下载，搜索，共享平台" (GBK).
const std::string& DefaultStatement();
