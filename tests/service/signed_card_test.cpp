// The log-in card and ticket: layout, Base64 form, scrambling and signing.

#include <string>

#include <gtest/gtest.h>

#include "common/keys.h"
#include "platform/clock.h"
#include "service/messages/signed_card.h"
#include "tests/support/card_text.h"

namespace {

// alice, uid 1234, a@b.c, 192.168.1.20:8801, level 3, 500 points, expiry 1200000000, check 0.
const std::string kCard =
    "YWxpY2UAAAAAAAAAAAAAAAAAAAAAAAAA0gQAAGFAYi5jAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAFAGowGEi"
    "AwD0AQAAAIyGRwAAAAA=";
const std::string kTicket = "YWxpY2UAAAAAAAAAAAAAAAAAAAAAAAAA0gQAABQBqMBhIgMAAIyGRwAAAAA=";

// Builds the card that kCard holds in Base64. The check is not set, so the card counts as unsigned
// until a test signs it.
SignedCard SampleCard() {
  SignedCard card;
  card.SetNickname("alice");
  card.SetUserId(1234);
  card.SetEmail("a@b.c");
  // The address is in host order with its first part in the top byte: C0 is 192, A8 is 168, 01 is
  // 1 and 14 is 20.
  card.SetIp(0xC0A80114);
  card.SetPort(8801);
  card.SetLevel(3);
  card.SetPoints(500);
  card.SetExpiry(1200000000);
  return card;
}

class SignedCardTest : public testing::Test {
 protected:
  // At scale 0 the clock stands still, so two readings in one test give the same second and expiry
  // times can be compared exactly.
  void SetUp() override { clock_.SetScale(0); }
  // The signer's time, frozen but for the steps a test makes.
  platform::Clock clock_;
};

TEST_F(SignedCardTest, FieldsLieAtTheirOffsetsInTheBase64Form) {
  EXPECT_EQ(SampleCard().ToBase64(), kCard);
  SignedCard card;
  // FromBase64 returns 0 on success and 1 on refusal, so it must not be read as a boolean.
  ASSERT_EQ(card.FromBase64(kCard), 0);
  EXPECT_EQ(card.Nickname(), "alice");
  EXPECT_EQ(card.UserId(), 1234u);
  EXPECT_EQ(card.Email(), "a@b.c");
  EXPECT_EQ(card.Ip(), 0xC0A80114u);
  EXPECT_EQ(card.Port(), 8801);
  EXPECT_EQ(card.Level(), 3);
  EXPECT_EQ(card.Points(), 500u);
  EXPECT_EQ(card.Expiry(), 1200000000u);
  EXPECT_EQ(card.ToBase64(), kCard);

  CardTicket ticket;
  ticket.CopyFromCard(card);
  EXPECT_EQ(ticket.ToBase64(), kTicket);
  // 60 letters, the last of them a pad, hold 44 bytes.
  EXPECT_EQ(ticket.ToBase64().size(), 60u);
}

TEST_F(SignedCardTest, ClearedCardIs235LettersAAndOnePad) {
  SignedCard card = SampleCard();
  card.Clear();
  // 176 zero bytes are 58 groups of three and two bytes left over, which makes 59 groups of four
  // letters: 236 in all, the last one a pad.
  EXPECT_EQ(card.ToBase64(), std::string(235, 'A') + "=");
  EXPECT_FALSE(card.IsValid());
}

TEST_F(SignedCardTest, OnlyTextsOf176BytesReplaceTheCard) {
  SignedCard card = SampleCard();
  const SignedCard::Bytes before = card.GetBytes();
  const std::string other = std::string(235, 'B') + "=";
  // In turn: 174 bytes, a group too many behind the pad, 175 bytes, a missing pad and no text at
  // all. Each must be refused without touching the card.
  for (const std::string& text :
       {other.substr(0, 232), other + "BBBB", other.substr(0, 234) + "==", other.substr(0, 235), std::string()}) {
    EXPECT_EQ(card.FromBase64(text), 1) << text.size();
    EXPECT_EQ(card.GetBytes(), before);
  }
  // Signed first, so that the loss of validity after the successful decode below can be seen.
  card.Sign(testsupport::DefaultCardCheck(), clock_.WallSeconds());
  ASSERT_TRUE(card.IsValid());
  EXPECT_EQ(card.FromBase64(other), 0);
  EXPECT_FALSE(card.IsValid()) << "a decoded card counts as unsigned";
  EXPECT_NE(card.GetBytes(), before);
}

TEST_F(SignedCardTest, LongTextsAreCutToLeaveTheirZeroByte) {
  SignedCard card;
  card.SetNickname(std::string(30, 'n'));
  card.SetUserId(7);
  // 23 letters and the closing zero byte fill 24 bytes; the other seven letters are dropped.
  EXPECT_EQ(card.Nickname(), std::string(23, 'n'));
  EXPECT_EQ(card.UserId(), 7u);
}

TEST_F(SignedCardTest, ScramblingTwiceRestoresTheCard) {
  SignedCard card = SampleCard();
  const SignedCard::Bytes plain = card.GetBytes();
  // The call changes the card itself and also returns the new bytes. Scrambling is its own
  // inverse, so the same key takes it back.
  const SignedCard::Bytes scrambled = card.FromScrambledText("secret");
  EXPECT_NE(scrambled, plain);
  EXPECT_EQ(card.GetBytes(), scrambled);
  EXPECT_EQ(card.FromScrambledText("secret"), plain);
  card.FromScrambledText("secret");
  // The card was scrambled with "secret" just before, and another key must not undo that.
  EXPECT_NE(card.FromScrambledText("other"), plain);
}

TEST_F(SignedCardTest, SignSetsExpiryFromTheClockAndAVerifiableCheck) {
  const time_t now = clock_.WallSeconds();
  SignedCard card = SampleCard();
  EXPECT_FALSE(card.HasValidCheck(testsupport::DefaultCardCheck()));
  const SignedCard::Bytes first = card.Sign(testsupport::DefaultCardCheck(), clock_.WallSeconds());
  // Signing replaces the sample's expiry with the given time plus 360000 seconds, which is 100
  // hours.
  EXPECT_EQ(card.Expiry(), static_cast<uint32_t>(now) + 360000u);
  EXPECT_TRUE(card.IsValid());
  EXPECT_TRUE(card.HasValidCheck(testsupport::DefaultCardCheck()));
  EXPECT_EQ(card.Sign(testsupport::DefaultCardCheck(), clock_.WallSeconds()), first)
      << "signing twice within a second gives the same check";

  // Step counts in milliseconds: 5000 moves the expiry on by 5 seconds.
  clock_.Step(5000);
  card.Sign(testsupport::DefaultCardCheck(), clock_.WallSeconds());
  EXPECT_EQ(card.Expiry(), static_cast<uint32_t>(now) + 5u + 360000u);

  // The copy takes the check along, so changing a single point makes the check disagree with the
  // fields.
  SignedCard tampered = card;
  tampered.SetPoints(501);
  EXPECT_FALSE(tampered.HasValidCheck(testsupport::DefaultCardCheck()));
}

// Signer and verifier agree only when both hold the same card-check text.
TEST_F(SignedCardTest, TheCheckFollowsTheCheckTextItWasMadeWith) {
  const CardCheck other("another check text");
  SignedCard card = SampleCard();
  card.Sign(testsupport::DefaultCardCheck(), clock_.WallSeconds());
  // A check object built anew from the same text must accept the card: only the text matters, not
  // the object that signed.
  EXPECT_TRUE(card.HasValidCheck(CardCheck(DefaultKeys().cardCheck)));
  EXPECT_FALSE(card.HasValidCheck(other));
  card.Sign(other, clock_.WallSeconds());
  EXPECT_TRUE(card.HasValidCheck(other));
  EXPECT_FALSE(card.HasValidCheck(testsupport::DefaultCardCheck()));
}

TEST_F(SignedCardTest, TicketSignKeepsTheCopiedExpiry) {
  SignedCard card = SampleCard();
  card.Sign(testsupport::DefaultCardCheck(), clock_.WallSeconds());
  CardTicket ticket;
  ticket.CopyFromCard(card);
  // Copying takes the card's fields but not its signed state; the ticket needs a signature of its
  // own.
  EXPECT_FALSE(ticket.IsValid());
  // The clock moves on 10 seconds, so an expiry taken afresh from it would differ from the card's.
  // The ticket's Sign takes no time for this reason.
  clock_.Step(10000);
  ticket.Sign(testsupport::DefaultCardCheck());
  EXPECT_EQ(ticket.Expiry(), card.Expiry());
  EXPECT_TRUE(ticket.IsValid());
  EXPECT_TRUE(ticket.HasValidCheck(testsupport::DefaultCardCheck()));
  EXPECT_EQ(ticket.UserId(), 1234u);
  EXPECT_EQ(ticket.Ip(), 0xC0A80114u);

  CardTicket received;
  ASSERT_EQ(received.FromBase64(ticket.ToBase64()), 0);
  EXPECT_TRUE(received.HasValidCheck(testsupport::DefaultCardCheck())) << "a verifier recomputes the same check";
  EXPECT_EQ(received.GetBytes(), ticket.GetBytes());
}

}  // namespace
