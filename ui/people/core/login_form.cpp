/*
 * Checks what was typed into the log-in dialog and, when it passes, hands the request to the
 * service through AccountCalls. SubmitLogin runs the steps in a fixed order, and each failing step
 * returns a result with the text to show. The program's state, apart from the automatic log-in
 * choice, changes after the request has been taken.
 */
#include "ui/people/core/login_form.h"

#include "common/gbk_text.h"
#include "ui/core/link_checks.h"
#include "ui/core/number_text.h"
#include "ui/people/core/user_profile.h"

namespace {

constexpr size_t kShortestNumber = 4;
constexpr size_t kShortestEmail = 6;

LoginCheck Refuse(const std::string& message, LoginField field) { return {false, message, field}; }

// The text depends on whether the library itself or just one of its functions is missing, so
// BridgeLoaded is asked at the moment of failure.
LoginResult NotSent(const AccountCalls& calls) {
  return {LoginOutcome::NotSent, GBK("提示"), RequestNotSentText(calls.BridgeLoaded()), LoginField::None};
}

}  // namespace

const std::string& LoginCheckCaption() { return GBK("输入信息有误"); }

LoginCheck CheckLoginForm(const LoginForm& form) {
  if (form.mode == LoginMode::ByNumber) {
    if (form.number.size() < kShortestNumber) return Refuse(GBK("请输入您的Vorn号"), LoginField::Number);
    if (form.password.size() < kShortestPassword) return Refuse(GBK("本系统密码至少为6位"), LoginField::Password);
    return {true, {}, LoginField::None};
  }
  if (form.email.size() < kShortestEmail) return Refuse(GBK("请输入您的email"), LoginField::Email);
  // Both lengths come before the form of the address: "abcdef" with the password "123" is refused
  // for the password, and for the address once the password is long enough.
  if (form.password.size() < kShortestPassword) return Refuse(GBK("本系统密码至少为6位"), LoginField::Password);
  if (!IsValidEmail(form.email)) return Refuse(GBK("您输入的Email地址不正确"), LoginField::Email);
  return {true, {}, LoginField::None};
}

std::string RequestNotSentText(bool bridgeLoaded) {
  return bridgeLoaded ? GBK("后台连接的动态库缺少这项功能，请求没有发出。\n请重新安装Vorn。")
                      : GBK("找不到后台连接的动态库，请求没有发出。\n请检查Vorn的安装是否完整。");
}

const std::string& DefaultStatement() { return GBK("OrvikVorn -- 下载，搜索，共享平台"); }

LoginResult SubmitLogin(const LoginForm& form, VornAppState& app, AccountCalls& calls, int face) {
  // Taken over before the checks: a refused attempt changes it too.
  app.settings.options.autoLogin = form.autoLogin ? 1 : 0;
  const LoginCheck check = CheckLoginForm(form);
  if (!check.accepted) return {LoginOutcome::Refused, LoginCheckCaption(), check.message, check.field};

  if (!calls.SetRequestSelfState(true)) return NotSent(calls);
  if (form.mode == LoginMode::ByNumber) {
    const UserId uid{StringToULong(form.number)};
    if (!calls.LoginById(uid, form.password)) return NotSent(calls);
    // No answer is handled before this returns (they come on this thread), so the id is set
    // before any answer as the log-in asks.
    app.userId = uid;
  } else if (!calls.LoginByEmail(form.email, form.password)) {
    return NotSent(calls);
  }
  calls.SetStatusText(GBK("您正在登录到Vorn系统中，请稍候..."));
  calls.StartLoggingIn();
  // Cleared even if an earlier log-in had succeeded, since Sent means that the request is on its
  // way and not that it was accepted.
  app.loggedIn = false;
  // An existing self-description is left alone, so face matters just for an installation without
  // one.
  if (!HasDescribe(app.programDir)) WriteDescribe(app.programDir, face, DefaultStatement());
  return {LoginOutcome::Sent, {}, {}, LoginField::None};
}
