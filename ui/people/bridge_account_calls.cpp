#include "ui/people/bridge_account_calls.h"

#include "ui/core/tray_animation.h"

bool BridgeAccountCalls::BridgeLoaded() const { return context_.bridge.IsLoaded(); }

bool BridgeAccountCalls::SetRequestSelfState(bool on) { return context_.bridge.BridgeSetRequestSelfState(on); }

bool BridgeAccountCalls::LoginById(UserId uid, const std::string& password) {
  return context_.bridge.BridgeLoginByID(uid, password);
}

bool BridgeAccountCalls::LoginByEmail(const std::string& email, const std::string& password) {
  return context_.bridge.BridgeLoginByEmail(email, password);
}

// The bridge's export takes eight texts: the service's registration carries the nickname,
// password, e-mail, question, answer and description; the age and sex fill the two places the
// service does not read. The picture, province and city stay in the local profile.
bool BridgeAccountCalls::Register(const RegistrationRequest& request) {
  return context_.bridge.BridgeRegister(request.nickname, request.password, request.email, request.age,
                                        std::to_string(request.sex), request.question, request.answer,
                                        request.description);
}

bool BridgeAccountCalls::ChangeName(const std::string& nickname) { return context_.bridge.BridgeChgName(nickname); }

bool BridgeAccountCalls::ChangePassword(const std::string& newPassword, const std::string& oldPassword) {
  return context_.bridge.BridgeChgPwd(newPassword, oldPassword);
}

bool BridgeAccountCalls::UpdateQuestion(const std::string& question, const std::string& answer) {
  return context_.bridge.BridgeUpdateQA(question, answer);
}

void BridgeAccountCalls::SetStatusText(const std::string& text) { context_.frame.SetStatusText(text); }

void BridgeAccountCalls::StartLoggingIn() {
  context_.frame.StartTrayBlink(TrayAnimator::kLoggingIn);
  context_.bridge.SetLoggedIn(false);
}
