/*
 * These tests cover registration in two steps: the checks on a filled-in form, then the whole
 * submission against a fake account recorder, an in-memory password keeper and a temporary program
 * directory. A form that passes is sent first; the draft, the kept password and the self
 * description in config.xml are expected only once the request has gone out. The draft can be
 * turned back into a form for a retry, without the secrets. A refused check or a failed request
 * must leave no draft, no kept password and no description.
 */
#include "ui/people/core/registration_form.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/fake_account_calls.h"
#include "ui/core/file_helpers.h"
#include "ui/people/core/login_form.h"

namespace {

using namespace uixml;
using uitest::FakeAccountCalls;
using uitest::MemoryKeeper;

// Passes every check as it stands, so a test that breaks one field knows which check must answer.
// The password has seven bytes, one above the minimum of six.
RegistrationForm ValidForm() {
  RegistrationForm form;
  form.agreement = 1;
  form.nickname = GBK("新用户");
  form.email = "new@vorn.local";
  form.password = "secret1";
  form.confirmation = "secret1";
  form.questionIndex = 1;
  form.answer = GBK("张三");
  form.description = GBK("喜欢分享");
  form.age = "30";
  form.sex = 1;
  form.province = 6;
  form.city = GBK("宁波");
  form.face = 12;
  return form;
}

// Each row breaks the form further, so every check is seen to come before the ones after it.
TEST(RegistrationFormTest, TheChecksComeInTheirOrder) {
  struct Row {
    const char* name;
    std::function<void(RegistrationForm&)> breakIt;
    std::string message;
    RegistrationField field;
  };
  // The rows run from the last check to the first, and their order matters. At "no answer" the
  // city still holds a tag and the description is still empty, yet the answer is reported, so its
  // check comes before both. Moving a row up would let a fault from an earlier check hide it.
  const std::vector<Row> rows = {
      {"city with a tag", [](RegistrationForm& f) { f.city = "<CITY>"; }, GBK("输入的内容不能包含“<”或“>”"),
       RegistrationField::City},
      {"no description", [](RegistrationForm& f) { f.description.clear(); }, GBK("给自己来点个性说明吧！"),
       RegistrationField::Description},
      {"no answer", [](RegistrationForm& f) { f.answer.clear(); }, GBK("请输入密码答案！"), RegistrationField::Answer},
      // Seven bytes: three Chinese characters and a letter.
      {"short own question",
       [](RegistrationForm& f) {
         f.questionIndex = kOwnQuestion;
         f.typedQuestion = GBK("我的猫") + "x";
       },
       GBK("密码问题过短！"), RegistrationField::Question},
      {"passwords differ", [](RegistrationForm& f) { f.confirmation = "secret2"; }, GBK("您输入的两个密码不一样！"),
       RegistrationField::Password},
      {"short password", [](RegistrationForm& f) { f.password = "12345"; },
       GBK("为保证您的帐号安全，本系统密码至少为6位"), RegistrationField::Password},
      {"bad address", [](RegistrationForm& f) { f.email = "new@vorn"; }, GBK("您输入的email地址不合法，请重新输入"),
       RegistrationField::Email},
      {"no address", [](RegistrationForm& f) { f.email.clear(); }, GBK("请输入一个email，以后可以凭这个email登录"),
       RegistrationField::Email},
      {"24-byte nickname", [](RegistrationForm& f) { f.nickname = std::string(24, 'n'); }, GBK("昵称过长"),
       RegistrationField::Nickname},
      {"no nickname", [](RegistrationForm& f) { f.nickname.clear(); }, GBK("给自己起个昵称吧！"),
       RegistrationField::Nickname},
      {"disagreed", [](RegistrationForm& f) { f.agreement = 0; }, GBK("您需要同意OrvikVorn协议，方能注册！"),
       RegistrationField::Agreement},
      {"agreement untouched", [](RegistrationForm& f) { f.agreement = -1; }, GBK("您需要同意OrvikVorn协议，方能注册！"),
       RegistrationField::Agreement},
  };
  // One form serves all rows and is never reset between them, which is what lets the faults pile
  // up.
  RegistrationForm form = ValidForm();
  EXPECT_TRUE(CheckRegistration(form).accepted);
  for (const Row& row : rows) {
    row.breakIt(form);
    const RegistrationCheck check = CheckRegistration(form);
    EXPECT_FALSE(check.accepted) << row.name;
    EXPECT_EQ(check.message, row.message) << row.name;
    EXPECT_EQ(check.field, row.field) << row.name;
    // The first failing check alone decides this flag. From "short password" on, the two passwords
    // still differ, but the flag stays false because another check answers first.
    EXPECT_EQ(check.clearPasswords, std::string(row.name) == "passwords differ") << row.name;
  }
  // A fresh form, since the one above is broken by now. It sits exactly on two limits: 23 bytes of
  // nickname and 8 bytes of typed question.
  RegistrationForm edge = ValidForm();
  edge.nickname = std::string(23, 'n');
  edge.questionIndex = kOwnQuestion;
  edge.typedQuestion = GBK("我的猫") + "xy";  // eight bytes
  EXPECT_TRUE(CheckRegistration(edge).accepted);
}

// The configuration starts with UID 0 and no Describe element, so a Describe found later must come
// from the submission.
class SubmitRegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_ / "UserInfo");
    testsupport::WriteBytes(dir_ / "config.xml", "<Configuration>\r\n<UID>0</UID>\r\n</Configuration>\r\n");
  }
  std::string ProgramDir() const { return dir_.path() + "/"; }
  // The draft has a fixed name with no user ID in it.
  std::string Draft() const { return dir_ / "UserInfo/tmp_reg.vrx"; }

  testsupport::TempDir dir_;
  FakeAccountCalls calls_;
  MemoryKeeper keeper_;
};

TEST_F(SubmitRegistrationTest, TheRequestGoesFirstThenTheDraftTheSelfDescriptionAndTheStatusLine) {
  RegistrationForm form = ValidForm();
  form.questionIndex = kOwnQuestion;
  form.typedQuestion = GBK("我家的猫叫什么？");
  // Starts as true so that the expectation below also fails if Register is never called.
  bool draftBeforeRequest = true;
  // Looks at the disk at the moment the request is made, since the order could not be told
  // afterwards. The test for position 0 matches only calls that begin with "Register(". The lambda
  // refers to a local variable, so it must not be called once this test body has ended.
  calls_.onCall = [&](const std::string& call) {
    if (call.rfind("Register(", 0) == 0) draftBeforeRequest = std::filesystem::exists(Draft());
  };
  const RegistrationResult result = SubmitRegistration(form, ProgramDir(), calls_, keeper_);
  ASSERT_EQ(result.outcome, RegistrationOutcome::Sent);
  EXPECT_FALSE(draftBeforeRequest) << "the draft is written after the request went out";
  // After nickname, password and email come age 30, sex 1, face 12 and province 6, then city,
  // question text, answer and description. The bare numbers are easy to swap, so the whole text is
  // compared.
  const std::vector<std::string> expected = {
      "SetRequestSelfState(1)",
      "Register(" + GBK("新用户") + ",secret1,new@vorn.local,30,1,12,6," + GBK("宁波") + "," + GBK("我家的猫叫什么？") +
          "," + GBK("张三") + "," + GBK("喜欢分享") + ")",
      "SetStatusText(" + GBK("正在向Vorn服务器发送请求,请稍候...") + ")",
  };
  EXPECT_EQ(calls_.calls, expected);
  EXPECT_TRUE(keeper_.has);
  EXPECT_EQ(keeper_.kept, "secret1");

  // The draft holds the typed data but neither password nor answer; a retry fills the form again,
  // the typed question with it.
  const std::string draft = ReadTextFileLines(Draft());
  // In the draft, -1 marks a typed question; FormOfDraft turns it back into kOwnQuestion.
  EXPECT_EQ(XmlGetValue(draft, "QUESTION"), "-1");
  EXPECT_EQ(draft.find("secret1"), std::string::npos);
  EXPECT_EQ(draft.find(GBK("张三")), std::string::npos);
  const RegistrationForm again = FormOfDraft(ParseRegistrationDraft(draft));
  EXPECT_EQ(again.questionIndex, kOwnQuestion);
  EXPECT_EQ(again.typedQuestion, GBK("我家的猫叫什么？"));
  EXPECT_EQ(again.nickname, form.nickname);
  EXPECT_EQ(again.email, form.email);
  EXPECT_EQ(again.age, "30");
  EXPECT_EQ(again.city, form.city);
  EXPECT_EQ(again.face, 12);
  EXPECT_EQ(again.sex, 1);
  EXPECT_EQ(again.province, 6);
  EXPECT_EQ(again.description, form.description);
  EXPECT_TRUE(again.password.empty());
  EXPECT_TRUE(again.answer.empty());
  // This is the untouched state, which CheckRegistration refuses, so a restored form cannot be
  // sent until the user agrees again.
  EXPECT_EQ(again.agreement, -1) << "the agreement is chosen again";

  const std::string config = ReadTextFileLines(dir_ / "config.xml");
  // The chosen face, 12, takes the place of the icon in the description.
  EXPECT_EQ(XmlGetValue(config, "Describe"), DescribeContent(12, GBK("喜欢分享")));
}

TEST_F(SubmitRegistrationTest, AFixedQuestionIsSentAsItsText) {
  calls_.onCall = nullptr;
  ASSERT_EQ(SubmitRegistration(ValidForm(), ProgramDir(), calls_, keeper_).outcome, RegistrationOutcome::Sent);
  // Stops the test before calls[1] is read if fewer than two calls were recorded.
  ASSERT_GE(calls_.calls.size(), 2u);
  // Register is the second call, after SetRequestSelfState. The commas on both sides make the
  // question match as a whole argument, not as part of another one.
  EXPECT_NE(calls_.calls[1].find("," + FixedQuestions()[1] + ","), std::string::npos) << calls_.calls[1];
}

TEST_F(SubmitRegistrationTest, ARefusedCheckOrAMissingBridgeWritesNothing) {
  RegistrationForm form = ValidForm();
  // Seven bytes, long enough to pass the length check, so the refusal comes from the difference
  // between the passwords.
  form.confirmation = "other12";
  RegistrationResult result = SubmitRegistration(form, ProgramDir(), calls_, keeper_);
  EXPECT_EQ(result.outcome, RegistrationOutcome::Refused);
  EXPECT_TRUE(result.clearPasswords);
  EXPECT_TRUE(calls_.calls.empty());

  // With the bridge not loaded both calls fail, and the message is the one for false. Below, the
  // bridge is loaded and only Register fails, which gives the text for true.
  calls_.loaded = false;
  calls_.refuse = {"SetRequestSelfState", "Register"};
  result = SubmitRegistration(ValidForm(), ProgramDir(), calls_, keeper_);
  EXPECT_EQ(result.outcome, RegistrationOutcome::NotSent);
  EXPECT_EQ(result.message, RequestNotSentText(false));
  calls_.loaded = true;
  calls_.refuse = {"Register"};
  result = SubmitRegistration(ValidForm(), ProgramDir(), calls_, keeper_);
  EXPECT_EQ(result.outcome, RegistrationOutcome::NotSent);
  EXPECT_EQ(result.message, RequestNotSentText(true));

  // Checked once, after all three failed attempts, so a trace left by any of them would show. In
  // the last one SetRequestSelfState was not refused, and still nothing may be stored.
  EXPECT_FALSE(std::filesystem::exists(Draft()));
  EXPECT_FALSE(keeper_.has);
  EXPECT_FALSE(XmlFindElement(testsupport::ReadBytes(dir_ / "config.xml"), "Describe"));
}

}  // namespace
