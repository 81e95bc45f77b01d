/*
 * Keeps the user logged in at the heartbeat server and handles what that server sends back.
 * PeriodicPass drives the timed side: it compares atomic time stamps with the clock and, by the
 * login state, sends a heartbeat or starts a new log-in. HandleServerControl and OnStateList take
 * the incoming side and renew the stamps, the card and the map of user states. MarkAnswered and
 * ResetPeriodicTimes set the stamps that the constructor leaves at 0, so they belong before the
 * first pass.
 */
#include "service/node/heartbeat_session.h"

#include <vector>

#include "common/answer_words.h"
#include "common/gbk_text.h"
#include "common/log.h"
#include "common/log_quote.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "platform/clock.h"
#include "service/foundation/login_state.h"

using namespace svcxml;

namespace {

// Widened to signed 64 bits so that a reference in the future gives a negative age: Since(100,
// 400) is -300, where unsigned arithmetic would give a huge age and fire the timer at once.
int64_t Since(uint32_t now, uint32_t then) { return static_cast<int64_t>(now) - static_cast<int64_t>(then); }

}  // namespace

HeartbeatSession::HeartbeatSession(NodeIdentity& identity, NodeTransport& transport, PeerDirectory& directory,
                                   const NodeLinks& links, const platform::Clock& clock)
    : identity_(identity), transport_(transport), directory_(directory), links_(links), clock_(clock) {
  const uint32_t now = NodeNow(clock_);
  lastVersionNotice_.store(now);
  lastSockAddrRequest_.store(now);
}

void HeartbeatSession::MarkAnswered() { lastHeartAnswer_.store(NodeNow(clock_)); }

void HeartbeatSession::ResetPeriodicTimes() {
  const uint32_t now = NodeNow(clock_);
  lastHeartbeat_.store(now);
  lastPointsRefresh_.store(now);
  pingReference_.store(now);
}

void HeartbeatSession::SendHeartbeat() {
  const std::string cardText = links_.config.GetString("Card");
  // A card that does not decode is no card: a heartbeat with an all-zero ticket helps nobody.
  SignedCard stored;
  stored.Clear();
  // The decoded card serves only as a test here; what is sent is made from the card's text. The
  // state set on failure makes a later periodic pass log in again instead of sending a heartbeat.
  if (cardText.empty() || stored.FromBase64(cardText) != 0 || identity_.GetMyUid() == 0) {
    links_.login.SetLoginState(kLoginUserServerOnly);
    return;
  }
  const std::string uidElement = XmlMakeElement("UID", UIntToString(identity_.GetMyUid()));
  const NetAddress cardAddress = identity_.GetCardAddress();

  bool sent = false;
  // While connected, the ticket is made, stored and sent inside the session lock. The flag tells
  // the code below whether that happened; if not, the heartbeat goes out without the lock and with
  // an added Svr element.
  links_.ui.WithSessionLock([&](bool connected) {
    if (!connected) return;
    identity_.SetTicketText(MakeTicketText(cardText, links_.cardCheck));
    // The console line leaves the ticket out.
    LogLine(uidElement + XmlMakeElement("Card", ""));
    transport_.SendDatagram(cardAddress, uidElement + XmlMakeElement("Card", identity_.GetTicketText()), true);
    sent = true;
  });
  if (sent) return;
  identity_.SetTicketText(MakeTicketText(cardText, links_.cardCheck));
  transport_.SendDatagram(
      cardAddress, uidElement + XmlMakeElement("Card", identity_.GetTicketText()) + XmlMakeElement("Svr", ""), true);
}

void HeartbeatSession::SendReqSocketAddr() {
  const std::string text =
      XmlMakeElement("UID", UIntToString(identity_.GetMyUid())) + XmlMakeElement("Cmd", "ReqSocketAddr");
  transport_.SendDatagram(identity_.GetCardAddress(), text, true);
  // Uses up one pending request whether or not an answer comes. PeriodicPass sends the next one
  // while the count is not 0.
  sockAddrRequests_.fetch_sub(1);
  lastSockAddrRequest_.store(NodeNow(clock_));
}

void HeartbeatSession::PeriodicPass() {
  uint32_t now = NodeNow(clock_);
  const bool reachable = !identity_.HasNoPublicPort();
  const int64_t sinceBeat = Since(now, lastHeartbeat_.load());
  // A node without a public port beats twice as often: with a gap of 45 it sends, while a
  // reachable node waits until 60.
  if ((sinceBeat >= 30 && !reachable) || (sinceBeat >= 60 && reachable)) {
    // Stamped before the work and in every login state, so a beat that fails or does nothing is
    // tried again after a full interval, not on the next pass.
    lastHeartbeat_.store(now);
    const uint32_t state = links_.login.GetLoginState();
    if (state == kLoginDone) {
      SendHeartbeat();
    } else if (state == kLoginHeartbeatLost || state == kLoginUserServerOnly) {
      links_.login.LoginHeartServer();
    }
  }

  // The clock is read anew before each job, because the jobs before it may have taken time.
  now = NodeNow(clock_);
  if (Since(now, lastVersionNotice_.load()) > 1800) {
    lastVersionNotice_.store(now);
    links_.jobs.AnnounceNewVersion();
  }

  now = NodeNow(clock_);
  if (Since(now, lastHeartAnswer_.load()) > 380) {
    // Restarting the watch makes a lasting silence report the loss once per interval instead of on
    // every pass. The lost state turns the next due heartbeat into a log-in.
    lastHeartAnswer_.store(now);
    links_.login.SetLoginState(kLoginHeartbeatLost);
  }

  now = NodeNow(clock_);
  if (Since(now, lastPointsRefresh_.load()) > 600) {
    lastPointsRefresh_.store(now);
    links_.jobs.QueueChgAccount(0, GBK("自动更新"));
  }

  now = NodeNow(clock_);
  if (Since(now, pingReference_.load()) > 300) {
    links_.jobs.SendPingReport();
    // The reference is put in the future, which doubles the later gaps. With a reference of 1000
    // the report goes out at 1301, the reference becomes 1601, and the next report goes out at
    // 1902.
    pingReference_.store(now + 300);
  }

  now = NodeNow(clock_);
  if (sockAddrRequests_.load() != 0 && Since(now, lastSockAddrRequest_.load()) >= 5) SendReqSocketAddr();

  now = NodeNow(clock_);
  // Asks for the public address again once the last answer is old. The test on the last request
  // spaces out the retries when no answer comes: the count is back at 0 after sending, but a new
  // request waits until more than 60 has passed.
  if (links_.nat.IsFullCone() && sockAddrRequests_.load() == 0 && Since(now, lastSockAddrAnswer_.load()) > 1800 &&
      Since(now, lastSockAddrRequest_.load()) > 60) {
    sockAddrRequests_.store(1);
  }
}

bool HeartbeatSession::HandleServerControl(const std::string& text, bool fromFunctionAddress) {
  if (XmlFindElement(text, "CardOK")) {
    lastHeartAnswer_.store(NodeNow(clock_));
    return true;
  }
  if (XmlFindElement(text, "ChangeIP")) {
    OnChangeIP(text);
    return true;
  }
  // Err counts only from the function address; from elsewhere the text goes on to the next test.
  if (fromFunctionAddress && XmlFindElement(text, "Err")) {
    links_.login.SetLoginState(kLoginHeartbeatLost);
    return true;
  }
  if (XmlFindElement(text, "Ack_ReqSocketAddr")) {
    OnAckReqSocketAddr(text);
    return true;
  }
  return false;
}

void HeartbeatSession::OnChangeIP(const std::string& text) {
  const uint32_t ip = static_cast<uint32_t>(StringToUInt(XmlGetValue(text, "IP")));
  std::string adapterText;
  const uint32_t adapterIp = GetLocalAdapterIp(links_.adapters, adapterText);
  SignedCard copy = identity_.ChangeIp(ip, adapterIp);
  // The stored card is signed afresh; the node's own copy keeps its expiry and check value.
  copy.Sign(links_.cardCheck, clock_.WallSeconds());
  // SendHeartbeat reads the card from this setting, so the next heartbeat carries the new address.
  links_.config.SetString("Card", copy.ToBase64());

  OutgoingMessage notice;
  notice.toUid = 0;
  notice.content =
      XmlMakeElement("UID", UIntToString(copy.UserId())) + XmlMakeElement("Port", UShortToString(copy.Port()));
  notice.msgType = "MyPort";
  notice.address = identity_.GetFunctionAddress();
  notice.relay = true;
  directory_.SendToUser(notice);
}

void HeartbeatSession::OnAckReqSocketAddr(const std::string& text) {
  const std::string ipText = XmlGetValue(text, "IP");
  const std::string portText = XmlGetValue(text, "Port");
  // Read as signed and then cast, so an address written as a negative number keeps its bits: "-1"
  // becomes 4294967295.
  const uint32_t ip = static_cast<uint32_t>(StringToInt(ipText));
  const uint16_t port = StringToUShort(portText);
  // Counted: whoever can send from the server's address can send this at will.
  LogCountedLine("ip(str):" + QuoteCutForLog(ipText));
  LogCountedLine("Port(str):" + QuoteCutForLog(portText));
  LogCountedLine("ip(int):" + UIntToString(ip));
  LogCountedLine("Port(short)" + UShortToString(port));
  links_.nat.SetPublicAddress(ip, port);
  lastSockAddrAnswer_.store(NodeNow(clock_));
}

// Compares each reported state with the last one known and acts on the differences. Changes are
// gathered under the state lock and sent after it is released, as the sends must not run inside
// it.
void HeartbeatSession::OnStateList(const std::string& stateList) {
  const uint32_t myUid = identity_.GetMyUid();
  std::vector<uint32_t> cameOnline;
  std::vector<uint32_t> presenceChanged;  // the online bit came or went
  std::string changes;
  {
    std::lock_guard<std::mutex> guard(stateLock_);
    std::string tag;
    std::string value;
    size_t pos = 0;
    while (XmlSplitChildren(stateList, tag, value, pos)) {
      const uint32_t uid = static_cast<uint32_t>(StringToUInt(tag));
      const uint32_t newState = static_cast<uint32_t>(StringToUInt(XmlGetValue(value, "State")));
      auto it = stateMap_.find(uid);
      const uint32_t oldState = it == stateMap_.end() ? 0 : it->second;
      if (newState == oldState) continue;
      // Bit 0x40 is the online bit, and an unknown user counts as 0. A change from 0 to 0x40
      // enters both lists, 0x41 to 0x01 only presenceChanged, and 0x40 to 0x41 neither, though the
      // UI is told of all three. This user's own id is left out of the description requests.
      if ((oldState & 0x40) == 0 && (newState & 0x40) != 0 && uid != myUid) cameOnline.push_back(uid);
      if (((oldState ^ newState) & 0x40) != 0) presenceChanged.push_back(uid);
      // Stored at once, so a user listed twice in one text is compared the second time with his
      // first entry.
      stateMap_[uid] = newState;
      changes += XmlMakeElement(UIntToString(uid), XmlMakeElement("OLDSTATE", UIntToString(oldState)) +
                                                       XmlMakeElement("NEWSTATE", UIntToString(newState)));
    }
  }
  // While a record holds an address, the user records the command server hands out are read from
  // it without a question to the server: the record of a user who went offline or came back is
  // marked, so the next question about him goes to the server for the state the record lacks.
  for (uint32_t uid : presenceChanged) {
    if (PeerRecordPtr record = directory_.FindPeerSlot(uid)) {
      record->Locked([](PeerState& peer) { peer.presenceChanged = true; });
    }
  }
  for (uint32_t uid : cameOnline) {
    OutgoingMessage request;
    request.toUid = uid;
    request.content = XmlMakeElement("Fun", "ReqDescribe");
    request.msgType = "ToSvr";
    directory_.SendToUser(request);
  }
  if (!changes.empty())
    links_.ui.SendToUI(XmlMakeElement(answerfield::kCmd, answerword::kStateList) +
                       XmlMakeElement(answerword::kStateList, changes));
}

uint32_t HeartbeatSession::ReportedState(uint32_t uid) {
  std::lock_guard<std::mutex> guard(stateLock_);
  auto it = stateMap_.find(uid);
  // Looked up with find, so asking about an unknown user adds no entry to the map.
  return it == stateMap_.end() ? 0 : it->second;
}

void HeartbeatSession::SetContactListText(const std::string& text) {
  std::lock_guard<std::mutex> guard(stateLock_);
  // An empty text drops the stored list, and the next SendContactList builds it again from the
  // friend file.
  contactListText_ = text;
}

// With send false the list is only built and stored for later.
void HeartbeatSession::SendContactList(bool send) {
  std::string text;
  {
    std::lock_guard<std::mutex> guard(stateLock_);
    text = contactListText_;
  }
  if (text.empty()) {
    const std::string groups = links_.config.ReadFriends();
    std::string groupTag;
    std::string groupValue;
    size_t groupPos = 0;
    uint32_t n = 0;
    while (XmlSplitChildren(groups, groupTag, groupValue, groupPos)) {
      std::string friendTag;
      std::string friendValue;
      size_t friendPos = 0;
      while (XmlSplitChildren(groupValue, friendTag, friendValue, friendPos)) {
        // The numbering runs on across groups. Two friends in different groups become U0 and U1,
        // this user's own id becomes U2, and Num is 3.
        text += XmlMakeElement("U" + UIntToString(n), friendTag);
        ++n;
      }
    }
    text += XmlMakeElement("U" + UIntToString(n), UIntToString(identity_.GetMyUid()));
    ++n;
    text += XmlMakeElement("Num", UIntToString(n));
    std::lock_guard<std::mutex> guard(stateLock_);
    // The friends were read without the lock, so another thread may have stored a list meanwhile.
    // The stored one wins, and it is also the one sent.
    if (contactListText_.empty()) contactListText_ = text;
    text = contactListText_;
  }
  if (!send || text.empty()) return;
  OutgoingMessage list;
  list.toUid = 0;
  list.content = text;
  list.msgType = "ContactList";
  directory_.SendToUser(list);
}

bool HeartbeatSession::SendPunish(const std::string& who, int32_t days, int32_t type, const std::string& why) {
  OutgoingMessage punish;
  punish.toUid = 0;
  punish.content = XmlMakeElement("who", who) + XmlMakeElement("days", IntToString(days)) +
                   XmlMakeElement("type", IntToString(type)) + XmlMakeElement("why", why);
  punish.msgType = "Punish";
  directory_.SendToUser(punish);
  // True says only that the message was handed to the directory, not that the server accepted it.
  return true;
}
