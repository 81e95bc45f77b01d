// The answers the desktop program waits for: the table alone (who was asked what, how long, the busy
// answer, the bounded table, one console line a minute), and the node over it: listings and digests
// that answer no request of the program never reach it, straight or relayed, however many come;
// those that do reach it, at most the limit's number a window from one sender.

#include <gtest/gtest.h>

#include <string>

#include "common/answer_words.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "platform/clock.h"
#include "service/node/expected_answers.h"
#include "service/node/peer_handlers.h"
#include "service/node/peer_message_limit.h"
#include "tests/service/peer_dispatch_fixture.h"
#include "tests/support/log_capture.h"

using namespace svcxml;
using namespace nodetest;

namespace {

using Kind = ExpectedAnswers::Kind;

std::string Busy(uint32_t sid) { return UIntToString(sid | answerword::kListingBusySidBit); }

class ExpectedAnswersTest : public ::testing::Test {
 protected:
  void SetUp() override { clock.SetScale(0); }
  platform::Clock clock;
  ExpectedAnswers expected{clock};
};

TEST_F(ExpectedAnswersTest, OnlyTheUserAskedTheKindAskedAndTheSidAskedAnswer) {
  expected.Expect(2002, Kind::Listing, "21");
  expected.Expect(2002, Kind::Digest, "22");
  struct Case {
    uint32_t peer;
    Kind kind;
    std::string sid;
    bool admitted;
  };
  const Case cases[] = {
      {2002, Kind::Listing, "21", true},  {2002, Kind::Listing, Busy(21), true},  // the peer is too busy to list it now
      {2002, Kind::Digest, "22", true},   {2002, Kind::Digest, Busy(22), false},  // only a listing has a busy answer
      {2003, Kind::Listing, "21", false}, {2002, Kind::Digest, "21", false},     {2002, Kind::Listing, "22", false},
      {2002, Kind::Listing, "", false},   {2002, Kind::Listing, "021", false},   {2002, Kind::Listing, Busy(23), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.peer) + (c.kind == Kind::Listing ? " listing " : " digest ") + c.sid);
    EXPECT_EQ(expected.Admit(c.peer, c.kind, c.sid), c.admitted);
  }
}

// A listing's parts keep its request alive, however many there are; a request without an answer
// is given up after the wait.
TEST_F(ExpectedAnswersTest, AListingIsWaitedForFromItsLastPartOnADigestFromItsRequest) {
  expected.Expect(2002, Kind::Listing, "21");
  expected.Expect(2002, Kind::Digest, "22");
  expected.Expect(2002, Kind::Listing, "23");
  for (int part = 0; part < 3; ++part) {
    clock.Step(ExpectedAnswers::kWaitMs - 1);
    EXPECT_TRUE(expected.Admit(2002, Kind::Listing, "21")) << part;
  }
  EXPECT_FALSE(expected.Admit(2002, Kind::Digest, "22"));
  EXPECT_FALSE(expected.Admit(2002, Kind::Listing, "23"));
  clock.Step(ExpectedAnswers::kWaitMs);
  EXPECT_FALSE(expected.Admit(2002, Kind::Listing, "21"));
  EXPECT_EQ(expected.Size(), 0u);
}

TEST_F(ExpectedAnswersTest, DroppedAnswersMakeOneConsoleLineAMinuteForEachKind) {
  testsupport::StartLogCapture();
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(expected.Admit(4004, Kind::Listing, "1"));
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(expected.Admit(4004, Kind::Digest, "1"));
  std::string console = testsupport::PeekLogCapture();
  EXPECT_EQ(Count(console, "nobody asked for"), 2u) << console;
  EXPECT_EQ(Count(console, "1 AckDir nobody asked for"), 1u) << console;
  EXPECT_EQ(Count(console, "1 AckFileMd5 nobody asked for"), 1u) << console;

  clock.Step(ExpectedAnswers::kReportMs - 1);
  EXPECT_FALSE(expected.Admit(4004, Kind::Listing, "1"));
  EXPECT_EQ(Count(testsupport::PeekLogCapture(), "nobody asked for"), 2u);
  clock.Step(1);
  EXPECT_FALSE(expected.Admit(4004, Kind::Listing, "1"));
  console = testsupport::PeekLogCapture();
  EXPECT_EQ(Count(console, "6 AckDir nobody asked for"), 1u) << console;
  expected.Report();
  console = testsupport::TakeLogCapture();
  EXPECT_EQ(Count(console, "2 AckFileMd5 nobody asked for"), 1u) << console;
  EXPECT_EQ(Count(console, "nobody asked for"), 4u) << console;
}

TEST_F(ExpectedAnswersTest, TheTableIsBoundedTheRequestWaitedForLongestGoesFirst) {
  expected.Expect(2002, Kind::Listing, "first");
  clock.Step(1);
  for (size_t i = 1; i < ExpectedAnswers::kMaxRequests; ++i) expected.Expect(2002, Kind::Digest, std::to_string(i));
  EXPECT_EQ(expected.Size(), ExpectedAnswers::kMaxRequests);
  expected.Expect(2002, Kind::Digest, "one more");
  EXPECT_EQ(expected.Size(), ExpectedAnswers::kMaxRequests);
  testsupport::StartLogCapture();
  EXPECT_FALSE(expected.Admit(2002, Kind::Listing, "first"));
  testsupport::TakeLogCapture();
  EXPECT_TRUE(expected.Admit(2002, Kind::Digest, "one more"));
  EXPECT_TRUE(expected.Admit(2002, Kind::Digest, "1"));
}

class ProgramAnswersTest : public DispatchTest {
 protected:
  void SetUp() override {
    DispatchTest::SetUp();
    OpenDispatchingNode();
  }
  // The desktop program's request to a user, as its "MSG" hands it to the node.
  void ProgramAsks(uint32_t uid, const char* fun, uint32_t sid) {
    node->SendToUser(
        uid, XmlMakeElement("Fun", fun) + XmlMakeElement("Path", "/music") + XmlMakeElement("SID", UIntToString(sid)),
        "ToSvr");
  }
  // A listing part or a digest from a user, straight from its endpoint or relayed by the server.
  void Answer(uint32_t from, bool relayed, const std::string& msgTp, const std::string& sid, const std::string& mark) {
    const std::string cnt =
        msgTp == "AckDir"
            ? XmlMakeElement("SID", sid) + XmlMakeElement("Path", "/music") + XmlMakeElement("Total", "3") +
                  XmlMakeElement("DirList", XmlMakeElement("R0", XmlMakeElement("RN", mark + ".mp3")) +
                                                XmlMakeElement("BadFileNum", "0"))
            : XmlMakeElement("SID", sid) + XmlMakeElement("Path", "/music/" + mark) +
                  XmlMakeElement("FileMd5", std::string(32, 'a'));
    Deliver(relayed ? function.Address() : peer.Address(), Envelope(from, kMyUid, reqNo_++, cnt, msgTp));
  }
  uint32_t reqNo_ = 5000;
};

// The flood the guard is for: thousands of listings from a user nobody asked, straight and through
// the server, never reach the program's queue; the console says so once a minute for each kind.
TEST_F(ProgramAnswersTest, AnswersNobodyAskedForNeverReachTheProgram) {
  testsupport::StartLogCapture();
  constexpr uint32_t kStranger = 4004;
  for (int i = 0; i < 2000; ++i) {
    Answer(i % 3 == 0 ? kPeer : kStranger, i % 2 == 0, i % 5 == 0 ? "AckFileMd5" : "AckDir", "21", "unasked");
  }
  EXPECT_TRUE(ui.Texts().empty()) << ui.Texts().size() << " reached the program";
  const std::string console = testsupport::TakeLogCapture();
  EXPECT_EQ(Count(console, "nobody asked for were dropped"), 2u) << "one line for each kind";
  EXPECT_EQ(Count(console, "AckDir msg"), 0u);
}

// What the program asked for reaches it: every part of a listing and its busy answer, straight or
// relayed, and a digest; not a listing with another SID, nor the same SID from another user, nor
// an answer of the other kind.
TEST_F(ProgramAnswersTest, TheAnswersToTheProgramsRequestsReachIt) {
  ProgramAsks(kPeer, "ReqDir", 21);
  ProgramAsks(kPeer, "ReqFileMd5", 22);
  Answer(kPeer, false, "AckDir", "21", "part1");
  Answer(kPeer, true, "AckDir", "21", "part2");
  Answer(kPeer, false, "AckDir", "21", "part3");
  Answer(kPeer, false, "AckDir", Busy(21), "busy");
  Answer(kPeer, true, "AckFileMd5", "22", "digest");
  Answer(kPeer, false, "AckDir", "23", "othersid");
  Answer(4004, false, "AckDir", "21", "otheruser");
  Answer(kPeer, false, "AckFileMd5", "21", "otherkind");
  for (const char* mark : {"part1", "part2", "part3", "busy", "digest"}) {
    EXPECT_EQ(UiTextsHolding(mark), 1u) << mark;
  }
  for (const char* mark : {"othersid", "otheruser", "otherkind"}) {
    EXPECT_EQ(UiTextsHolding(mark), 0u) << mark;
  }
  EXPECT_EQ(ui.Texts().size(), 5u);
}

// A user asked for a listing may still flood the program with parts under the request's SID: at
// most the limit's number a window reaches it, and another user's answers pass meanwhile.
TEST_F(ProgramAnswersTest, AnAskedUserFloodingAnswersIsCutAtTheLimit) {
  constexpr uint32_t kOther = 2003;
  ProgramAsks(kPeer, "ReqDir", 21);
  ProgramAsks(kOther, "ReqDir", 24);
  testsupport::StartLogCapture();
  const uint32_t limit = PeerHandlers::kAnswersPerWindow;
  for (uint32_t i = 0; i < limit + 20; ++i) Answer(kPeer, i % 2 == 0, "AckDir", "21", "flood");
  Answer(kOther, false, "AckDir", "24", "other");
  EXPECT_EQ(UiTextsHolding("flood"), limit);
  EXPECT_EQ(UiTextsHolding("other"), 1u);
  Step(static_cast<int>(PeerMessageLimit::kWindowMs / 1000));
  Answer(kPeer, false, "AckDir", "21", "later");
  EXPECT_EQ(UiTextsHolding("later"), 1u);
  const std::string console = testsupport::TakeLogCapture();
  EXPECT_NE(console.find("20 messages from 2002 were dropped"), std::string::npos) << console;
}

}  // namespace
