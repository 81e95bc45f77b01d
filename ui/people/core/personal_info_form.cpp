/*
 * Checks the personal-information form and, once it is accepted, carries out the changes.
 * SubmitPersonalInfo first runs CheckPersonalInfo, which stops at the first refusal and names the
 * field to correct. Requests then go through AccountCalls, and the profile files are written last.
 */
#include "ui/people/core/personal_info_form.h"

#include "common/gbk_text.h"

namespace {

PersonalInfoCheck Refuse(const std::string& message, PersonalInfoField field, bool clear = false) {
  return {false, message, field, clear};
}

// The texts that go into the profile file and config.xml, and the nickname.
PersonalInfoCheck CheckTexts(const PersonalInfoForm& form) {
  // The pairs hold references into form, so nothing is copied; their order decides which field is
  // named when several texts are bad.
  const std::pair<const std::string&, PersonalInfoField> texts[] = {
      {form.nickname, PersonalInfoField::Nickname},
      {form.profile.email, PersonalInfoField::Email},
      {form.profile.city, PersonalInfoField::City},
      {form.profile.description, PersonalInfoField::Description},
  };
  for (const auto& [text, field] : texts) {
    if (BreaksTaggedFile(text)) return Refuse(GBK("输入的内容不能包含“<”或“>”"), field);
  }
  return {true, {}, PersonalInfoField::None, false};
}

}  // namespace

std::string QuestionText(int questionIndex, const std::string& typedQuestion) {
  // An index outside the fixed list falls through to the typed text, and the range test also keeps
  // the lookup within the list.
  if (questionIndex >= 0 && questionIndex < kFixedQuestionCount) return FixedQuestions()[questionIndex];
  return typedQuestion;
}

PersonalInfoCheck CheckPersonalInfo(const PersonalInfoForm& form) {
  if (form.nickname.size() > kLongestNickname) return Refuse(GBK("昵称过长"), PersonalInfoField::Nickname);
  if (PersonalInfoCheck texts = CheckTexts(form); !texts.accepted) return texts;
  if (form.changePassword) {
    if (form.oldPassword.empty()) return Refuse(GBK("请输入旧密码"), PersonalInfoField::OldPassword);
    // Length comes before equality, so a short pair that also differs gets this message and keeps
    // its fields. The text names 6 itself and must change along with kShortestPassword.
    if (form.newPassword.size() < kShortestPassword || form.confirmation.size() < kShortestPassword)
      return Refuse(GBK("为保证您的帐号安全，本系统密码至少为6位"), PersonalInfoField::NewPassword);
    if (form.newPassword != form.confirmation)
      return Refuse(GBK("您输入的两个密码不一样！"), PersonalInfoField::NewPassword, true);
  }
  if (form.changeQuestion) {
    if (form.questionIndex == kOwnQuestion && form.typedQuestion.size() < kShortestOwnQuestion)
      return Refuse(GBK("密码问题过短！"), PersonalInfoField::Question);
    if (form.answer.empty()) return Refuse(GBK("请输入密码答案！"), PersonalInfoField::Answer);
  }
  return {true, {}, PersonalInfoField::None, false};
}

PersonalInfoResult SubmitPersonalInfo(const PersonalInfoForm& form, const std::string& shownNickname,
                                      const std::string& programDir, UserId uid, AccountCalls& calls) {
  PersonalInfoResult result;
  result.check = CheckPersonalInfo(form);
  if (!result.check.accepted) return result;
  // nameSent stays false both when no change was needed and when the call returned false.
  if (!form.nickname.empty() && form.nickname != shownNickname) result.nameSent = calls.ChangeName(form.nickname);
  if (form.changePassword) result.passwordSent = calls.ChangePassword(form.newPassword, form.oldPassword);
  if (form.changeQuestion)
    result.questionSent = calls.UpdateQuestion(QuestionText(form.questionIndex, form.typedQuestion), form.answer);
  // Both writes happen whatever the requests above returned.
  WriteProfile(ProfilePath(programDir, uid), form.profile);
  WriteDescribe(programDir, form.profile.icon, form.profile.description);
  return result;
}
