/*
 * Test doubles record what a peer node asks of the rest of the service, loopback UDP sockets play
 * the heartbeat server and peers, and a fixture wires them to one node. Data reaches the node
 * either as real datagrams sent from an endpoint or as records passed straight to its handler on
 * the test's thread. What comes out is read back from the recorders' lists or received on an
 * endpoint. The recorders lock around their lists because a started node may call them from its
 * own threads. The node works through the fixture's objects, so these must outlive it.
 */
#include "tests/service/peer_node_test_support.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <ctime>
#include <thread>

#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "platform/clock.h"
#include "service/messages/datagram_codec.h"
#include "service/messages/signed_card.h"
#include "tests/support/card_text.h"
#include "tests/support/thread_state.h"

using namespace svcxml;

namespace nodetest {

std::string MapConfig::GetString(const std::string& key) {
  std::lock_guard<std::mutex> guard(lock_);
  auto it = values_.find(key);
  return it == values_.end() ? std::string() : it->second;
}

int32_t MapConfig::GetInt(const std::string& key) { return static_cast<int32_t>(StringToUInt(GetString(key))); }

bool MapConfig::SetString(const std::string& key, const std::string& value) {
  // Set takes lock_, which is not recursive, so this method must not hold it when calling.
  Set(key, value);
  return true;
}

std::string MapConfig::ReadFriends() { return friends; }

void MapConfig::Set(const std::string& key, const std::string& value) {
  std::lock_guard<std::mutex> guard(lock_);
  values_[key] = value;
}

bool FakeLogin::LoginHeartServer() {
  ++logins;
  // The attempt is counted even when it fails, but the login state moves to done only on success
  // and stays as it was otherwise.
  if (loginSucceeds.load()) state.Set(kLoginDone);
  return loginSucceeds.load();
}

bool RecordingUI::SendToUI(std::string text, UiKeeping) {
  std::lock_guard<std::mutex> guard(lock_);
  texts_.push_back(std::move(text));
  // The text is recorded whether or not a session is connected; the flag decides only the return
  // value.
  return connected.load();
}

// The session mutex is separate from lock_, so the action can call SendToUI on this thread without
// deadlock. lockHeld is raised after the mutex is taken and lowered before it is released.
void RecordingUI::WithSessionLock(const std::function<void(bool connected)>& action) {
  std::lock_guard<std::recursive_mutex> guard(sessionLock_);
  lockHeld.store(true);
  action(connected.load());
  lockHeld.store(false);
}

std::vector<std::string> RecordingUI::Texts() {
  std::lock_guard<std::mutex> guard(lock_);
  return texts_;
}

void RecordingUploads::RemoveUser(uint32_t uid) {
  std::lock_guard<std::mutex> guard(lock_);
  removed_.push_back(uid);
}

std::vector<uint32_t> RecordingUploads::Removed() {
  std::lock_guard<std::mutex> guard(lock_);
  return removed_;
}

void RecordingDispatch::DispatchPeerMessage(uint32_t fromUid, const std::string& message, uint8_t version,
                                            const NetAddress& from) {
  std::lock_guard<std::mutex> guard(lock_);
  messages_.push_back({fromUid, message, version, from});
}

std::vector<Dispatched> RecordingDispatch::Messages() {
  std::lock_guard<std::mutex> guard(lock_);
  return messages_;
}

void RecordingTransfers::AddTask(const PushedDownload& download) {
  std::lock_guard<std::mutex> guard(lock);
  tasks.push_back(download);
}

void RecordingTransfers::OnAckQueue(uint32_t uploader, int32_t position, int32_t length, uint32_t validCode) {
  std::lock_guard<std::mutex> guard(lock);
  // A row holds signed 32-bit values, so a code above 2147483647 is stored negative: 4294967295
  // reads back as -1.
  acks.push_back({static_cast<int32_t>(uploader), position, length, static_cast<int32_t>(validCode)});
}

bool RecordingTransfers::OnFileDigest(uint32_t peer, const std::string& sid, const std::string& path,
                                      const std::string& digest) {
  std::lock_guard<std::mutex> guard(lock);
  digests.push_back({std::to_string(peer), sid, path, digest});
  // The answer is recorded before it is claimed, so digests for SIDs outside ownSids appear in the
  // list too.
  return ownSids.count(sid) != 0;
}

void RecordingTransfers::ConnectBack(uint32_t hostIp, uint16_t port) {
  std::lock_guard<std::mutex> guard(lock);
  connects.push_back(NetAddress::SetHostOrder(hostIp, port));
}

void RecordingTransfers::ConnectBackFrom(const NetAddress& to, uint16_t) {
  std::lock_guard<std::mutex> guard(lock);
  connects.push_back(to);
}

size_t RecordingTransfers::TaskCount() {
  std::lock_guard<std::mutex> guard(lock);
  return tasks.size();
}

FakeShares::FakeShares()
    : parts{XmlMakeElement("R0", XmlMakeElement("RN", "a.mp3")) + XmlMakeElement("BadFileNum", "0")} {}

bool FakeShares::IsSharedPath(const std::string& path) {
  // Two dots are refused anywhere, not just as a path step: "/a/../b" and "/a..b" both count as
  // unshared.
  return !path.empty() && path[0] == '/' && path.find("..") == std::string::npos;
}

bool FakeShares::HasHiddenSuffix(const std::string& name) {
  // The name must be longer than the suffix, so "a.blk" is hidden while a bare ".blk" is not. The
  // comparison is case-sensitive.
  return name.size() > 4 && (name.substr(name.size() - 4) == ".blk" || name.substr(name.size() - 4) == ".map");
}

// The 16-byte minimum also keeps Type's read of bytes[3] within bounds.
bool Datagram::IsPacked() const { return bytes.size() >= 16 && bytes[0] == 0xD2 && bytes[1] == 0xE5; }

uint8_t Datagram::Type() const { return IsPacked() ? bytes[3] : 0; }

std::string Datagram::Text() const {
  if (!IsPacked()) return std::string(bytes.begin(), bytes.end());
  std::string text;
  UnpackMessage(bytes.data(), bytes.size(), text);
  return text;
}

UdpEndpoint::UdpEndpoint() {
  handle_ = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(kLoopback);
  // The port is still zero here, so the system picks a free one, and getsockname below reads it
  // back. A constructor cannot use the ASSERT macros, hence EXPECT.
  EXPECT_EQ(bind(handle_, reinterpret_cast<sockaddr*>(&local), sizeof(local)), 0);
  socklen_t size = sizeof(local);
  getsockname(handle_, reinterpret_cast<sockaddr*>(&local), &size);
  port_ = ntohs(local.sin_port);
}

UdpEndpoint::~UdpEndpoint() {
  if (handle_ >= 0) close(handle_);
}

void UdpEndpoint::SendBytes(const NetAddress& to, const std::vector<uint8_t>& bytes) {
  const sockaddr_in native = to.ToSockaddr();
  // A failed ASSERT leaves only this function; the calling test carries on unless it checks for
  // fatal failures.
  ASSERT_EQ(sendto(handle_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&native), sizeof(native)),
            static_cast<ssize_t>(bytes.size()));
}

void UdpEndpoint::SendText(const NetAddress& to, const std::string& text) {
  SendBytes(to, std::vector<uint8_t>(text.begin(), text.end()));
}

void UdpEndpoint::SendPacked(const NetAddress& to, const std::string& text) { SendBytes(to, Packed(text)); }

std::optional<Datagram> UdpEndpoint::Receive(int waitMs) {
  pollfd ready{handle_, POLLIN, 0};
  // A timeout gives 0 and an error gives -1; both end as an empty result.
  if (poll(&ready, 1, waitMs) <= 0) return std::nullopt;
  // Larger than any UDP datagram, whose length field stops at 65535, so nothing is cut off.
  std::vector<uint8_t> buffer(70000);
  sockaddr_in from{};
  socklen_t size = sizeof(from);
  const ssize_t got = recvfrom(handle_, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &size);
  if (got < 0) return std::nullopt;
  buffer.resize(static_cast<size_t>(got));
  return Datagram{std::move(buffer), NetAddress::FromSockaddr(from)};
}

std::vector<Datagram> UdpEndpoint::Drain(int waitMs) {
  // The wait starts afresh for each datagram, so the loop ends at the first silent gap: with 100
  // ms, arrivals at 90 ms and 180 ms are both collected.
  std::vector<Datagram> all;
  while (auto datagram = Receive(waitMs)) all.push_back(std::move(*datagram));
  return all;
}

std::vector<Datagram> UdpEndpoint::Settled() {
  EXPECT_TRUE(testsupport::WaitUntilIdle()) << "the threads of the test keep working";
  return Drain(20);
}

std::string MakeCardText(uint32_t uid, uint32_t ip, uint16_t port) {
  SignedCard card;
  card.Clear();
  card.SetNickname("tester");
  card.SetUserId(uid);
  card.SetIp(ip);
  card.SetPort(port);
  card.SetLevel(3);
  // Signing comes last, once the fields are filled in, and takes its time from the system clock
  // rather than the fixture's frozen one.
  card.Sign(testsupport::DefaultCardCheck(), std::time(nullptr));
  return card.ToBase64();
}

std::string LoopbackHeartbeat(uint32_t uid) {
  SignedCard card;
  card.Clear();
  card.SetUserId(uid);
  card.SetIp(kLoopback);
  card.Sign(testsupport::DefaultCardCheck(), std::time(nullptr));
  CardTicket ticket;
  // The ticket is filled from the already signed card and then signed itself with the same check.
  ticket.CopyFromCard(card);
  ticket.Sign(testsupport::DefaultCardCheck());
  return XmlMakeElement("UID", UIntToString(uid)) + XmlMakeElement("Card", ticket.ToBase64()) +
         XmlMakeElement("Svr", "");
}

ReceivedDatagram MakeReceived(const NetAddress& from, const std::vector<uint8_t>& bytes) {
  ReceivedDatagram record;
  record.sender = from;
  const size_t length = std::min<size_t>(bytes.size(), ReceivedDatagram::kMaxLength);
  std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length), record.data.get());
  // The terminator sits just past the counted bytes, so the buffer needs room for kMaxLength + 1.
  // Longer input is cut to kMaxLength.
  record.data[length] = 0;
  record.length = static_cast<int32_t>(length);
  return record;
}

ReceivedDatagram MakeReceived(const NetAddress& from, const std::string& text) {
  return MakeReceived(from, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<uint8_t> Packed(const std::string& text) {
  VornMsgDatagram datagram;
  EXPECT_TRUE(PackMessage(text, datagram)) << text;
  return datagram;
}

// The sender's id goes into both UID and FromUID. The receiver's acknowledgement repeats ReqNo as
// its AckNo, so a test can match the two by a number such as 9001.
std::string Envelope(uint32_t from, uint32_t to, uint32_t reqNo, const std::string& cnt, const std::string& msgTp) {
  return XmlMakeElement("UID", UIntToString(from)) + XmlMakeElement("ReqNo", UIntToString(reqNo)) +
         XmlMakeElement("Cmd", "Msg") + XmlMakeElement("FromUID", UIntToString(from)) +
         XmlMakeElement("ToUID", UIntToString(to)) +
         XmlMakeElement("Msg", XmlMakeElement("Cnt", cnt) + XmlMakeElement("Tm", "Mon Jan  5 10:00:00 2009") +
                                   XmlMakeElement("MsgTp", msgTp));
}

void NodeFixture::SetUp() {
  clock.SetScale(0);
  config.Set("HeartSvr", "127.0.0.1");
  // The endpoints bind in their constructors, so their ports are already known here.
  config.Set("HeartSvrFunPort", UIntToString(function.Port()));
  config.Set("HeartSvrCardPort", UIntToString(card.Port()));
  config.Set("HeartSvr2", "backup.example");
  config.Set("VornPort", "0");
}

void NodeFixture::TearDown() {
  // A test may never have made a node, so the pointer can be null.
  if (node) node->Stop();
  node.reset();
}

NodeLinks NodeFixture::Links() {
  return NodeLinks{.config = config,
                   .login = login,
                   .ui = ui,
                   .uploads = uploads,
                   .nat = nat,
                   .jobs = jobs,
                   .transfers = transfers,
                   .downloads = transfers,
                   .shares = shares,
                   .cardCheck = cardCheck,
                   .adapters = adapters.Source(),
                   .dispatch = &dispatch};
}

void NodeFixture::MakeNode(const NodeLinks& links) {
  // The old node holds a reference to the old transport, so it has to go before the transport is
  // replaced.
  node.reset();
  transport = std::make_unique<NodeTransport>(clock);
  node = std::make_unique<PeerNode>(identity, *transport, links, clock);
}

// Overwrites any Card value a test set earlier. No threads are started, so datagrams are handled
// only when a test delivers them.
void NodeFixture::OpenNode(uint16_t cardPort) {
  config.Set("Card", MakeCardText(kMyUid, kLoopback, cardPort));
  MakeNode(Links());
  node->SetBindAddress("127.0.0.1");
  ASSERT_TRUE(node->OpenSocket(true));
  node->ResetPeriodicTimes();
}

void NodeFixture::StartNode(uint16_t cardPort) {
  config.Set("Card", MakeCardText(kMyUid, kLoopback, cardPort));
  MakeNode(Links());
  node->SetBindAddress("127.0.0.1");
  // Unlike OpenNode, this leaves threads running until TearDown stops the node.
  ASSERT_TRUE(node->Start(true));
}

NetAddress NodeFixture::NodeAddress() const { return NetAddress::SetHostOrder(kLoopback, node->LocalPort()); }

void NodeFixture::Deliver(const NetAddress& from, const std::string& text) {
  ReceivedDatagram record = MakeReceived(from, text);
  node->HandleHeartbeatMessage(record);
}

void NodeFixture::DeliverPacked(const NetAddress& from, const std::string& text) { DeliverBytes(from, Packed(text)); }

void NodeFixture::DeliverBytes(const NetAddress& from, const std::vector<uint8_t>& bytes) {
  ReceivedDatagram record = MakeReceived(from, bytes);
  node->HandleHeartbeatMessage(record);
}

// Widening before the multiplication avoids int overflow: 2500000 seconds is 2500000000 ms, above
// 2147483647.
void NodeFixture::Step(int seconds) { clock.Step(static_cast<int64_t>(seconds) * 1000); }

uint32_t NodeFixture::Now() const { return static_cast<uint32_t>(clock.WallSeconds()); }

}  // namespace nodetest
