/*
 * These tests fill in a personal info form, submit it for user 10001 and compare the outcome with
 * what a fake account recorder and a temporary directory hold afterwards. A submission passes its
 * checks first; then the requests for changed items go out, and the profile file and the Describe
 * element of config.xml are written. The recorder lists requests as text in call order, so a test
 * can prove both what was sent and that a refusal sent nothing. Form and recorder last through one
 * test, so later submissions build on earlier ones.
 */
#include "ui/people/core/personal_info_form.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "ui/core/file_helpers.h"
#include "tests/ui/fake_account_calls.h"

namespace {

using namespace uixml;
using uitest::FakeAccountCalls;

class PersonalInfoFormTest : public ::testing::Test {
 protected:
  // The form starts with the same nickname that Submit passes as the current one, so a test that
  // leaves it alone asks for no rename.
  void SetUp() override {
    std::filesystem::create_directories(dir_ / "UserInfo");
    testsupport::WriteBytes(dir_ / "config.xml", "<Configuration>\r\n<UID>10001</UID>\r\n</Configuration>\r\n");
    form_.nickname = "alice";
    form_.profile.email = "alice@vorn.local";
    form_.profile.icon = 7;
    form_.profile.description = GBK("我的站点");
  }
  // Reads form_ as it stands at the call, so a test edits the form and submits again. Requests add
  // up in calls_ across submissions.
  PersonalInfoResult Submit() { return SubmitPersonalInfo(form_, "alice", dir_.path() + "/", UserId{10001}, calls_); }
  std::string Profile() const { return dir_ / "UserInfo/10001.vrx"; }

  testsupport::TempDir dir_;
  FakeAccountCalls calls_;
  PersonalInfoForm form_;
};

TEST_F(PersonalInfoFormTest, AnUnchangedOrEmptiedNicknameSendsNothingAndTheProfileIsWritten) {
  ASSERT_TRUE(Submit().check.accepted);
  EXPECT_TRUE(calls_.calls.empty());
  // An empty nickname means no change here, not an error, so the form is still accepted.
  form_.nickname.clear();
  ASSERT_TRUE(Submit().check.accepted);
  EXPECT_TRUE(calls_.calls.empty());

  EXPECT_EQ(ReadProfile(Profile()), form_.profile);
  const std::string config = ReadTextFileLines(dir_ / "config.xml");
  EXPECT_EQ(XmlGetValue(config, "Describe"), DescribeContent(7, GBK("我的站点")));
}

// The limit counts bytes, not characters: 23 pass and 24 do not. Twelve two-byte GBK characters
// already make 24.
TEST_F(PersonalInfoFormTest, ANicknameOfTwentyThreeBytesGoesOutOneOfTwentyFourIsRefused) {
  form_.nickname = std::string(24, 'n');
  PersonalInfoResult result = Submit();
  EXPECT_FALSE(result.check.accepted);
  EXPECT_EQ(result.check.message, GBK("昵称过长"));
  EXPECT_TRUE(calls_.calls.empty());
  EXPECT_FALSE(std::filesystem::exists(Profile())) << "nothing is written after a refused check";

  form_.nickname = std::string(23, 'n');
  result = Submit();
  EXPECT_TRUE(result.nameSent);
  EXPECT_EQ(calls_.calls, std::vector<std::string>{"ChangeName(" + std::string(23, 'n') + ")"});
}

TEST_F(PersonalInfoFormTest, PasswordChecksNewPasswordFirstAndDifferingTextsAreCleared) {
  form_.changePassword = true;
  EXPECT_EQ(Submit().check.message, GBK("请输入旧密码"));
  form_.oldPassword = "oldpass";
  form_.newPassword = "newpass1";
  // Five bytes, and also different from the new password. The length message wins, so length is
  // checked before the two texts are compared.
  form_.confirmation = "12345";
  EXPECT_EQ(Submit().check.message, GBK("为保证您的帐号安全，本系统密码至少为6位"));
  form_.confirmation = "newpass2";
  const PersonalInfoCheck differ = Submit().check;
  EXPECT_EQ(differ.message, GBK("您输入的两个密码不一样！"));
  EXPECT_TRUE(differ.clearNewPasswords);
  EXPECT_TRUE(calls_.calls.empty());
  form_.confirmation = "newpass1";
  EXPECT_TRUE(Submit().passwordSent);
  // The nickname is unchanged, so the password request stands alone. It carries the new password
  // before the old one.
  EXPECT_EQ(calls_.calls, std::vector<std::string>{"ChangePassword(newpass1,oldpass)"});
}

// A refused question used to leave the password change sent already; a second OK then sent it
// again with the old password that had just been replaced.
TEST_F(PersonalInfoFormTest, EveryCheckRunsBeforeAnythingIsSentSoASecondOkSendsEachRequestOnce) {
  form_.nickname = "alice2";
  form_.changePassword = true;
  form_.oldPassword = "oldpass";
  form_.newPassword = "newpass1";
  form_.confirmation = "newpass1";
  form_.changeQuestion = true;
  form_.questionIndex = kOwnQuestion;
  form_.typedQuestion = GBK("我的猫") + "x";  // seven bytes
  form_.answer = "tom";
  // The question is the last of the three requests, so an empty recorder after its refusal shows
  // that the two valid changes before it were held back too.
  const PersonalInfoResult refused = Submit();
  EXPECT_FALSE(refused.check.accepted);
  EXPECT_EQ(refused.check.message, GBK("密码问题过短！"));
  EXPECT_EQ(refused.check.field, PersonalInfoField::Question);
  EXPECT_TRUE(calls_.calls.empty()) << "neither the nickname nor the password went out";

  form_.typedQuestion = GBK("我的猫") + "xy";  // eight bytes
  const PersonalInfoResult sent = Submit();
  ASSERT_TRUE(sent.check.accepted);
  const std::vector<std::string> expected = {"ChangeName(alice2)", "ChangePassword(newpass1,oldpass)",
                                             "UpdateQuestion(" + GBK("我的猫") + "xy,tom)"};
  EXPECT_EQ(calls_.calls, expected);
}

TEST_F(PersonalInfoFormTest, TheQuestionIsTheChosenOneUnlessTheUserTypedOne) {
  form_.changeQuestion = true;
  // The index counts from zero into FixedQuestions(), and the request carries the text found
  // there, not the number.
  form_.questionIndex = 4;
  EXPECT_EQ(Submit().check.message, GBK("请输入密码答案！"));
  form_.answer = "3";
  ASSERT_TRUE(Submit().questionSent);
  EXPECT_EQ(calls_.calls.back(), "UpdateQuestion(" + FixedQuestions()[4] + ",3)");
}

TEST_F(PersonalInfoFormTest, TextsThatWouldEndAnElementAreRefused) {
  form_.profile.description = "</Statement></Describe></Configuration>";
  const PersonalInfoResult result = Submit();
  EXPECT_FALSE(result.check.accepted);
  EXPECT_EQ(result.check.field, PersonalInfoField::Description);
  // The file is read raw, so an element left behind by a refused description would be found.
  EXPECT_FALSE(XmlFindElement(testsupport::ReadBytes(dir_ / "config.xml"), "Describe"));
}

}  // namespace
