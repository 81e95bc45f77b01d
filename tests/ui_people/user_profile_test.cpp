/*
 * Checks the text formats that user data is kept in: a profile or a registration draft is filled
 * in, turned into tagged text, compared with literal tags or values and parsed back to an equal
 * struct. The two formats share tags, so a draft's text also goes through the profile parser.
 * Other tests cover the option lists whose indexes these files store, the self description inside
 * config.xml, and the check for text that would damage a tagged file. Tests that touch files work
 * in a temporary directory of their own.
 */
#include "ui/people/core/user_profile.h"

#include <string>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "ui/core/file_helpers.h"

namespace {

using namespace uixml;

TEST(UserProfileTest, TheListsHoldTheirEntriesInOrder) {
  // The test stops here on a wrong size, since indexing a shorter list below would read past its
  // end.
  ASSERT_EQ(ProvinceNames().size(), 35u);
  EXPECT_EQ(ProvinceNames()[0], GBK("北京"));
  // The same name stands at 5 and at 16, so a search by name cannot tell the two entries apart.
  // Profiles store the index, and dropping the duplicate would shift every entry after it.
  EXPECT_EQ(ProvinceNames()[5], GBK("江苏"));
  EXPECT_EQ(ProvinceNames()[16], GBK("江苏"));
  EXPECT_EQ(ProvinceNames()[34], GBK("国外"));
  ASSERT_EQ(FixedQuestions().size(), 5u);
  EXPECT_EQ(FixedQuestions()[3], GBK("我的身高(cm)乘以体重(kg)，结果是多少？"));
  EXPECT_EQ(SexNames(), (std::vector<std::string>{GBK("男"), GBK("女")}));
}

TEST(UserProfileTest, AQuestionIsItsFixedEntryOrTheUsersOwn) {
  EXPECT_EQ(QuestionIndexOf(FixedQuestions()[0]), 0);
  EXPECT_EQ(QuestionIndexOf(FixedQuestions()[4]), 4);
  // Text that matches no fixed entry counts as the user's own, and so does an empty question.
  EXPECT_EQ(QuestionIndexOf(GBK("我的猫叫什么名字？")), kOwnQuestion);
  EXPECT_EQ(QuestionIndexOf(""), kOwnQuestion);
}

TEST(UserProfileTest, AProfileRoundTripsThroughItsFileInTheFileOrder) {
  testsupport::TempDir dir;
  UserProfile profile;
  profile.email = "alice@vorn.local";
  profile.age = "28";
  profile.sex = 1;
  // 84 and 34 are the highest icon and province that survive reading; the range test below shows
  // 85 and 35 coming back as 0.
  profile.icon = 84;
  profile.province = 34;
  profile.city = GBK("杭州");
  // The line break is a bare \n in memory but \r\n in the file, so reading has to turn it back for
  // the round trip to match.
  profile.description = GBK("第一行") + "\n" + GBK("第二行");
  const std::string path = ProfilePath(dir.path() + "/", UserId{10001});
  EXPECT_EQ(path, dir.path() + "/UserInfo/10001.vrx");
  std::filesystem::create_directories(dir / "UserInfo");
  ASSERT_TRUE(WriteProfile(path, profile));
  EXPECT_EQ(ReadProfile(path), profile);
  // The round trip alone would not notice a changed tag order or line end, so the raw bytes are
  // compared too.
  EXPECT_EQ(testsupport::ReadBytes(path),
            "<EMAIL>alice@vorn.local</EMAIL>\r\n<AGE>28</AGE>\r\n<SEX>1</SEX>\r\n<ICON>84</ICON>\r\n"
            "<PROVINCE>34</PROVINCE>\r\n<CITY>" +
                GBK("杭州") + "</CITY>\r\n<DESCRIPTION>" + GBK("第一行") + "\r\n" + GBK("第二行") +
                "</DESCRIPTION>\r\n");
}

TEST(UserProfileTest, ValuesOutOfRangeReadAsZeroAndAMissingFileAsEmpty) {
  struct Row {
    std::string sex, icon, province;
    int wantSex, wantIcon, wantProvince;
  };
  // Each row feeds three texts and gives the numbers expected back. Sex accepts 0 to 1, icon 0 to
  // 84 and province 0 to 34; anything outside becomes 0 and is not clamped to the nearest limit.
  // Text without a number also gives 0, while "7abc" keeps its leading 7.
  const Row rows[] = {
      {"1", "84", "34", 1, 84, 34}, {"2", "85", "35", 0, 0, 0}, {"-1", "-1", "-1", 0, 0, 0},
      {"x", "", "7abc", 0, 0, 7},   {"0", "0", "0", 0, 0, 0},
  };
  for (const Row& row : rows) {
    const UserProfile profile = ParseProfile(XmlMakeElement("SEX", row.sex) + XmlMakeElement("ICON", row.icon) +
                                             XmlMakeElement("PROVINCE", row.province));
    EXPECT_EQ(profile.sex, row.wantSex) << row.sex;
    EXPECT_EQ(profile.icon, row.wantIcon) << row.icon;
    EXPECT_EQ(profile.province, row.wantProvince) << row.province;
  }
  testsupport::TempDir dir;
  EXPECT_EQ(ReadProfile(dir / "missing.vrx"), UserProfile{});
}

TEST(UserProfileTest, ARegistrationDraftKeepsATypedQuestionForTheNextTry) {
  RegistrationDraft draft;
  draft.nickname = GBK("新用户");
  draft.email = "new@vorn.local";
  draft.icon = 12;
  draft.age = "30";
  draft.sex = 1;
  draft.province = 6;
  draft.city = GBK("宁波");
  draft.question = kOwnQuestion;
  draft.ownQuestion = GBK("我家的猫叫什么？");
  draft.description = GBK("喜欢分享");
  const std::string text = RegistrationDraftText(draft);
  EXPECT_EQ(XmlGetValue(text, "QUESTION"), "-1");
  EXPECT_EQ(ParseRegistrationDraft(text), draft);
  // The draft is also the new user's profile file.
  const UserProfile profile = ParseProfile(text);
  EXPECT_EQ(profile.email, draft.email);
  EXPECT_EQ(profile.icon, 12);
  EXPECT_EQ(profile.description, draft.description);

  // A fixed question stores its index alone.
  draft.question = 2;
  // The text has no MYQUESTION element to restore an own question from, so the draft must hold
  // none if it is to equal its parsed copy.
  draft.ownQuestion.clear();
  EXPECT_FALSE(XmlFindElement(RegistrationDraftText(draft), "MYQUESTION"));
  EXPECT_EQ(ParseRegistrationDraft(RegistrationDraftText(draft)), draft);
  // With five fixed questions the last index is 4, so 5 is the first bad one. It falls back to
  // question 0, not to kOwnQuestion.
  EXPECT_EQ(ParseRegistrationDraft(XmlMakeElement("QUESTION", "5")).question, 0);
}

TEST(UserProfileTest, TheSelfDescriptionGoesIntoConfigXmlAndOnlyWhereItHasItsRoot) {
  testsupport::TempDir dir;
  const std::string programDir = dir.path() + "/";
  EXPECT_FALSE(WriteDescribe(programDir, 3, "x")) << "no config.xml";
  testsupport::WriteBytes(dir / "config.xml", "<Configuration>\r\n<UID>1</UID>\r\n</Configuration>\r\n");
  EXPECT_FALSE(HasDescribe(programDir));
  ASSERT_TRUE(WriteDescribe(programDir, 3, GBK("你好")));
  EXPECT_TRUE(HasDescribe(programDir));
  const std::string config = ReadTextFileLines(dir / "config.xml");
  EXPECT_EQ(XmlGetValue(config, "Describe"), DescribeContent(3, GBK("你好")));
  EXPECT_EQ(DescribeContent(3, GBK("你好")), "<FaceImage>3</FaceImage>\n<Statement>" + GBK("你好") + "</Statement>\n");
  // The element that was there before must survive the insertion of Describe.
  EXPECT_EQ(XmlGetValue(config, "UID"), "1");
}

TEST(UserProfileTest, AngleBracketsWouldBreakTheFiles) {
  EXPECT_TRUE(BreaksTaggedFile("</Configuration>"));
  EXPECT_TRUE(BreaksTaggedFile("a>b"));
  // GBK trail bytes start at 0x40, above both brackets (0x3C and 0x3E), so half a Chinese
  // character cannot pass for one.
  EXPECT_FALSE(BreaksTaggedFile(GBK("普通的文字") + " (1+1=2)"));
}

}  // namespace
