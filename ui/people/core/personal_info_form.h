#pragma once
// The personal-information dialog's decisions. OK runs every check first (the nickname's length,
// the password change, the question change, texts that would break the profile files) and only
// then sends anything: a nickname that differs from the one shown at the opening, the password
// change (new password first, then the old one) and the question change, then writes the
// profile file and the self-description of config.xml. A refused check therefore never leaves a
// request sent behind it, and a second OK sends each request once.

#include <cstdint>
#include <string>

#include "common/user_id.h"
#include "ui/core/account_calls.h"
#include "ui/people/core/user_profile.h"

enum class PersonalInfoField { None, Nickname, OldPassword, NewPassword, Question, Answer, Email, City, Description };

struct PersonalInfoForm {
  std::string nickname;
  UserProfile profile;  // e-mail, age, sex, picture, province, city, self-description
  bool changePassword = false;
  std::string oldPassword;
  std::string newPassword;
  std::string confirmation;
  bool changeQuestion = false;
  int questionIndex = 0;      // the chosen fixed question, kOwnQuestion for a typed one
  std::string typedQuestion;  // the question box's text when the user typed one
  std::string answer;
};

struct PersonalInfoCheck {
  bool accepted = false;
  std::string message;  // GBK, with the caption "输入信息有误"
  PersonalInfoField field = PersonalInfoField::None;
  bool clearNewPasswords = false;  // the two new-password fields are emptied
};

PersonalInfoCheck CheckPersonalInfo(const PersonalInfoForm& form);
// The question as it is sent: the typed text, or the fixed question chosen.
std::string QuestionText(int questionIndex, const std::string& typedQuestion);

struct PersonalInfoResult {
  PersonalInfoCheck check;  // not accepted: nothing was sent or written
  bool nameSent = false;    // the requests handed to the service
  bool passwordSent = false;
  bool questionSent = false;
};

// OK: checks, requests, profile file of uid below programDir, self-description. shownNickname:
// the nickname the dialog opened with.
PersonalInfoResult SubmitPersonalInfo(const PersonalInfoForm& form, const std::string& shownNickname,
                                      const std::string& programDir, UserId uid, AccountCalls& calls);
