// The upload queue: admission while the file server has room, the waiting line ordered by arrival
// and the level the request carries, relayed requests listed where the heartbeat server reports
// their users, a repeated request answered with its place, the
// queue thread's admissions and reports, long queues still heard by every peer, and the
// operator's moves.

#include "service/transfer/upload_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <tuple>
#include <vector>

#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "service/messages/queue_messages.h"
#include "tests/service/peer_node_test_support.h"
#include "tests/service/upload_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/wait_until.h"

using namespace svcxml;
using uploadtest::FakeUploadNode;
using uploadtest::SentAck;

namespace {

class FakeAdmissions : public UploadAdmissions {
 public:
  bool IsFull() override { return full.load(); }
  uint32_t GetValidCode(uint32_t uid) override {
    admitted.push_back(uid);
    return 7000 + uid;
  }
  bool AdmitSession(UploadSession&, uint32_t, uint32_t) override { return false; }
  std::atomic<bool> full{true};
  std::vector<uint32_t> admitted;
};

class UploadQueueTest : public ::testing::Test {
 protected:
  void SetUp() override { clock_.SetScale(0); }
  void TearDown() override { queue.Stop(); }

  // A request from the user at 10.0.0.<uid % 256>:<4000 + uid>, at level 0.
  void Request(uint32_t uid) { queue.OnReqQueue(uid, AddressOf(uid), 0); }
  static NetAddress AddressOf(uint32_t uid) { return NetAddress::SetHostOrder(0x0A000000 | (uid & 0xFF), 4000 + uid); }
  std::vector<uint32_t> Order() {
    std::vector<uint32_t> uids;
    for (const UploadStatusItem& item : queue.ListEntries()) uids.push_back(item.userId);
    return uids;
  }

  platform::Clock clock_;
  FakeAdmissions server;
  FakeUploadNode node;
  UploadQueue queue{server, node, clock_};
  testsupport::LogSilencer silence;
};

struct Ack {
  int pos;
  int len;
  std::string code;  // empty: no ValidCode element
};

Ack Parse(const SentAck& ack) {
  return Ack{static_cast<int>(StringToInt(XmlGetValue(ack.body, "QueuePos"))),
             static_cast<int>(StringToInt(XmlGetValue(ack.body, "QueueLen"))),
             XmlFindElement(ack.body, "ValidCode") ? XmlGetValue(ack.body, "ValidCode") : std::string()};
}

TEST_F(UploadQueueTest, TheBodiesAreWrittenExactly) {
  EXPECT_EQ(UploadQueue::AdmissionBody(3, 123456),
            "<QueuePos>0</QueuePos><QueueLen>3</QueueLen><ValidCode>123456</ValidCode>");
  EXPECT_EQ(UploadQueue::PositionBody(2, 5), "<QueuePos>2</QueuePos><QueueLen>5</QueueLen>");
}

TEST_F(UploadQueueTest, WithRoomARequesterIsAdmittedAtOnceAndGetsNoEntry) {
  server.full = false;
  Request(2002);
  Request(3003);  // admission counts live sessions only: the second is admitted too
  const std::vector<SentAck> acks = node.TakeAcks();
  ASSERT_EQ(acks.size(), 2u);
  EXPECT_EQ(acks[0].uid, 2002u);
  EXPECT_EQ(acks[0].to, AddressOf(2002));
  EXPECT_EQ(acks[0].body, UploadQueue::AdmissionBody(0, 9002));
  EXPECT_EQ(acks[1].body, UploadQueue::AdmissionBody(0, 10003));
  EXPECT_EQ(queue.Size(), 0u);
}

// Each level counts as ten minutes of earlier arrival; a new entry goes ahead of equal keys.
TEST_F(UploadQueueTest, TheLineIsOrderedByArrivalAndLevel) {
  struct Case {
    const char* name;
    uint32_t laterLevel;
    int64_t laterSeconds;
    std::vector<uint32_t> order;
  };
  const Case cases[] = {
      {"equal keys: the later, higher level goes ahead", 1, 600, {3003, 2002}},
      {"one second later goes behind", 1, 601, {2002, 3003}},
      {"key 1,000 then 1,001: second", 0, 1, {2002, 3003}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UploadQueue line(server, node, clock_);
    line.OnReqQueue(2002, AddressOf(2002), 0);
    clock_.Step(c.laterSeconds * 1000);
    line.OnReqQueue(3003, AddressOf(3003), static_cast<int32_t>(c.laterLevel));
    std::vector<uint32_t> order;
    for (const UploadStatusItem& item : line.ListEntries()) order.push_back(item.userId);
    EXPECT_EQ(order, c.order);
    EXPECT_TRUE(node.TakeAcks().empty());  // a new entry hears its place at the next pass
  }
}

// Each entry has the level its request carries ("Lev"; one outside 0..255 counts as 0) and is
// listed where its request came from; a request the heartbeat server relayed (no address) at the
// address the server reports for its user, asked for when the node knows none, while the
// answers keep the way of a relayed request.
TEST_F(UploadQueueTest, EntriesCarryTheRequestsLevelAndWhereTheRequesterIs) {
  node.addresses[5005] = NetAddress::SetHostOrder(0xC0A80105, 30701);
  queue.OnReqQueue(2002, AddressOf(2002), 3);
  clock_.Step(1000);
  queue.OnReqQueue(5005, NetAddress{}, 2);  // relayed; the node has the user's record
  clock_.Step(1000);
  queue.OnReqQueue(6006, NetAddress{}, 1);  // relayed; the node knows nothing of the user yet
  clock_.Step(1000);
  queue.OnReqQueue(7007, AddressOf(7007), 256);
  clock_.Step(1000);
  queue.OnReqQueue(8008, AddressOf(8008), -1);
  EXPECT_EQ(node.lookUps, (std::vector<uint32_t>{6006}));

  std::vector<UploadStatusItem> items = queue.ListEntries();
  ASSERT_EQ(items.size(), 5u);
  const std::vector<std::tuple<uint32_t, uint32_t, std::string>> expected = {
      {2002, 3, "10.0.0.210:6002"}, {5005, 2, "192.168.1.5:30701"}, {6006, 1, "0.0.0.0:0"},
      {7007, 0, "10.0.0.95:11007"}, {8008, 0, "10.0.0.72:12008"},
  };
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(items[i].userId, std::get<0>(expected[i]));
    EXPECT_EQ(items[i].level, std::get<1>(expected[i]));
    EXPECT_EQ(items[i].address, std::get<2>(expected[i]));
    EXPECT_EQ(items[i].fileName, "");
    EXPECT_EQ(items[i].connectSeconds, 0u);
    EXPECT_EQ(items[i].sizeKB, 0u);
  }
  EXPECT_EQ(items[0].startTime + 1, items[1].startTime);

  // Once the server's answer filled the node's record, the entry is listed there.
  node.addresses[6006] = NetAddress::SetHostOrder(0x0A010203, 30800);
  items = queue.ListEntries();
  EXPECT_EQ(items[2].address, "10.1.2.3:30800");
  // The places still go the way the requests came: a relayed one's as the node routes it.
  queue.ReportPositions();
  const std::vector<SentAck> acks = node.TakeAcks();
  ASSERT_EQ(acks.size(), 5u);
  EXPECT_EQ(acks[1].to, NetAddress{});
  EXPECT_EQ(acks[2].to, NetAddress{});
  EXPECT_EQ(acks[0].to, AddressOf(2002));
}

TEST_F(UploadQueueTest, ARepeatedRequestGetsItsPlaceNotASecondEntry) {
  Request(2002);
  clock_.Step(1000);
  Request(3003);
  Request(3003);
  EXPECT_EQ(queue.Size(), 2u);
  std::vector<SentAck> acks = node.TakeAcks();
  ASSERT_EQ(acks.size(), 1u);
  EXPECT_EQ(acks[0].uid, 3003u);
  EXPECT_EQ(acks[0].body, UploadQueue::PositionBody(2, 2));

  // With room the waiting user is admitted at once, and its entry stays to be admitted again.
  server.full = false;
  Request(3003);
  acks = node.TakeAcks();
  ASSERT_EQ(acks.size(), 1u);
  EXPECT_EQ(Parse(acks[0]).pos, 0);
  EXPECT_EQ(queue.Position(3003), 2);
}

TEST_F(UploadQueueTest, ThePassAdmitsTheHeadAndReportsEveryPlace) {
  for (uint32_t uid : {2002u, 3003u, 4004u}) {
    Request(uid);
    clock_.Step(1000);
  }
  EXPECT_FALSE(queue.AdmitHead());  // full: nobody
  queue.ReportPositions();
  std::vector<SentAck> acks = node.TakeAcks();
  ASSERT_EQ(acks.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(acks[i].to, AddressOf(acks[i].uid));
    EXPECT_EQ(acks[i].body, UploadQueue::PositionBody(i + 1, 3));
  }

  server.full = false;
  EXPECT_TRUE(queue.AdmitHead());
  acks = node.TakeAcks();
  ASSERT_EQ(acks.size(), 1u);
  EXPECT_EQ(acks[0].uid, 2002u);
  // The length counts the entries left after the admitted one went.
  EXPECT_EQ(acks[0].body, UploadQueue::AdmissionBody(2, 9002));
  EXPECT_EQ(Order(), (std::vector<uint32_t>{3003, 4004}));
}

// Beyond 127 waiting peers the numbers are capped, so that every AckQueue still packs for a peer
// that takes binary messages (the message's fields are signed bytes).
TEST_F(UploadQueueTest, EveryPeerOfALongQueueHearsItsPlace) {
  for (uint32_t uid = 1; uid <= 130; ++uid) {
    Request(uid);
    clock_.Step(1000);
  }
  queue.ReportPositions();
  const std::vector<SentAck> acks = node.TakeAcks();
  ASSERT_EQ(acks.size(), 130u);
  for (const SentAck& ack : acks) {
    VornMsgAckQueue message;
    EXPECT_TRUE(message.UnPackXML(nodetest::Envelope(1001, ack.uid, 1, ack.body, "AckQueue"))) << ack.body;
  }
  EXPECT_EQ(acks[126].body, UploadQueue::PositionBody(127, 127));
  EXPECT_EQ(acks[129].body, "<QueuePos>127</QueuePos><QueueLen>127</QueueLen>");

  server.full = false;
  ASSERT_TRUE(queue.AdmitHead());
  VornMsgAckQueue admission;
  EXPECT_TRUE(admission.UnPackXML(nodetest::Envelope(1001, 1, 1, node.TakeAcks().at(0).body, "AckQueue")));
  EXPECT_EQ(admission.queueLen, 127);
}

TEST_F(UploadQueueTest, TheOperatorMovesKicksAndTheRequesterLeaves) {
  for (uint32_t uid : {2002u, 3003u, 4004u}) {
    Request(uid);
    clock_.Step(1000);
  }
  queue.MoveToFront(4004);  // the last, with the largest key, becomes the next
  EXPECT_EQ(Order(), (std::vector<uint32_t>{4004, 2002, 3003}));
  queue.MoveToBack(4004);
  EXPECT_EQ(Order(), (std::vector<uint32_t>{2002, 3003, 4004}));
  queue.RemoveUser(2002);  // the head
  EXPECT_EQ(Order(), (std::vector<uint32_t>{3003, 4004}));
  queue.Kick(4004);
  EXPECT_EQ(Order(), (std::vector<uint32_t>{3003}));
  for (uint32_t stranger : {1u, 2002u}) {
    queue.Kick(stranger);
    queue.RemoveUser(stranger);
    queue.MoveToFront(stranger);
    queue.MoveToBack(stranger);
  }
  EXPECT_EQ(Order(), (std::vector<uint32_t>{3003}));
  EXPECT_EQ(queue.Position(3003), 1);
  EXPECT_EQ(queue.Position(2002), -1);
}

// The thread on the stepped clock: a pass admits the head as soon as there is room; while the
// server stays full every waiting peer hears its place each pass.
TEST_F(UploadQueueTest, TheThreadAdmitsWhenRoomAppears) {
  Request(2002);
  clock_.Step(1000);
  Request(3003);
  queue.StartThread();
  ASSERT_TRUE(testsupport::WaitUntil([&] {
    clock_.Step(500);
    return node.AckCount() > 0;
  }));
  server.full = false;
  ASSERT_TRUE(testsupport::WaitUntil([&] {
    clock_.Step(500);
    return queue.Size() == 0;
  }));
  queue.Stop();
  bool admitted2002 = false, admitted3003 = false;
  for (const SentAck& ack : node.TakeAcks()) {
    const Ack parsed = Parse(ack);
    if (parsed.pos == 0) {
      EXPECT_EQ(parsed.code, UIntToString(7000 + ack.uid));
      (ack.uid == 2002 ? admitted2002 : admitted3003) = true;
    }
  }
  EXPECT_TRUE(admitted2002);
  EXPECT_TRUE(admitted3003);
}

}  // namespace
