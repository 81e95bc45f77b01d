/*
 * Checks a registration form, sends it as a request and converts it to and from the draft kept on
 * disk. SubmitRegistration goes on only after CheckRegistration accepts the form. The draft, the
 * kept password and the self-description are written only once Register has returned true, so a
 * refused or unsent form leaves them as they were.
 */
#include "ui/people/core/registration_form.h"

#include "common/gbk_text.h"
#include "common/text_numbers.h"
#include "ui/core/file_helpers.h"
#include "ui/core/link_checks.h"
#include "ui/people/core/login_form.h"
#include "ui/people/core/personal_info_form.h"

namespace {

constexpr int kAgreed = 1;

RegistrationCheck Refuse(const std::string& message, RegistrationField field, bool clear = false) {
  return {false, message, field, clear};
}

}  // namespace

// The first failed test decides the message and the field, so the order here is the order in which
// the user is told of mistakes. Sizes are counted in bytes, so a Chinese character takes more than
// one.
RegistrationCheck CheckRegistration(const RegistrationForm& form) {
  if (form.agreement != kAgreed)
    return Refuse(GBK("您需要同意OrvikVorn协议，方能注册！"), RegistrationField::Agreement);
  if (form.nickname.empty()) return Refuse(GBK("给自己起个昵称吧！"), RegistrationField::Nickname);
  if (form.nickname.size() > kLongestNickname) return Refuse(GBK("昵称过长"), RegistrationField::Nickname);
  if (form.email.empty()) return Refuse(GBK("请输入一个email，以后可以凭这个email登录"), RegistrationField::Email);
  if (!IsValidEmail(form.email)) return Refuse(GBK("您输入的email地址不合法，请重新输入"), RegistrationField::Email);
  if (form.password.size() < kShortestPassword || form.confirmation.size() < kShortestPassword)
    return Refuse(GBK("为保证您的帐号安全，本系统密码至少为6位"), RegistrationField::Password);
  // The only refusal that asks for the password fields to be cleared.
  if (form.password != form.confirmation)
    return Refuse(GBK("您输入的两个密码不一样！"), RegistrationField::Password, true);
  // A fixed question skips this test, as typedQuestion is not used for it.
  if (form.questionIndex == kOwnQuestion && form.typedQuestion.size() < kShortestOwnQuestion)
    return Refuse(GBK("密码问题过短！"), RegistrationField::Question);
  if (form.answer.empty()) return Refuse(GBK("请输入密码答案！"), RegistrationField::Answer);
  if (form.description.empty()) return Refuse(GBK("给自己来点个性说明吧！"), RegistrationField::Description);
  // The draft and config.xml store these as they stand.
  const std::pair<const std::string&, RegistrationField> texts[] = {
      {form.nickname, RegistrationField::Nickname},
      {form.city, RegistrationField::City},
      {form.typedQuestion, RegistrationField::Question},
      {form.description, RegistrationField::Description},
  };
  for (const auto& [text, field] : texts) {
    if (BreaksTaggedFile(text)) return Refuse(GBK("输入的内容不能包含“<”或“>”"), field);
  }
  return {true, {}, RegistrationField::None, false};
}

// Password, confirmation, answer and agreement are left out, so they never reach the draft file.
// Typed question text is taken only with kOwnQuestion: text typed before the user switched to a
// fixed question is dropped.
RegistrationDraft DraftOf(const RegistrationForm& form) {
  RegistrationDraft draft;
  draft.nickname = form.nickname;
  draft.email = form.email;
  draft.icon = form.face;
  draft.age = form.age;
  draft.sex = form.sex;
  draft.province = form.province;
  draft.city = form.city;
  draft.question = form.questionIndex;
  if (form.questionIndex == kOwnQuestion) draft.ownQuestion = form.typedQuestion;
  draft.description = form.description;
  return draft;
}

// The reverse of DraftOf. Fields the draft lacks stay as a new form has them, so a restored form
// needs its passwords and answer entered again before it can pass CheckRegistration.
RegistrationForm FormOfDraft(const RegistrationDraft& draft) {
  RegistrationForm form;
  form.nickname = draft.nickname;
  form.email = draft.email;
  form.face = draft.icon;
  form.age = draft.age;
  form.sex = draft.sex;
  form.province = draft.province;
  form.city = draft.city;
  form.questionIndex = draft.question;
  form.typedQuestion = draft.ownQuestion;
  form.description = draft.description;
  return form;
}

RegistrationResult SubmitRegistration(const RegistrationForm& form, const std::string& programDir, AccountCalls& calls,
                                      PasswordKeeper& keeper) {
  const RegistrationCheck check = CheckRegistration(form);
  if (!check.accepted)
    return {RegistrationOutcome::Refused, LoginCheckCaption(), check.message, check.field, check.clearPasswords};
  // Built at the moment of failure, because the text depends on what BridgeLoaded returns then.
  const auto notSent = [&calls] {
    return RegistrationResult{RegistrationOutcome::NotSent, GBK("提示"), RequestNotSentText(calls.BridgeLoaded()),
                              RegistrationField::None, false};
  };
  // Must succeed before Register is tried; on false nothing has been kept or written.
  if (!calls.SetRequestSelfState(true)) return notSent();
  RegistrationRequest request;
  request.nickname = form.nickname;
  request.password = form.password;
  request.email = form.email;
  // The age goes through an integer, so the request carries a plain number while the draft keeps
  // the text as entered.
  request.age = std::to_string(StringToInt(form.age));
  request.sex = form.sex;
  request.face = form.face;
  request.province = form.province;
  request.city = form.city;
  request.question = QuestionText(form.questionIndex, form.typedQuestion);
  request.answer = form.answer;
  request.description = form.description;
  if (!calls.Register(request)) return notSent();
  keeper.Keep(form.password);
  WriteStringToFile(RegistrationDraftPath(programDir), RegistrationDraftText(DraftOf(form)));
  WriteDescribe(programDir, form.face, form.description);
  calls.SetStatusText(GBK("正在向Vorn服务器发送请求,请稍候..."));
  // Sent means that Register took the request, not that the server has accepted the account.
  return {RegistrationOutcome::Sent, {}, {}, RegistrationField::None, false};
}
