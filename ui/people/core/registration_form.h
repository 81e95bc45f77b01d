#pragma once
// The registration dialog's decisions: the checks of a new account in their order (agreement,
// nickname, e-mail, password, question, answer, self-description, and texts that would break the
// draft file), then the registration: the request-self-state switch on, the request with the
// eleven values, the password kept for the log-in that follows a successful answer, the draft
// of the typed data ("UserInfo\tmp_reg.vrx", with a typed question kept too), the
// self-description of config.xml, and the status line. When the bridge cannot take the request
// nothing is written and the dialog stays open with a message that says so.

#include <string>

#include "ui/core/account_calls.h"
#include "ui/people/core/user_profile.h"

enum class RegistrationField {
  None,
  Agreement,
  Nickname,
  Email,
  Password,
  Question,
  Answer,
  Description,
  City,
};

struct RegistrationForm {
  int agreement = -1;  // the agreement list's selection: -1 none, 0 "不同意", 1 "同意"
  std::string nickname;
  std::string email;
  std::string password;
  std::string confirmation;
  int questionIndex = 0;      // kOwnQuestion when the user typed one
  std::string typedQuestion;  // the question box's text then
  std::string answer;
  std::string description;
  std::string age;
  int sex = 0;
  int province = 0;
  std::string city;
  int face = 0;
};

struct RegistrationCheck {
  bool accepted = false;
  std::string message;  // GBK, with the caption "输入信息有误"
  RegistrationField field = RegistrationField::None;
  bool clearPasswords = false;
};

RegistrationCheck CheckRegistration(const RegistrationForm& form);

// What the form leaves for the next try: everything but the passwords and the answer.
RegistrationDraft DraftOf(const RegistrationForm& form);
// The form a draft fills in (the agreement is chosen again every time).
RegistrationForm FormOfDraft(const RegistrationDraft& draft);

enum class RegistrationOutcome { Sent, Refused, NotSent };

struct RegistrationResult {
  RegistrationOutcome outcome = RegistrationOutcome::Refused;
  std::string caption;
  std::string message;
  RegistrationField field = RegistrationField::None;
  bool clearPasswords = false;
};

// OK: the checks, then the registration below programDir.
RegistrationResult SubmitRegistration(const RegistrationForm& form, const std::string& programDir, AccountCalls& calls,
                                      PasswordKeeper& keeper);
