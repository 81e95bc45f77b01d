// The user and seed server stand-ins refuse what a real server would: requests without their
// owner's card, recovery without the right answer, bad registrations and bad points uploads.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "common/text_codec.h"
#include "devnet/account_book.h"
#include "devnet/seed_server.h"
#include "devnet/user_server.h"
#include "platform/clock.h"
#include "tests/support/card_text.h"
#include "tests/support/default_keys.h"

using namespace svcxml;

namespace {

using testsupport::CardOf;

// Changes one character and keeps the length. Choosing between A and B makes sure that the result
// differs whatever stood there; the card must have more than ten characters.
std::string Tampered(std::string card) {
  card[10] = card[10] == 'A' ? 'B' : 'A';
  return card;
}

// Runs a user server over the default accounts without any network: a test passes the request text
// in and looks at the answer, the accounts and the collected log.
class AccountStandInTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const DevnetAccount& account : AccountBook::Defaults()) accounts.Add(account);
  }
  // The command name is taken from the request itself, so the two cannot disagree. The summaries
  // are kept so that a test can search them for things that must not be logged.
  std::string Ask(const std::string& request) {
    std::string summary;
    const std::string answer = users.AnswerAccountCommand(XmlGetValue(request, "Cmd"), request, summary);
    log += summary + "\n";
    return answer;
  }
  // Members are constructed in the order of their declaration, and users is built from clock and
  // accounts, so it has to come after both.
  platform::Clock clock;  // the stand-ins' time
  AccountBook accounts;
  UserServer users{accounts, clock};
  std::string log;
};

TEST_F(AccountStandInTest, Refusals) {
  // A valid card, so that the requests using it are refused for what else they contain and not for
  // the card.
  const std::string alice = XmlMakeElement("Card", CardOf(10001));
  struct Case {
    const char* name;
    std::string request;
  };
  const std::vector<Case> cases = {
      {"name change without a card", "<Cmd>ChgName</Cmd>\n<NewName>x</NewName>\n"},
      {"name change with a tampered card",
       "<Cmd>ChgName</Cmd>\n<Card>" + Tampered(CardOf(10001)) + "</Card>\n<NewName>x</NewName>\n"},
      {"card of an unknown user", "<Cmd>UpdateQA</Cmd>\n<Card>" + CardOf(999) + "</Card>\n<Q>q</Q>\n<A>a</A>\n"},
      {"nickname too long", "<Cmd>ChgName</Cmd>\n" + alice + "<NewName>" + std::string(24, 'n') + "</NewName>\n"},
      {"password change with a wrong old password", "<Cmd>ChgPwd</Cmd>\n" + alice + "<NewPwd>" +
                                                        testsupport::DefaultCodec().Encode("n") +
                                                        "</NewPwd>\n<OldPwd>bob-pass</OldPwd>\n"},
      {"recovery without a question set", "<Cmd>GetPassword</Cmd>\n<UID>10001</UID>\n<Answer/>\n"},
      {"finding nobody in particular", "<Cmd>FindUser</Cmd>\n"},
      {"registration without a password", "<Cmd>Register</Cmd>\n<Name>z</Name>\n<Pwd/>\n<EmailAddr>z@x</EmailAddr>\n"},
      {"registration of a taken address", "<Cmd>Register</Cmd>\n<Name>z</Name>\n<Pwd>" +
                                              testsupport::DefaultCodec().Encode("p") +
                                              "</Pwd>\n<EmailAddr>ALICE@vorn.test</EmailAddr>\n"},
      {"points with a bad amount", "<Cmd>ChgAccount</Cmd>\n" + alice + "<Serial>1</Serial>\n<Money>-5</Money>\n"},
      {"points with a wrong check word", "<Cmd>ChgAccount</Cmd>\n" + alice + "<Serial>1</Serial>\n<Money>5</Money>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An "Err" element is all that is asked for; its text is left open.
    EXPECT_TRUE(XmlFindElement(Ask(c.request), "Err"));
  }
  // Read after all the requests: a refusal must leave no partial change behind. The name, password
  // and points are those the account started with, and neither failed registration has added a
  // fourth account.
  const DevnetAccount after = *accounts.FindByUid(10001);
  EXPECT_EQ(after.nickname, "alice");
  EXPECT_EQ(after.password, "alice-pass");
  EXPECT_EQ(after.points, 120u);
  EXPECT_EQ(accounts.All().size(), 3u);
  EXPECT_EQ(log.find("alice-pass"), std::string::npos);
}

// The users found by id, nickname or e-mail address, each an "Item" of the answer with his id,
// nickname and level: the service hands the whole answer on and the program lists its "Item"
// children.
TEST_F(AccountStandInTest, FindUserAnswersEachUserFoundAsAnItem) {
  // Three ways to name the same user. The address is in capitals on purpose, as its case must not
  // matter.
  for (const char* criterion : {"<UID>10002</UID>", "<Name>bob</Name>", "<EmailAddr>BOB@vorn.test</EmailAddr>"}) {
    SCOPED_TRACE(criterion);
    const std::string answer = Ask(std::string("<Cmd>FindUser</Cmd>\n") + criterion + "\n");
    std::vector<std::string> items;
    std::string tag, value;
    // XmlSplitChildren moves the position on with each child and returns false when there are no
    // more, which is why the loop has no step of its own.
    for (size_t at = 0; uixml::XmlSplitChildren(answer, tag, value, at);) {
      if (tag == "Item") items.push_back(value);
    }
    ASSERT_EQ(items.size(), 1u) << answer;
    EXPECT_EQ(XmlGetValue(items[0], "UID"), "10002");
    EXPECT_EQ(XmlGetValue(items[0], "Name"), "bob");
    // Compared with the book instead of a fixed number, so the test survives a change of the
    // default level.
    EXPECT_EQ(XmlGetValue(items[0], "Level"), std::to_string(accounts.FindByUid(10002)->level));
  }
}

TEST_F(AccountStandInTest, SeedServerChecksTheCardAgainstPublishUidAndTheAdministrators) {
  SeedServer seeds{accounts, clock};
  seeds.AddAdministrator(10003);
  std::string summary;
  const std::string newSeed = "<FileName>f</FileName>\n<MD5>m</MD5>\n";
  // The claimed id and the card are separate arguments, so that a request can carry the card of
  // one user and the id of another.
  auto ask = [&](uint32_t claimed, const std::string& card, const std::string& cmd, const std::string& rest) {
    return seeds.Answer("<Cmd>" + cmd + "</Cmd>\n<PublishUID>" + std::to_string(claimed) + "</PublishUID>\n<Card>" +
                            card + "</Card>\n" + rest,
                        summary);
  };
  EXPECT_TRUE(XmlFindElement(ask(10002, CardOf(10002), "NewSeed", newSeed), "Err")) << "not an administrator";
  EXPECT_TRUE(XmlFindElement(ask(10003, CardOf(10002), "NewSeed", newSeed), "Err")) << "someone else's id";
  EXPECT_TRUE(XmlFindElement(ask(10003, Tampered(CardOf(10003)), "NewSeed", newSeed), "Err")) << "tampered card";
  // The first request with a matching card and an administrator's id. It gets number 1, so the
  // three refused ones before it have not used up a number.
  EXPECT_EQ(XmlGetValue(ask(10003, CardOf(10003), "NewSeed", newSeed), "SeedNum"), "1");
  EXPECT_TRUE(XmlFindElement(ask(10002, CardOf(10002), "MoveHot", "<SeedNum>1</SeedNum>\n"), "Err"));
  // Adding an address to a seed needs a valid card but no administrator. The request gives no seed
  // number, only the same file name and MD5 as the seed made above.
  EXPECT_FALSE(XmlFindElement(ask(10002, CardOf(10002), "AddURL", newSeed + "<URL>vorn://10002/f</URL>\n"), "Err"));
  // The refused MoveHot must not have marked the seed.
  EXPECT_FALSE(seeds.Seeds()[0].hot);
  EXPECT_EQ(seeds.Seeds()[0].urls, std::vector<std::string>{"vorn://10002/f"});
}

}  // namespace
