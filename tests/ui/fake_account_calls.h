#pragma once
// AccountCalls and PasswordKeeper for the account dialogs' decisions: every call is written as
// one line into one list, in order ("LoginById(1234,secret1)"), so a test sees what was sent and
// in which order; a call refuses (answers false) while its name is in `refuse`.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/user_id.h"
#include "ui/core/account_calls.h"

namespace uitest {

class FakeAccountCalls : public AccountCalls {
 public:
  bool BridgeLoaded() const override { return loaded; }
  bool SetRequestSelfState(bool on) override { return Record("SetRequestSelfState(" + Flag(on) + ")"); }
  bool LoginById(UserId uid, const std::string& password) override {
    return Record("LoginById(" + ToString(uid) + "," + password + ")");
  }
  bool LoginByEmail(const std::string& email, const std::string& password) override {
    return Record("LoginByEmail(" + email + "," + password + ")");
  }
  bool Register(const RegistrationRequest& r) override {
    return Record("Register(" + r.nickname + "," + r.password + "," + r.email + "," + r.age + "," +
                  std::to_string(r.sex) + "," + std::to_string(r.face) + "," + std::to_string(r.province) + "," +
                  r.city + "," + r.question + "," + r.answer + "," + r.description + ")");
  }
  bool ChangeName(const std::string& nickname) override { return Record("ChangeName(" + nickname + ")"); }
  bool ChangePassword(const std::string& newPassword, const std::string& oldPassword) override {
    return Record("ChangePassword(" + newPassword + "," + oldPassword + ")");
  }
  bool UpdateQuestion(const std::string& question, const std::string& answer) override {
    return Record("UpdateQuestion(" + question + "," + answer + ")");
  }
  void SetStatusText(const std::string& text) override { Record("SetStatusText(" + text + ")"); }
  void StartLoggingIn() override { Record("StartLoggingIn()"); }

  std::vector<std::string> calls;
  std::set<std::string> refuse;  // call names that answer false
  bool loaded = true;
  std::function<void(const std::string&)> onCall;  // runs as each call comes

 private:
  static std::string Flag(bool on) { return on ? "1" : "0"; }
  bool Record(const std::string& line) {
    calls.push_back(line);
    if (onCall) onCall(line);
    return refuse.count(line.substr(0, line.find('('))) == 0;
  }
};

// Keeps one password in memory, as a keyring would.
class MemoryKeeper : public PasswordKeeper {
 public:
  bool Keep(const std::string& password) override {
    kept = password;
    has = true;
    return true;
  }
  bool Take(std::string& password) override {
    if (!has) return false;
    password = kept;
    has = false;
    kept.clear();
    return true;
  }
  std::string kept;
  bool has = false;
};

}  // namespace uitest
