// What the node sends to an address that has not shown that it receives: the budget alone (three
// times what came from the address, a probe only its receiver can acknowledge, the bounded table),
// and the node over it: a request whose source is forged brings that source at most three times its
// bytes, the answer's re-sends included and nothing relayed for it, while a peer that acknowledges
// gets the whole answer, its first held part on the probe's AckNo.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "platform/clock.h"
#include "service/node/address_budget.h"
#include "tests/service/peer_dispatch_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/wait_until.h"

using namespace svcxml;
using namespace nodetest;

namespace {

NetAddress At(uint16_t port) { return NetAddress::SetHostOrder(0xC0000201u, port); }  // 192.0.2.1

class AddressBudgetTest : public ::testing::Test {
 protected:
  void SetUp() override { clock.SetScale(0); }
  platform::Clock clock;
  AddressBudget budget{clock};
};

TEST_F(AddressBudgetTest, AnAddressThatHasNotShownItGetsThreeTimesWhatCameFromIt) {
  EXPECT_FALSE(budget.TrySpend(At(1), 1, 0)) << "nothing came from it";
  budget.Received(At(1), 100);
  EXPECT_TRUE(budget.TrySpend(At(1), 250, 0));
  EXPECT_FALSE(budget.TrySpend(At(1), 30, 21)) << "the bytes kept for a probe count";
  EXPECT_TRUE(budget.TrySpend(At(1), 30, 20));
  EXPECT_FALSE(budget.TrySpend(At(1), 21, 0));
  EXPECT_TRUE(budget.TrySpend(At(1), 20, 0));
  EXPECT_FALSE(budget.TrySpend(At(1), 1, 0)) << "three times 100 went";
  EXPECT_FALSE(budget.TrySpend(At(2), 1, 0)) << "another port is another address";
  budget.Spent(At(1), 40);  // an acknowledgement goes whatever the budget
  budget.Received(At(1), 20);
  EXPECT_FALSE(budget.TrySpend(At(1), 21, 0)) << "the acknowledgement counted";
  EXPECT_TRUE(budget.TrySpend(At(1), 20, 0));

  budget.MarkShown(At(2));
  EXPECT_TRUE(budget.TrySpend(At(2), 1000000, 0)) << "the server's word for a user's address";
  EXPECT_TRUE(budget.IsShown(At(2)));
  EXPECT_FALSE(budget.IsShown(At(1)));
}

TEST_F(AddressBudgetTest, OnlyTheAcknowledgementOfTheAddresssOwnProbeShowsThatItReceives) {
  EXPECT_EQ(budget.ProbeDue(At(1)), 0u) << "never heard from";
  budget.Received(At(1), 100);
  budget.Received(At(2), 100);
  const uint32_t number = budget.ProbeDue(At(1));
  ASSERT_NE(number, 0u);
  EXPECT_LT(number, 0x80000000u);
  EXPECT_FALSE(budget.ConfirmProbe(At(1), number, 2002)) << "no probe went yet";
  EXPECT_FALSE(budget.TrySpendProbe(At(1), number, 301, 2002)) << "it does not fit";
  ASSERT_TRUE(budget.TrySpendProbe(At(1), number, 30, 2002));
  EXPECT_EQ(budget.ProbeDue(At(1)), 0u) << "one a second";
  EXPECT_FALSE(budget.TrySpendProbe(At(1), number, 30, 2002));

  EXPECT_FALSE(budget.ConfirmProbe(At(1), number + 1, 2002));
  EXPECT_FALSE(budget.ConfirmProbe(At(2), number, 2002)) << "another address acknowledges nothing of this one";
  EXPECT_FALSE(budget.ConfirmProbe(At(1), number, 3003)) << "another user's node at the address";
  EXPECT_FALSE(budget.IsShown(At(1)));
  clock.Step(AddressBudget::kProbeSpacingMs);
  EXPECT_EQ(budget.ProbeDue(At(1)), number) << "a probe again, with the same number";
  EXPECT_TRUE(budget.ConfirmProbe(At(1), number, 2002));
  EXPECT_TRUE(budget.IsShown(At(1)));
  EXPECT_EQ(budget.ProbeDue(At(1)), 0u);
  EXPECT_TRUE(budget.TrySpend(At(1), 1000000, 0));
  EXPECT_FALSE(budget.ConfirmProbe(At(1), number, 2002)) << "shown once";
  // Each address draws its own number.
  const uint32_t other = budget.ProbeDue(At(2));
  EXPECT_NE(other, 0u);
  EXPECT_NE(other, number);
}

TEST_F(AddressBudgetTest, QuietAddressesAreForgottenAndAFloodOfSourcesKeepsTheTableBounded) {
  budget.Received(At(1), 10);
  budget.MarkShown(At(2));
  clock.Step(AddressBudget::kKeepUnshownMs + 1);
  budget.ForgetQuiet();
  EXPECT_FALSE(budget.TrySpend(At(1), 1, 0)) << "forgotten with what came from it";
  EXPECT_TRUE(budget.IsShown(At(2)));
  clock.Step(AddressBudget::kKeepShownMs);
  budget.ForgetQuiet();
  EXPECT_FALSE(budget.IsShown(At(2)));
  EXPECT_EQ(budget.Size(), 0u);

  budget.MarkShown(At(1));
  clock.Step(1);
  for (uint32_t i = 0; i < AddressBudget::kMaxAddresses * 2; ++i) {
    budget.Received(NetAddress::SetHostOrder(0xC6336400u + (i >> 16), static_cast<uint16_t>(i)), 1);
  }
  EXPECT_LE(budget.Size(), AddressBudget::kMaxAddresses);
  EXPECT_FALSE(budget.IsShown(At(1))) << "the quietest went first";
  const NetAddress last = NetAddress::SetHostOrder(0xC6336400u + ((AddressBudget::kMaxAddresses * 2 - 1) >> 16),
                                                   static_cast<uint16_t>(AddressBudget::kMaxAddresses * 2 - 1));
  EXPECT_TRUE(budget.TrySpend(last, 3, 0)) << "the latest stayed";
}

// A request as a forged source or an honest peer sends it.
struct RequestCase {
  const char* name;
  bool listing;  // ReqDir of a folder of many parts, else ReqFileMd5
  bool packed;   // the request's form (the answer's too)
};

const RequestCase kRequests[] = {
    {"ListingPacked", true, true},
    {"ListingText", true, false},
    {"DigestPacked", false, true},
    {"DigestText", false, false},
};

class AnswerBudgetTest : public DispatchTest {
 protected:
  static constexpr size_t kParts = 12;

  explicit AnswerBudgetTest(const RequestCase& request) : request_(request) {}
  void SetUp() override {
    DispatchTest::SetUp();
    // A folder of many entries, in parts of whole entries a little over 5,999 characters each.
    shares.parts.clear();
    for (size_t part = 0; part < kParts; ++part) {
      std::string entries;
      for (size_t entry = 0; entries.size() < 6000; ++entry) {
        const std::string name = "part-" + std::to_string(part) + "-file-" + std::to_string(entry) + ".mp3";
        entries +=
            XmlMakeElement("R" + std::to_string(entry), XmlMakeElement("RN", name) + XmlMakeElement("RS", "4096"));
      }
      if (part + 1 == kParts) entries += XmlMakeElement("BadFileNum", "0");
      shares.parts.push_back(entries);
    }
    OpenDispatchingNode();
    testsupport::StartLogCapture();
  }
  void TearDown() override {
    testsupport::TakeLogCapture();
    DispatchTest::TearDown();
  }
  // Sends the request from the endpoint in the name of kPeer; its bytes on the wire.
  size_t Ask(const UdpEndpoint& from, uint32_t reqNo) {
    const std::string cnt = request_.listing ? XmlMakeElement("Fun", "ReqDir") + XmlMakeElement("SID", "31") +
                                                   XmlMakeElement("Path", "/music") + XmlMakeElement("Recursive", "0")
                                             : XmlMakeElement("Fun", "ReqFileMd5") + XmlMakeElement("SID", "32") +
                                                   XmlMakeElement("Path", "/music/a.mp3");
    const std::string text = Envelope(kPeer, kMyUid, reqNo, cnt, "ToSvr");
    if (request_.packed) {
      DeliverPacked(from.Address(), text);
      return Packed(text).size();
    }
    Deliver(from.Address(), text);
    return text.size();
  }
  // Lets the answer run through all its parts (the pauses between them on the frozen clock), with
  // a sweep each second, and waits until every part was handed on; afterPart, when given, runs once
  // each part was (with the number handed on so far) and after each sweep.
  void RunAnswer(const std::function<void(size_t)>& afterPart = nullptr) {
    const std::string handed = request_.listing ? GBK("点对点发送目录") : GBK("点对点发送文件MD5");
    const size_t parts = request_.listing ? kParts : 1;
    const auto handedOn = [&](size_t count) {
      return testsupport::WaitUntil([&] { return Count(testsupport::PeekLogCapture(), handed) == count; });
    };
    for (size_t pause = 1; pause < parts; ++pause) {
      // The part is handed on before the pause after it begins: the sleeper then waited for is
      // that pause.
      ASSERT_TRUE(handedOn(pause));
      if (afterPart) afterPart(pause);
      ASSERT_TRUE(clock.WaitForSleepers(1, testsupport::kWaitBoundMs)) << "the pause after part " << pause;
      clock.Step(500);
      if (pause % 2 == 0) node->SweepPeers();
    }
    ASSERT_TRUE(handedOn(parts));
    if (afterPart) afterPart(parts);
  }
  bool IsAnswer(const Datagram& datagram) const {
    if (request_.packed) return datagram.Type() == (request_.listing ? VORN_MSG_ACK_DIR : VORN_MSG_ACK_FILE_MD5);
    return datagram.Text().find(request_.listing ? "<MsgTp>AckDir" : "<MsgTp>AckFileMd5") != std::string::npos;
  }

  const RequestCase request_;
};

// Who stands at the forged source: nobody that answers, or the node of another user, which
// acknowledges every numbered datagram (in its own name) as every node does.
struct VictimCase {
  const char* name;
  uint32_t acknowledgesAs;  // 0: nothing
};

class ForgedSourceTest : public AnswerBudgetTest,
                         public ::testing::WithParamInterface<std::tuple<RequestCase, VictimCase>> {
 protected:
  ForgedSourceTest() : AnswerBudgetTest(std::get<0>(GetParam())) {}
};

// What this guards against: one forged request made a node send its source a whole folder's
// listing again and again for seconds.
TEST_P(ForgedSourceTest, TheForgedSourceGetsAtMostThreeTimesTheRequestAndNothingIsRelayed) {
  const uint32_t acknowledgesAs = std::get<1>(GetParam()).acknowledgesAs;
  UdpEndpoint victim;
  size_t reached = 0;
  size_t datagrams = 0;
  const auto take = [&](size_t) {
    for (const Datagram& datagram : victim.Settled()) {
      reached += datagram.bytes.size();
      ++datagrams;
      if (acknowledgesAs != 0) Acknowledge(victim, datagram, acknowledgesAs);
    }
  };
  const size_t asked = Ask(victim, 901);
  ASSERT_NO_FATAL_FAILURE(RunAnswer(take));
  for (int second = 0; second < 20; ++second) {  // the re-send window, the relay, the record's end
    Step(1);
    node->SweepPeers();
    take(0);
  }
  EXPECT_LE(reached, AddressBudget::kFactor * asked) << datagrams << " datagrams";
  EXPECT_GE(datagrams, 1u) << "the request itself is acknowledged";
  for (const Datagram& datagram : function.Settled()) {
    EXPECT_FALSE(IsAnswer(datagram)) << "relayed: " << datagram.Text();
    EXPECT_EQ(datagram.Text().find("<MsgTp>Ack"), std::string::npos) << datagram.Text();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Requests, ForgedSourceTest,
    ::testing::Combine(::testing::ValuesIn(kRequests),
                       ::testing::Values(VictimCase{"Silent", 0}, VictimCase{"AnotherUsersNode", 3003})),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name; });

class AcknowledgingPeerTest : public AnswerBudgetTest, public ::testing::WithParamInterface<RequestCase> {
 protected:
  AcknowledgingPeerTest() : AnswerBudgetTest(GetParam()) {}
};

// A peer that acknowledges what it gets has the whole answer; a first answer beyond the budget goes
// as soon as the peer acknowledges the probe, without a step of the clock.
TEST_P(AcknowledgingPeerTest, GetsTheWholeAnswerOneRoundTripLater) {
  Ask(peer, 902);
  // Parts come again while they wait for their AckNo: each part counts once.
  std::set<std::string> parts;
  const auto isNewAnswer = [&](const Datagram& datagram) {
    return IsAnswer(datagram) &&
           parts.insert(XmlGetValue(XmlGetValue(XmlGetValue(datagram.Text(), "DirList"), "R0"), "RN")).second;
  };
  std::vector<Datagram> answers = ReceiveWhere(peer, isNewAnswer, 1);
  ASSERT_EQ(answers.size(), 1u) << "the first part, before any step of the clock";
  // The peer takes (and acknowledges) each part as it comes.
  ASSERT_NO_FATAL_FAILURE(RunAnswer([&](size_t handed) {
    const size_t missing = handed > answers.size() ? handed - answers.size() : 0;
    for (const Datagram& datagram : ReceiveWhere(peer, isNewAnswer, missing)) answers.push_back(datagram);
  }));
  EXPECT_EQ(answers.size(), request_.listing ? kParts : 1u);
  for (const Datagram& datagram : answers) {
    EXPECT_EQ(datagram.IsPacked(), request_.packed);
    EXPECT_EQ(XmlGetValue(datagram.Text(), "SID"), request_.listing ? "31" : "32");
  }
}

INSTANTIATE_TEST_SUITE_P(Requests, AcknowledgingPeerTest, ::testing::ValuesIn(kRequests),
                         [](const auto& info) { return std::string(info.param.name); });

// Where the heartbeat server sees a user is where he receives: the node sends there whatever the
// size, without a probe, though it never heard from that address.
TEST_F(DispatchTest, TheServersWordForAUsersAddressNeedsNoProbe) {
  OpenDispatchingNode();
  const std::string user = XmlMakeElement("Name", "peer") + XmlMakeElement("IP", UIntToString(kLoopback)) +
                           XmlMakeElement("Port", UIntToString(peer.Port())) + XmlMakeElement("Version", "2") +
                           XmlMakeElement("State", "64") + XmlMakeElement("Level", "1");
  Deliver(function.Address(),
          XmlMakeElement("Cmd", "InfoList") + XmlMakeElement("InfoList", XmlMakeElement(UIntToString(kPeer), user)));
  node->SendToUser(kPeer, XmlMakeElement("Text", std::string(3000, 'z')), "Chat");
  const std::vector<Datagram> arrived = peer.Settled();
  ASSERT_EQ(arrived.size(), 1u);
  EXPECT_EQ(arrived[0].Type(), VORN_MSG_CHAT);
}

// The budget keeps room for a probe: a message that would leave too little for one waits, and the
// probe goes beside it, so that a later message is never stranded without a way to ask the address
// to show that it receives.
TEST_F(DispatchTest, AMessageBeyondTheBudgetLeavesRoomForTheProbe) {
  OpenDispatchingNode();
  const std::string hello = XmlMakeElement("UID", UIntToString(kPeer)) + XmlMakeElement("Pad", std::string(300, 'x'));
  Deliver(peer.Address(), hello);  // no number: nothing goes back
  const size_t budget = AddressBudget::kFactor * hello.size();
  // Chats in the text form (whole envelopes go as they are), the first a little under the budget.
  const auto chat = [](const std::string& mark, size_t size) {
    std::string text = Envelope(kMyUid, kPeer, 1, XmlMakeElement("Text", mark), "Chat");
    return Envelope(kMyUid, kPeer, 1, XmlMakeElement("Text", mark + std::string(size - text.size(), ' ')), "Chat");
  };
  for (const std::string& text : {chat("first", budget - 8), chat("second", 300)}) {
    ASSERT_LE(text.size(), budget);
    OutgoingMessage message;
    message.toUid = kPeer;
    message.content = text;
    message.address = peer.Address();
    message.version = 1;
    node->SendToUser(message);
  }
  std::set<std::string> chats;
  const std::vector<Datagram> arrived = ReceiveWhere(
      peer,
      [&](const Datagram& datagram) {
        const std::string text = datagram.Text();
        return XmlGetValue(text, "MsgTp") == "Chat" && chats.insert(XmlGetValue(text, "Text").substr(0, 5)).second;
      },
      2);
  EXPECT_EQ(arrived.size(), 2u) << "both, once the peer acknowledged the probe";
}

}  // namespace
