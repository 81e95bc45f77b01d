// Sending to a user: the envelope, the route table, acknowledgements, the resend and relay of the
// sweep, and request numbers across threads.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "tests/service/peer_node_test_support.h"

using namespace svcxml;
using namespace nodetest;

namespace {

// The two kinds part ways at the sweep's timeout: a ReqDescribe left unanswered is relayed through
// the server before its peer is given up, a ReqQueue is not. Tests pick the constant by which of
// the two they need.
const std::string kReqDescribe = XmlMakeElement("Fun", "ReqDescribe");
const std::string kReqQueue = XmlMakeElement("Fun", "ReqQueue") + XmlMakeElement("Lev", "1");

// The content may be a bare fragment, which the node wraps in an envelope of this type, or a whole
// envelope, which goes out as it is and leaves the type without effect.
OutgoingMessage Message(uint32_t to, const std::string& content, const std::string& type = "ToSvr") {
  OutgoingMessage message;
  message.toUid = to;
  message.content = content;
  message.msgType = type;
  return message;
}

// The fixture opens a node before each test. A test that needs another port or heartbeat server
// must stop that node, change the configuration and open it again.
class NodeSend : public NodeFixture {
 protected:
  void SetUp() override {
    NodeFixture::SetUp();
    OpenNode();
  }
  // Gives the user a record with this address, as a public peer of the InfoList would have.
  PeerRecordPtr KnownPeer(uint32_t uid, const UdpEndpoint& at, uint8_t version = 2) {
    // The record is written straight into the table, so no InfoList has to be delivered first. Its
    // quiet time counts from this moment.
    auto record = node->Peers().FindOrAdd(uid, Now());
    record->Locked([&](PeerState& peer) {
      peer.ip = kLoopback;
      peer.port = at.Port();
      peer.version = version;
      peer.routeState = kRoutePublic;
    });
    // Without this the node has no sign that the address receives, and sends to it could be held
    // back.
    node->NoteAddressShown(at.Address());
    return record;
  }
  // The clock jumps and then a single sweep runs. SweepAfter(7) is therefore one sweep that finds
  // everything seven seconds older, not seven sweeps, and a test that counts resends must step
  // second by second.
  void SweepAfter(int seconds) {
    Step(seconds);
    node->SweepPeers();
  }
};

TEST_F(NodeSend, BuildsTheEnvelopeAndNumbersEachMessage) {
  UdpEndpoint peer;
  KnownPeer(2002, peer);
  const int32_t first = node->SendToUser(Message(2002, kReqDescribe));
  const int32_t second = node->SendToUser(Message(2002, kReqDescribe));
  EXPECT_EQ(second, first + 1);
  EXPECT_EQ(static_cast<uint32_t>(first), Now());  // numbering starts at the construction time

  auto datagram = peer.Receive();
  ASSERT_TRUE(datagram);
  EXPECT_EQ(datagram->Type(), VORN_MSG_REQ_DESCRIBE);
  const std::string text = datagram->Text();
  EXPECT_EQ(XmlGetValue(text, "ReqNo"), UIntToString(static_cast<uint32_t>(first)));
  EXPECT_EQ(XmlGetValue(text, "FromUID"), "1001");
  EXPECT_EQ(XmlGetValue(text, "ToUID"), "2002");

  auto record = node->FindPeerSlot(2002);
  // Nothing was acknowledged, so both messages are still listed, the oldest at the front.
  ASSERT_EQ(record->Snapshot().sent.size(), 2u);
  const std::string kept = record->Snapshot().sent.front().text;
  // Finding the text at position 0 pins the order of the leading tags: UID, then ReqNo, then Cmd.
  EXPECT_EQ(kept.find(XmlMakeElement("UID", "1001") + XmlMakeElement("ReqNo", UIntToString(first)) +
                      XmlMakeElement("Cmd", "Msg")),
            0u);
  // A ctime text such as "Thu Jan  1 00:00:00 1970" has 24 characters; a line feed left on it
  // would make 25.
  EXPECT_EQ(XmlGetValue(kept, "Tm").size(), 24u);  // ctime layout without its line feed
  EXPECT_EQ(XmlGetValue(kept, "MsgTp"), "ToSvr");
}

TEST_F(NodeSend, AWholeEnvelopeGoesUnchanged) {
  UdpEndpoint peer;
  KnownPeer(2002, peer, 1);
  // The text carries a MsgTp tag of its own, so a node that rebuilt the envelope or searched it
  // for tags would change the bytes and fail the comparison below.
  const std::string envelope = Envelope(kMyUid, 2002, 77, XmlMakeElement("Text", "hi <MsgTp>x</MsgTp>"), "Chat");
  const int32_t number = node->SendToUser(Message(2002, envelope, "ignored"));
  // The caller gets a number from the node's own count, while the datagram keeps the one written
  // in the envelope.
  EXPECT_NE(number, 77);
  auto datagram = peer.Receive();
  ASSERT_TRUE(datagram);
  EXPECT_FALSE(datagram->IsPacked());
  EXPECT_EQ(datagram->Text(), envelope);  // version 1: the text's bytes, no zero byte
}

TEST_F(NodeSend, RouteTable) {
  UdpEndpoint direct;
  UdpEndpoint given;
  KnownPeer(2002, direct);
  // This user has an address but no port, so there is nowhere to send directly and the message has
  // to go through the server.
  node->Peers().FindOrAdd(2003, Now())->Locked([](PeerState& noPort) {
    noPort.ip = kLoopback;
    noPort.routeState = kRouteBothBehindNat;
  });

  struct Expect {
    const char* name;
    OutgoingMessage message;
    UdpEndpoint* receiver;
    bool packed;
    // 0 cannot stand for "none" here, because user 0 is the server and its record does keep the
    // messages that go through it.
    uint32_t listedOn;  // the record whose sent list keeps it; ~0: none
  };
  OutgoingMessage relayed = Message(2002, kReqDescribe);
  relayed.relay = true;
  // User 2004 has no record yet: the send creates one and lists the message there. The datagram
  // goes out unpacked, unlike those to the version 2 peer.
  OutgoingMessage withAddress = Message(2004, kReqDescribe);
  withAddress.address = given.Address();
  node->NoteAddressShown(given.Address());  // an address that receives (address_budget_test.cpp: one that may not)
  const Expect cases[] = {
      {"relay flag", relayed, &function, true, ~0u},
      {"address given, new record", withAddress, &given, false, 2004},
      {"known address and port", Message(2002, kReqDescribe), &direct, true, 2002},
      {"no port, route 6", Message(2003, kReqDescribe), &function, true, 0},
      {"unknown user", Message(2005, kReqDescribe), &function, true, 0},
      {"the server", Message(0, kReqDescribe), &function, true, 0},
      {"beyond the index", Message(30000001, kReqDescribe), &function, true, 0},
  };
  for (const Expect& c : cases) {
    SCOPED_TRACE(c.name);
    // The server's record does not have to exist before a message has gone through the server, so
    // a missing one counts as an empty list. It is looked up again after the send, which may have
    // created it.
    auto server = node->FindPeerSlot(0);
    const size_t serverBefore = server ? server->Snapshot().sent.size() : 0;
    const int32_t number = node->SendToUser(c.message);
    auto datagram = c.receiver->Receive();
    ASSERT_TRUE(datagram);
    EXPECT_EQ(datagram->IsPacked(), c.packed);
    EXPECT_EQ(XmlGetValue(datagram->Text(), "ReqNo"), UIntToString(static_cast<uint32_t>(number)));
    server = node->FindPeerSlot(0);
    const size_t serverAfter = server ? server->Snapshot().sent.size() : 0;
    if (c.listedOn == 0) {
      EXPECT_EQ(serverAfter, serverBefore + 1);
      EXPECT_TRUE(server->Snapshot().sent.back().relayed);
      EXPECT_EQ(server->Snapshot().version, 2);
    } else if (c.listedOn == ~0u) {
      EXPECT_EQ(serverAfter, serverBefore);
    } else {
      auto record = node->FindPeerSlot(c.listedOn);
      ASSERT_NE(record, nullptr);
      EXPECT_EQ(record->Snapshot().sent.back().reqNo, static_cast<uint32_t>(number));
    }
  }
  // A user id beyond the index gets no record, though its message still went out through the
  // server.
  EXPECT_EQ(node->FindPeerSlot(30000001), nullptr);
  // Each case read one datagram from its receiver, so anything left here would be a second copy or
  // a message sent down the wrong route.
  EXPECT_TRUE(direct.Drain().empty());
  EXPECT_TRUE(given.Drain().empty());
}

TEST_F(NodeSend, AnAckNoRetiresOnlyAnEntrySentToItsSource) {
  UdpEndpoint peer;
  UdpEndpoint elsewhere;
  KnownPeer(2002, peer);
  const int32_t number = node->SendToUser(Message(2002, kReqDescribe));
  const std::string ack = XmlMakeElement("UID", "2002") + XmlMakeElement("AckNo", UIntToString(number));
  // The UID and number both match, yet the entry stays, because the datagram does not come from
  // the address the message was sent to.
  Deliver(elsewhere.Address(), ack);
  EXPECT_EQ(node->FindPeerSlot(2002)->Snapshot().sent.size(), 1u);
  Deliver(peer.Address(), ack);
  EXPECT_TRUE(node->FindPeerSlot(2002)->Snapshot().sent.empty());

  // Through the server: the server's AckNo retires it from the server's record.
  const int32_t relayed = node->SendToUser(Message(2005, kReqDescribe));
  // The message is listed on the server's record, so an AckNo from a peer's address leaves it
  // there even though it names the right user and number.
  Deliver(peer.Address(), XmlMakeElement("UID", "2005") + XmlMakeElement("AckNo", UIntToString(relayed)));
  EXPECT_EQ(node->FindPeerSlot(0)->Snapshot().sent.size(), 1u);
  Deliver(function.Address(), XmlMakeElement("UID", "0") + XmlMakeElement("AckNo", UIntToString(relayed)));
  EXPECT_TRUE(node->FindPeerSlot(0)->Snapshot().sent.empty());
}

TEST_F(NodeSend, APeerBehindAGatewayGetsItsMessagesOnceItAnswersThePassiveRequest) {
  node->Stop();
  OpenNode(6000);  // reachable: a Passive request is due for peers behind gateways
  auto record = node->Peers().FindOrAdd(2002, Now());
  record->Locked([](PeerState& peer) {
    peer.ip = kLoopback;
    peer.routeState = kRoutePassiveDue;
  });

  // With no port to send to, the message is parked in the waiting list and a Passive request goes
  // to the server instead. It enters the sent list only once it really leaves.
  const int32_t number = node->SendToUser(Message(2002, kReqDescribe));
  auto passive = function.Receive();
  ASSERT_TRUE(passive);
  EXPECT_EQ(passive->Type(), VORN_MSG_PASSIVE);
  EXPECT_EQ(record->Snapshot().waiting.size(), 1u);
  EXPECT_TRUE(record->Snapshot().sent.empty());

  UdpEndpoint peer;
  Deliver(peer.Address(),
          XmlMakeElement("UID", "2002") + XmlMakeElement("Cmd", "AckPassive") + XmlMakeElement("SID", "999"));
  EXPECT_EQ(record->Snapshot().waiting.size(), 1u);  // a stale SID changes nothing
  EXPECT_FALSE(peer.Receive(100));

  // The three seconds set the release apart from the call to SendToUser. Only then does the
  // sendTime check below show that the timeout counts from the release and not from the time spent
  // waiting.
  Step(3);
  // This answer carries the SID of the current request and comes packed. The waiting message goes
  // back packed to the port the answer came from, which the record did not know before.
  DeliverPacked(peer.Address(), XmlMakeElement("UID", "2002") + XmlMakeElement("Cmd", "AckPassive") +
                                    XmlMakeElement("SID", UIntToString(record->Snapshot().passiveSid)));
  auto released = peer.Receive();
  ASSERT_TRUE(released);
  EXPECT_TRUE(released->IsPacked());
  EXPECT_EQ(XmlGetValue(released->Text(), "ReqNo"), UIntToString(number));
  EXPECT_EQ(record->Snapshot().routeState, kRoutePassiveAnswer);
  EXPECT_EQ(record->Snapshot().port, peer.Port());
  ASSERT_EQ(record->Snapshot().sent.size(), 1u);
  EXPECT_EQ(record->Snapshot().sent.front().sendTime, Now());
  EXPECT_TRUE(record->Snapshot().waiting.empty());
}

TEST_F(NodeSend, AnUnansweredPassiveRequestDropsThePeerAfterSixSeconds) {
  node->Stop();
  OpenNode(6000);
  auto record = node->Peers().FindOrAdd(2002, Now());
  record->Locked([](PeerState& peer) {
    peer.ip = kLoopback;
    peer.routeState = kRoutePassiveDue;
  });
  node->SendToUser(Message(2002, kReqDescribe));
  function.Drain();
  // The limit lies between two sweeps: at six seconds the peer is kept, at 6 + 1 = 7 it is dropped
  // and the uploads are told.
  SweepAfter(6);
  EXPECT_EQ(node->FindPeerSlot(2002), record);
  SweepAfter(1);
  EXPECT_EQ(node->FindPeerSlot(2002), nullptr);
  EXPECT_EQ(uploads.Removed(), std::vector<uint32_t>{2002});
}

TEST_F(NodeSend, ASilentPeersMessageIsResentRelayedOnceThenThePeerIsDropped) {
  UdpEndpoint peer;
  auto record = KnownPeer(2002, peer);
  const int32_t number = node->SendToUser(Message(2002, kReqDescribe));
  // The first copy is taken off the socket so that the loop counts resends alone.
  ASSERT_TRUE(peer.Receive());
  // At ages one to six seconds each sweep resends once under the same ReqNo, so all copies remain
  // one message and a single AckNo can retire it.
  for (int second = 1; second <= 6; ++second) {
    SweepAfter(1);
    auto again = peer.Drain(50);
    ASSERT_EQ(again.size(), 1u) << second;
    EXPECT_EQ(XmlGetValue(again[0].Text(), "ReqNo"), UIntToString(number));
  }
  EXPECT_TRUE(function.Drain(50).empty());

  SweepAfter(1);  // seven seconds old: relayed twice through the server, the record stays
  auto relayed = function.Drain();
  ASSERT_EQ(relayed.size(), 2u);
  for (const auto& datagram : relayed) EXPECT_EQ(XmlGetValue(datagram.Text(), "ReqNo"), UIntToString(number));
  EXPECT_TRUE(peer.Drain(50).empty());
  EXPECT_EQ(node->FindPeerSlot(2002), record);
  EXPECT_EQ(record->Snapshot().relayCount, 1);
  // The uploads to this peer are removed at the relay already, although its record stays.
  EXPECT_EQ(uploads.Removed(), std::vector<uint32_t>{2002});

  // The relay starts the message's time again, so six more resends follow. The next timeout, 14
  // seconds after the first send, finds relayCount used up and drops the peer, which removes its
  // uploads a second time.
  for (int second = 1; second <= 6; ++second) {
    SweepAfter(1);
    EXPECT_EQ(peer.Drain(50).size(), 1u) << second;
  }
  SweepAfter(1);
  EXPECT_EQ(node->FindPeerSlot(2002), nullptr);
  EXPECT_TRUE(function.Drain(50).empty());  // relayed once in the record's life
  EXPECT_EQ(uploads.Removed(), (std::vector<uint32_t>{2002, 2002}));
}

TEST_F(NodeSend, AKindThatIsNotRelayedDropsThePeerAtItsFirstTimeout) {
  UdpEndpoint peer;
  KnownPeer(2002, peer);
  node->SendToUser(Message(2002, kReqQueue));
  // One sweep at seven seconds meets the timeout directly, with no resend before it.
  SweepAfter(7);
  EXPECT_EQ(node->FindPeerSlot(2002), nullptr);
  EXPECT_TRUE(function.Drain(50).empty());
}

TEST_F(NodeSend, ARelayFlagMessageIsNeverListedNorSentAgain) {
  OutgoingMessage message = Message(2002, kReqDescribe);
  message.relay = true;
  node->SendToUser(message);
  EXPECT_EQ(function.Drain().size(), 1u);
  SweepAfter(1);
  EXPECT_TRUE(function.Drain(50).empty());
  // Not even the server or the addressed user has a record afterwards, so a sweep has nothing to
  // resend.
  EXPECT_EQ(node->Peers().Size(), 0u);
}

TEST_F(NodeSend, AQuietPeerIsRemovedAfter120Seconds) {
  UdpEndpoint peer;
  KnownPeer(2002, peer);
  SweepAfter(120);
  EXPECT_NE(node->FindPeerSlot(2002), nullptr);
  SweepAfter(1);
  EXPECT_EQ(node->FindPeerSlot(2002), nullptr);
  // Removal for quietness, at 121 seconds, does not tell the uploads, unlike removal over an
  // unanswered message.
  EXPECT_TRUE(uploads.Removed().empty());
}

// A download waiting on a peer holds it: the peer stays known however quiet it is and whatever
// message to it went unanswered (that message goes), until the last hold is released.
TEST_F(NodeSend, AHeldPeerStaysKnownUntilItsLastHoldIsReleased) {
  UdpEndpoint peer;
  auto record = KnownPeer(2002, peer);
  // Holds are counted, so two downloads from one peer each need their own release.
  node->HoldPeer(2002);
  node->HoldPeer(2002);
  SweepAfter(300);
  EXPECT_EQ(node->FindPeerSlot(2002), record) << "quiet for 300 seconds";
  // A ReqQueue would drop an unheld peer at its first timeout, so the hold alone keeps the record
  // here.
  node->SendToUser(Message(2002, kReqQueue));
  SweepAfter(7);
  EXPECT_EQ(node->FindPeerSlot(2002), record) << "a message unanswered for 7 seconds";
  EXPECT_TRUE(record->Snapshot().sent.empty()) << "the unanswered message went";

  node->ReleasePeer(2002);
  SweepAfter(1);
  EXPECT_EQ(node->FindPeerSlot(2002), record) << "one hold is left";
  node->ReleasePeer(2002);
  SweepAfter(1);
  // Nothing came from the peer for 300 + 7 + 1 + 1 = 309 seconds, so the first sweep without a
  // hold removes it. The message sent to it in between did not restart its quiet time.
  EXPECT_EQ(node->FindPeerSlot(2002), nullptr);
}

TEST_F(NodeSend, RefusesAddressesARemotePartyCouldNameForHarm) {
  node->Stop();
  config.Set("HeartSvr", "192.0.2.1");  // a heartbeat server that is not on loopback
  OpenNode();
  OutgoingMessage message = Message(2002, kReqDescribe);
  for (uint32_t ip : {0x7F000001u, 0xE0000001u, 0xFFFFFFFFu, 0x00000005u}) {
    message.address = NetAddress::SetHostOrder(ip, 5000);
    EXPECT_EQ(node->SendToUser(message), -1) << ip;
  }
  // The refusal comes before a record is made; an accepted address would have added one for this
  // user.
  EXPECT_EQ(node->FindPeerSlot(2002), nullptr);
}

TEST_F(NodeSend, ThreadsNeverShareARequestNumber) {
  constexpr int kThreads = 6;
  constexpr int kEach = 200;
  std::vector<std::vector<int32_t>> numbers(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      OutgoingMessage message = Message(2002 + static_cast<uint32_t>(t), kReqDescribe);
      // The relay flag keeps the messages out of every sent list, so the threads contend for
      // numbers without filling the table.
      message.relay = true;
      // Each thread appends to its own list, and the outer vector was sized beforehand, so the
      // test needs no lock. The lists are read only after the joins.
      for (int i = 0; i < kEach; ++i) numbers[t].push_back(node->SendToUser(message));
    });
  }
  for (auto& thread : threads) thread.join();
  std::set<int32_t> all;
  for (const auto& list : numbers) all.insert(list.begin(), list.end());
  // The set swallows duplicates, so 6 * 200 = 1200 entries prove that no number was given twice.
  // Repeated -1 results from failed sends would also shrink it.
  EXPECT_EQ(all.size(), static_cast<size_t>(kThreads * kEach));
}

}  // namespace

// The friend operations through the node's own view: a new friend hears of it straight at the
// address the node knows, and the contact list is built again from the friend file (a plain
// second send would repeat the one sent before).
TEST_F(NodeSend, FriendOperationsTellTheFriendStraightAndRebuildTheContactList) {
  FriendNode& friends = *node;
  EXPECT_EQ(friends.MyUid(), kMyUid);

  UdpEndpoint peer;
  KnownPeer(2002, peer);
  friends.SendAddFriendNotice(2002, "[001001] me");
  auto notice = peer.Receive();
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->Type(), VORN_MSG_ADD_FRIEND);
  EXPECT_EQ(XmlGetValue(notice->Text(), "ToUID"), "2002");

  config.friends = XmlMakeElement("Friends", XmlMakeElement("11", "a"));
  node->SendContactList(true);
  auto first = function.Receive();
  ASSERT_TRUE(first);
  // The check comes first because the next line reads byte 24, which needs at least 25 bytes.
  ASSERT_GE(first->bytes.size(), 16u + 9u);
  EXPECT_EQ(first->bytes[16 + 8], 2);  // the friend and this user
  config.friends = XmlMakeElement("Friends", XmlMakeElement("11", "a") + XmlMakeElement("12", "b"));
  friends.ResendContactList();
  auto rebuilt = function.Receive();
  ASSERT_TRUE(rebuilt);
  EXPECT_EQ(rebuilt->Type(), VORN_MSG_CONTACT_LIST);
  ASSERT_GE(rebuilt->bytes.size(), 16u + 9u);
  // The count rises from 2 to 3, for friends 11 and 12 and this user, which shows that the friend
  // file was read again.
  EXPECT_EQ(rebuilt->bytes[16 + 8], 3);
}

// The peer relay and user commands through the node's own view: the table's record of a user as
// the commands read it, and a message of the kind the desktop program names.
TEST_F(NodeSend, PeerCommandsReadTheTableAndSendTheKindAsked) {
  PeerNetwork& network = *node;
  EXPECT_FALSE(network.FindKnownUser(2002));

  UdpEndpoint peer;
  PeerRecordPtr record = KnownPeer(2002, peer, 1);
  // These values differ from what KnownPeer sets, so the checks below show that the view copies
  // the table's record field by field.
  record->Locked([](PeerState& state) {
    state.inGateway = true;
    state.level = 4;
    state.state = 0x40;
    state.name = "bob";
  });
  const std::optional<KnownUser> user = network.FindKnownUser(2002);
  ASSERT_TRUE(user);
  EXPECT_EQ(user->ip, kLoopback);
  EXPECT_EQ(user->port, peer.Port());
  EXPECT_TRUE(user->inGateway);
  EXPECT_EQ(user->level, 4);
  EXPECT_EQ(user->state, 0x40u);
  EXPECT_EQ(user->name, "bob");

  network.SendToUser(2002, XmlMakeElement("Text", "hi"), "Chat");
  auto datagram = peer.Receive();
  ASSERT_TRUE(datagram);
  EXPECT_EQ(XmlGetValue(datagram->Text(), "MsgTp"), "Chat");
  EXPECT_EQ(XmlGetValue(datagram->Text(), "ToUID"), "2002");
}
