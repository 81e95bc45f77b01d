/*
 * Turns a user's profile and a registration's draft into flat tagged text and back, and keeps the
 * picture number and self-description in config.xml. Saving builds the text and writes the values
 * as given; the range checks come on reading, where a number outside its range becomes 0.
 * Province, sex and fixed question are stored as list positions, which ties saved files to the
 * order of the lists here.
 */
#include "ui/people/core/user_profile.h"

#include <algorithm>

#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "platform/file_system.h"
#include "ui/core/config_element_editor.h"
#include "ui/core/face_choice.h"
#include "ui/core/file_helpers.h"

using namespace uixml;

namespace {

// Falls back to 0 rather than to the nearest bound: 40 in a range of 0 to 34 gives 0, not 34.
int InRange(int value, int first, int last) { return value < first || value > last ? 0 : value; }

int Number(const std::string& text, const std::string& tag) { return StringToInt(XmlGetValue(text, tag)); }

}  // namespace

// Files store a province as its position here, so entries must not be moved or removed. The second
// "江苏" has to stay as well: without it the names after it would slip by one. The number of entries
// must equal kProvinceCount, which bounds the values read back. The list is built at the first
// call and kept, so the returned reference stays valid.
const std::vector<std::string>& ProvinceNames() {
  static const std::vector<std::string> names =
      GbkLiterals({"北京", "上海", "广东", "重庆",   "福建", "江苏", "浙江", "天津", "四川", "黑龙江", "吉林", "河北",
                   "河南", "湖南", "湖北", "内蒙古", "江苏", "江西", "山西", "山东", "宁夏", "青海",   "陕西", "辽宁",
                   "甘肃", "安徽", "广西", "云南",   "新疆", "西藏", "贵州", "香港", "台湾", "澳门",   "国外"});
  return names;
}

const std::vector<std::string>& FixedQuestions() {
  static const std::vector<std::string> questions =
      GbkLiterals({"我的生日是什么时候？", "我的父亲的名字是什么？", "我的中学校名是什么？",
                   "我的身高(cm)乘以体重(kg)，结果是多少？", "我从小到大考试多少次不及格？"});
  return questions;
}

// Compares whole texts byte for byte, so the text must be GBK like the list. A fixed question with
// one character changed counts as typed, and so does an empty text.
int QuestionIndexOf(const std::string& text) {
  const std::vector<std::string>& questions = FixedQuestions();
  const auto found = std::find(questions.begin(), questions.end(), text);
  return found == questions.end() ? kOwnQuestion : static_cast<int>(found - questions.begin());
}

const std::vector<std::string>& SexNames() {
  static const std::vector<std::string> names = GbkLiterals({"男", "女"});
  return names;
}

UserProfile ClampedProfile(UserProfile profile) {
  profile.sex = InRange(profile.sex, 0, 1);
  profile.province = InRange(profile.province, 0, kProvinceCount - 1);
  profile.icon = InRange(profile.icon, 0, kFaceCount - 1);
  return profile;
}

std::string ProfilePath(const std::string& programDir, UserId uid) {
  return platform::JoinPath(programDir, "UserInfo\\" + ToString(uid) + ".vrx");
}

// Writes the numbers unclamped: a sex of 5 is stored as 5 and becomes 0 when ParseProfile reads
// it.
std::string ProfileText(const UserProfile& profile) {
  return XmlMakeElement("EMAIL", profile.email) + XmlMakeElement("AGE", profile.age) +
         XmlMakeElement("SEX", std::to_string(profile.sex)) + XmlMakeElement("ICON", std::to_string(profile.icon)) +
         XmlMakeElement("PROVINCE", std::to_string(profile.province)) + XmlMakeElement("CITY", profile.city) +
         XmlMakeElement("DESCRIPTION", profile.description);
}

UserProfile ParseProfile(const std::string& text) {
  UserProfile profile;
  profile.email = XmlGetValue(text, "EMAIL");
  profile.age = XmlGetValue(text, "AGE");
  profile.sex = Number(text, "SEX");
  profile.icon = Number(text, "ICON");
  profile.province = Number(text, "PROVINCE");
  profile.city = XmlGetValue(text, "CITY");
  profile.description = XmlGetValue(text, "DESCRIPTION");
  return ClampedProfile(profile);
}

// Lines joined with line feeds, so that a many-line self-description reads back as it was typed.
UserProfile ReadProfile(const std::string& path) { return ParseProfile(ReadTextFileLines(path)); }

bool WriteProfile(const std::string& path, const UserProfile& profile) {
  return WriteStringToFile(path, ProfileText(profile));
}

std::string RegistrationDraftPath(const std::string& programDir) {
  return platform::JoinPath(programDir, "UserInfo\\tmp_reg.vrx");
}

std::string RegistrationDraftText(const RegistrationDraft& draft) {
  std::string text = XmlMakeElement("NICK", draft.nickname) + XmlMakeElement("EMAIL", draft.email) +
                     XmlMakeElement("ICON", std::to_string(draft.icon)) + XmlMakeElement("AGE", draft.age) +
                     XmlMakeElement("SEX", std::to_string(draft.sex)) +
                     XmlMakeElement("PROVINCE", std::to_string(draft.province)) + XmlMakeElement("CITY", draft.city) +
                     XmlMakeElement("QUESTION", std::to_string(draft.question)) +
                     XmlMakeElement("DESCRIPTION", draft.description);
  // A fixed question needs no text of its own, since its position in QUESTION is enough to show it
  // again.
  if (draft.question == kOwnQuestion && !draft.ownQuestion.empty())
    text += XmlMakeElement("MYQUESTION", draft.ownQuestion);
  return text;
}

RegistrationDraft ParseRegistrationDraft(const std::string& text) {
  RegistrationDraft draft;
  draft.nickname = XmlGetValue(text, "NICK");
  draft.email = XmlGetValue(text, "EMAIL");
  draft.icon = InRange(Number(text, "ICON"), 0, kFaceCount - 1);
  draft.age = XmlGetValue(text, "AGE");
  draft.sex = InRange(Number(text, "SEX"), 0, 1);
  draft.province = InRange(Number(text, "PROVINCE"), 0, kProvinceCount - 1);
  draft.city = XmlGetValue(text, "CITY");
  const int question = Number(text, "QUESTION");
  // The lower bound is kOwnQuestion because -1 is a valid value here: -1 and 4 are kept, while -2
  // and 5 become 0, the first fixed question.
  draft.question = question >= kOwnQuestion && question < kFixedQuestionCount ? question : 0;
  if (draft.question == kOwnQuestion) draft.ownQuestion = XmlGetValue(text, "MYQUESTION");
  draft.description = XmlGetValue(text, "DESCRIPTION");
  return draft;
}

std::string DescribeContent(int face, const std::string& statement) {
  return XmlMakeElement("FaceImage", std::to_string(face)) + XmlMakeElement("Statement", statement);
}

bool WriteDescribe(const std::string& programDir, int face, const std::string& statement) {
  return UpdateConfigElement(platform::JoinPath(programDir, "config.xml"), "Describe",
                             DescribeContent(face, statement));
}

bool HasDescribe(const std::string& programDir) {
  const std::string config = ReadTextFileLines(platform::JoinPath(programDir, "config.xml"));
  return XmlFindElement(config, "Describe") && !XmlGetValue(config, "Describe").empty();
}

// A byte search is enough for GBK: the second byte of a character is 0x40 or higher, above "<"
// (0x3C) and ">" (0x3E), so a Chinese character cannot give a false match. The writers above do
// not call this; their callers check before saving.
bool BreaksTaggedFile(const std::string& text) { return text.find_first_of("<>") != std::string::npos; }
