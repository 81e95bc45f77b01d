// Points bookkeeping against the stand-in user server, on a frozen clock: the rate table, the
// "account.txt" lines, the upload with its check word and the renewed key time.

#include <climits>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "common/text_codec.h"
#include "common/text_numbers.h"
#include "platform/clock.h"
#include "tests/service/login_fixture.h"
#include "tests/service/scripted_server.h"

using namespace svcxml;

namespace {

// Scrambles a 32-bit word as its four little-endian bytes, so the result does not depend on the
// host's byte order. The cast on the top byte keeps the shift by 24 out of the sign bit of an int.
uint32_t Scrambled(uint32_t word, const std::string& key) {
  uint8_t b[4] = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word >> 16),
                  static_cast<uint8_t>(word >> 24)};
  ScrambleWithTextKey(b, 4, key);
  return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
}

// Logs in as account 10001, which starts with 120 registered points, on a clock that only Step
// moves. The 300-second wait between uploads therefore passes only when a test asks for it.
class PointsTest : public UserSvrFixture {
 protected:
  void SetUp() override {
    clock.SetScale(0);
    UserSvrFixture::SetUp();
    ASSERT_EQ(LoginAs("10001", "alice-pass"), 0) << console;
  }

  // Splits the log after each LF and keeps the line ends, so tests can compare them too. A last
  // line without LF is returned as it is, and a missing file gives no lines.
  std::vector<std::string> AccountLines() {
    std::string bytes;
    platform::ReadWholeFile(home / "account.txt", bytes);
    std::vector<std::string> lines;
    for (size_t start = 0; start < bytes.size();) {
      const size_t end = bytes.find('\n', start);
      lines.push_back(bytes.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start));
      start = end == std::string::npos ? bytes.size() : end + 1;
    }
    return lines;
  }
  // A change line without its time, which must be the 24-character ctime form and CR LF.
  std::string WithoutTime(const std::string& line) {
    const std::string mark = GBK("时间:");
    const size_t at = line.find(mark);
    // Failures come back as descriptive text instead of a line, so the caller's comparison fails
    // and prints the reason.
    if (at == std::string::npos) return "no time in " + line;
    const std::string time = line.substr(at + mark.size());
    // The day may be padded with a space, as ctime does for days below 10. The whole rest of the
    // line has to match, so nothing may follow the time but CR LF.
    static const std::regex ctime(
        "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 123][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}\r\n");
    if (!std::regex_match(time, ctime)) return "bad time in " + line;
    return line.substr(0, at + mark.size());
  }
  // Builds a change line up to its time mark. Both sums are those before the change, and points is
  // the converted amount without its sign; a change of zero is written as an increase.
  std::string Change(int registered, int unregistered, bool increase, int points, const std::string& reason) {
    return GBK("已登记积点") + std::to_string(registered) + "\t" + GBK("未登记积点量") + std::to_string(unregistered) +
           "\t" + (increase ? GBK("积点增加") : GBK("积点减少")) + std::to_string(points) + "\t" + GBK("原因:") +
           reason + "\t" + GBK("时间:");
  }
  // Builds the upload expected for a sum. Money carries only the magnitude, and the Svr element
  // marks it as earned. The check word is the account number plus the money, plus 1 if earned,
  // scrambled with the key's decimal text: 150 earned gives 10001 + 150 + 1 = 10152, and 170 spent
  // gives 10171.
  std::string ExpectedUpload(uint32_t key, int money, bool earned) {
    const uint32_t check = 10001u + static_cast<uint32_t>(money) + (earned ? 1 : 0);
    return "<Cmd>ChgAccount</Cmd>\n<Card>" + config.GetString("Card") + "</Card>\n<Version>806</Version>\n<Serial>" +
           UIntToString(Scrambled(check, UIntToString(key))) + "</Serial>\n<Money>" + std::to_string(money) +
           "</Money>\n" + (earned ? "<Svr/>\n" : "");
  }
  void Step(int seconds) { clock.Step(seconds * 1000LL); }
};

// Earned points count one and a half times, rounded down, and stop at INT32_MAX. Spent points come
// back as a positive charge at falling rates: in full up to 100, 0.7 up to 400, 0.4 up to 800 and
// 0.1 beyond. So -799 costs 100 + 210 + 399 * 0.4 = 469.6, cut to 469, and -1000 costs 470 + 20 =
// 490.
TEST(PointsConversion, RateTable) {
  const std::vector<std::pair<int32_t, int32_t>> table = {{0, 0},
                                                          {1, 1},
                                                          {2, 3},
                                                          {3, 4},
                                                          {10, 15},
                                                          {-99, 99},
                                                          {-100, 100},
                                                          {-101, 100},
                                                          {-110, 107},
                                                          {-200, 170},
                                                          {-399, 309},
                                                          {-400, 310},
                                                          {-799, 469},
                                                          {-800, 470},
                                                          {-1000, 490},
                                                          {-10000, 1390},
                                                          {INT32_MIN, 214748754},
                                                          {INT32_MAX, INT32_MAX}};
  // INT32_MIN has no positive int32_t counterpart, so its entry also checks that the magnitude is
  // taken without overflow.
  for (size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(MPeer2UserSvr::ConvertPoints(table[i].first), table[i].second) << table[i].first;
  }
}

TEST_F(PointsTest, UploadRoundTripRenewsKeyTimeAndAccount) {
  const uint32_t loginKey = static_cast<uint32_t>(config.GetInt("LastAccountAddTime"));
  ASSERT_EQ(accounts.FindByUid(10001)->keyTime, loginKey);
  const size_t asked = users.Requests().size();

  // The comma expression gives the lambda the value 0, whatever ChgAccount itself returns.
  Captured([&] { return (client->ChgAccount(100, "up", false), 0); });
  ASSERT_EQ(users.Requests().size(), asked + 1) << "the first change uploads at once";
  EXPECT_EQ(LastRequest(), ExpectedUpload(loginKey, 150, true));
  EXPECT_NE(console.find("Money Upload 150"), std::string::npos);
  std::vector<std::string> lines = AccountLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(WithoutTime(lines[0]), Change(120, 0, true, 150, "up"));
  EXPECT_EQ(lines[1], GBK("LOG:登记成功") + "150\r\r\n");
  // The 100 points count as 150 after conversion, and 120 + 150 = 270.
  EXPECT_EQ(config.GetString("CurrentAccount"), "270");
  EXPECT_EQ(identity.GetCard().Points(), 270u);
  EXPECT_EQ(client->UnregisteredSum(), 0);
  const uint32_t nextKey = accounts.FindByUid(10001)->keyTime;
  EXPECT_NE(nextKey, loginKey);
  // The server's account and the local config must agree on the new key, because the next upload's
  // check word is scrambled with it.
  EXPECT_EQ(config.GetString("LastAccountAddTime"), UIntToString(nextKey)) << "unscrambled from LastTime";
  EXPECT_EQ(accounts.FindByUid(10001)->points, 270u);

  // A spending within 300 seconds is only logged; the next due change uploads it as a negative
  // sum, with the key the last upload handed out.
  client->ChgAccount(-200, "down", false);
  EXPECT_EQ(users.Requests().size(), asked + 1);
  // The 200 spent points are charged at 170 by the rate table, and the sum is kept negative until
  // it is uploaded.
  EXPECT_EQ(client->UnregisteredSum(), -170);
  // Stops one second short of the limit; the single second added below makes the upload due at
  // exactly 300.
  Step(299);
  // A change of zero still acts while a sum is pending: it logs its reason and uploads once the
  // sum is due.
  client->ChgAccount(0, GBK("自动更新"), false);
  EXPECT_EQ(users.Requests().size(), asked + 1);
  Step(1);
  Captured([&] { return (client->ChgAccount(0, GBK("自动更新"), false), 0); });
  EXPECT_EQ(LastRequest(), ExpectedUpload(nextKey, 170, false));
  lines = AccountLines();
  // Two lines from the first upload, the spending, the two automatic updates and the upload's
  // result make six.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(WithoutTime(lines[2]), Change(270, 0, false, 170, "down"));
  EXPECT_EQ(WithoutTime(lines[3]), Change(270, -170, true, 0, GBK("自动更新")));
  EXPECT_EQ(lines[5], GBK("LOG:登记成功") + "-170\r\r\n");
  // The negative sum is taken off the registered total: 270 - 170 = 100.
  EXPECT_EQ(config.GetString("CurrentAccount"), "100");
}

TEST_F(PointsTest, RefusedUploadLogsInAgainAndTheSameSumGoesWithTheRenewedKey) {
  config.SetString("LastAccountAddTime", "1");  // not the key the server handed out
  const int logins = users.LoginRequests();
  Captured([&] { return (client->ChgAccount(10, "r", false), 0); });
  // The refusal itself triggers one new login, which stores the server's current key in place of
  // the wrong one.
  EXPECT_EQ(users.LoginRequests(), logins + 1);
  std::vector<std::string> lines = AccountLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], GBK("LOG:登记失败") + "15  " + GBK("原因:") + GBK("积点校验错误") + "\r\r\n");
  // The 10 points became 15, and a refused upload must leave them pending or they would be lost.
  EXPECT_EQ(client->UnregisteredSum(), 15);
  const uint32_t renewed = accounts.FindByUid(10001)->keyTime;
  EXPECT_EQ(config.GetString("LastAccountAddTime"), UIntToString(renewed));

  Step(300);
  // No new points are added, so the request must repeat the same 15, now scrambled with the
  // renewed key.
  Captured([&] { return (client->ChgAccount(0, "", false), 0); });
  EXPECT_EQ(LastRequest(), ExpectedUpload(renewed, 15, true));
  EXPECT_EQ(client->UnregisteredSum(), 0);
  EXPECT_EQ(config.GetString("CurrentAccount"), "135");
  // The three lines are the first change, its refusal and the later success; results are logged
  // even when the change has no reason.
  EXPECT_EQ(AccountLines().size(), 3u) << "an empty reason writes no change line";
}

TEST_F(PointsTest, NothingHappensForZeroAndEmptyReasonsWriteNoLine) {
  const size_t asked = users.Requests().size();
  // With nothing pending, a zero change returns without a log line or a request, even though it
  // has a reason.
  client->ChgAccount(0, "x", false);
  EXPECT_FALSE(platform::FileExists(home / "account.txt"));
  EXPECT_EQ(users.Requests().size(), asked);

  // Pointing the client at a port where it gets no connection leaves the sum unregistered, and no
  // result line is written either.
  config.SetInt("UserSvrPort", 1);
  Captured([&] { return (client->ChgAccount(-50, "", false), 0); });
  EXPECT_NE(console.find(GBK("无法连接用户服务器!")), std::string::npos);
  EXPECT_FALSE(platform::FileExists(home / "account.txt"));
  EXPECT_EQ(client->UnregisteredSum(), -50);

  client->ChgAccount(10, "a", false);
  client->ChgAccount(-15, "b", false);
  const std::vector<std::string> lines = AccountLines();
  ASSERT_EQ(lines.size(), 2u);
  // The logged sums show the running total before each change: -50 + 15 = -35, then -35 - 15 =
  // -50.
  EXPECT_EQ(WithoutTime(lines[0]), Change(120, -50, true, 15, "a"));
  EXPECT_EQ(WithoutTime(lines[1]), Change(120, -35, false, 15, "b"));
  EXPECT_EQ(client->UnregisteredSum(), -50);
}

TEST_F(PointsTest, UnregisteredSumSurvivesARestartAndStaysWithinWhatMoneyCarries) {
  config.SetInt("UserSvrPort", 1);
  Captured([&] { return (client->ChgAccount(20, "", false), 0); });
  EXPECT_EQ(config.GetInt(MPeer2UserSvr::kPendingPointsKey), 30);
  // A second client over the same config stands for a restart; the sum can only come from the
  // stored setting.
  client = std::make_unique<MPeer2UserSvr>(config, admin, identity, directory, codec, clock);
  EXPECT_EQ(client->UnregisteredSum(), 30) << "read back at start";

  // Starts at the lowest sum allowed. Its magnitude, 2147483647, still fits a signed 32-bit Money,
  // which that of INT32_MIN would not.
  config.SetInt(MPeer2UserSvr::kPendingPointsKey, -INT32_MAX);
  client = std::make_unique<MPeer2UserSvr>(config, admin, identity, directory, codec, clock);
  ScriptedServer server;
  ASSERT_TRUE(server.Start(0));
  config.SetInt("UserSvrPort", server.Port());
  // This charge would push the sum far below the limit, so it has to be clamped before it is
  // stored and sent.
  Captured([&] { return (client->ChgAccount(INT32_MIN, "", true), 0); });
  EXPECT_EQ(client->UnregisteredSum(), -INT32_MAX);
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(XmlGetValue(server.Requests()[0], "Money"), "2147483647");
  EXPECT_FALSE(XmlFindElement(server.Requests()[0], "Svr"));
  EXPECT_EQ(client->UnregisteredSum(), -INT32_MAX) << "no answer: the sum stays";
}

// Points earned as one account and not yet registered stay with it when the service takes another
// account: they are registered with its card before the switch, or, when the user server cannot
// take them then, kept aside for it until it logs in again; the new account starts from its own.
TEST_F(PointsTest, PointsStayWithTheAccountThatEarnedThem) {
  auto points = [&](uint32_t uid) { return accounts.FindByUid(uid)->points; };
  Captured([&] { return (client->ChgAccount(10, "first", false), 0); });  // registered at once
  ASSERT_EQ(points(10001), 135u);
  client->QueueChgAccount(20, "served");  // 30 points, not due for registration yet
  // The clock has not moved since the last upload, so this booking does not wait for the 300
  // seconds: 135 + 30 = 165.
  Captured([&] { return (client->BookPointsBeforeSwitch(), 0); });
  EXPECT_EQ(points(10001), 165u) << "registered with alice's card before the switch";
  EXPECT_EQ(client->UnregisteredSum(), 0);

  ASSERT_EQ(LoginAs("10002", "bob-pass"), 0) << console;
  client->ChgAccount(4, "bob's", false);
  // Bob's 4 points become 6 and stay pending, since no time has passed on the frozen clock since
  // the last upload.
  EXPECT_EQ(client->UnregisteredSum(), 6);
  EXPECT_EQ(client->SumOwner(), 10002u);
  EXPECT_EQ(points(10001), 165u);

  // The user server is out of reach at the next switch: bob's points wait for bob.
  config.SetInt("UserSvrPort", 1);
  Captured([&] { return (client->BookPointsBeforeSwitch(), 0); });
  // A failed booking keeps the sum, which can then be set aside under its owner instead of going
  // to the next account.
  EXPECT_EQ(client->UnregisteredSum(), 6);
  config.SetInt("UserSvrPort", users.Port());
  ASSERT_EQ(LoginAs("10001", "alice-pass"), 0) << console;
  // Makes alice's next change due, so it would carry bob's 6 points along if they were still in
  // the shared sum.
  Step(300);
  Captured([&] { return (client->ChgAccount(2, "alice's", false), 0); });
  EXPECT_EQ(points(10001), 168u) << "alice's own 3, none of bob's";
  EXPECT_EQ(points(10002), 40u);
  // The entry pairs the account number with its unregistered sum, so the points can find their
  // owner later.
  EXPECT_EQ(config.GetString(MPeer2UserSvr::kSetAsideKey), "10002:6");

  // Kept across a restart, and registered for bob once bob is logged in again.
  client = std::make_unique<MPeer2UserSvr>(config, admin, identity, directory, codec, clock);
  ASSERT_EQ(LoginAs("10002", "bob-pass"), 0) << console;
  // A zero change is enough to bring the set-aside sum back for its owner and upload it: 40 + 6 =
  // 46.
  Captured([&] { return (client->ChgAccount(0, "", true), 0); });
  EXPECT_EQ(points(10002), 46u);
  EXPECT_EQ(points(10001), 168u);
  // The entry must go once its points are registered, or they would be counted again at a later
  // login.
  EXPECT_EQ(config.GetString(MPeer2UserSvr::kSetAsideKey), "");
  EXPECT_EQ(client->UnregisteredSum(), 0);
}

// "CurrentAccount" is stored as unsigned decimal text like every number of config.xml; a
// negative total from the server reads back as the same 32-bit pattern.
TEST_F(PointsTest, NegativeTotalIsStoredAsItsUnsignedText) {
  ScriptedServer server;
  ASSERT_TRUE(server.Start(0));
  server.SetAnswer("<LastTime>1</LastTime>\n<Account>-5</Account>\n");
  config.SetInt("UserSvrPort", server.Port());
  Captured([&] { return (client->ChgAccount(-10, "down", true), 0); });
  ASSERT_EQ(server.Requests().size(), 1u);
  // The 32-bit pattern of -5 read as unsigned is 4294967296 - 5 = 4294967291; GetInt turns it back
  // into -5, while the card shows the unsigned value.
  EXPECT_EQ(config.GetString("CurrentAccount"), "4294967291");
  EXPECT_EQ(config.GetInt("CurrentAccount"), -5);
  EXPECT_EQ(identity.GetCard().Points(), 4294967291u);
}

}  // namespace
