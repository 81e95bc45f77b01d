#pragma once
// What lParam points to for the answers the bridge reads itself, and the derivations from the
// answer texts. Every record lives on the bridge's read thread for one SendMessageA call; the
// receiving window reads it in place and copies what it keeps.

#include <cstdint>
#include <list>
#include <string>

#include "common/answer_records.h"

// "CHGACCOUNT" -> "ChangeAccount".
struct AccountReply {
  uint32_t requestId = 0;
  uint32_t lastTime = 0;
  uint32_t account = 0;
};

// RegisterReply ("REGISTER" -> "Register") and LoginReply ("LOGIN" -> "Login") are the desktop
// program's too: common/answer_records.h.

// One changed user of "STATELIST" -> "StateList" (lParam points to a StateChangeList).
struct StateChangeItem {
  uint32_t id = 0;
  int32_t oldState = 0;
  int32_t newState = 0;
};
using StateChangeList = std::list<StateChangeItem>;

// The error text of a "LOGIN" answer whose "Err" element is present but empty.
const std::string& EmptyLoginErrorText();

// The result texts and records of the answers that do not pass their text on.
std::string PasswordResult(const std::string& answer);
std::string QuestionResult(const std::string& answer);
std::string RemovedPathResult(const std::string& answer);
// True when the answer has no "Err" element (UPDATEQA).
bool NoErrorFlag(const std::string& answer);
// True when the answer has a "Success" element.
bool SuccessFlag(const std::string& answer);
AccountReply ParseAccountReply(const std::string& answer);
RegisterReply ParseRegisterReply(const std::string& answer);
LoginReply ParseLoginReply(const std::string& answer);
StateChangeList ParseStateList(const std::string& answer);
