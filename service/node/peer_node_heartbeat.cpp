// The heartbeat that keeps the user present on the heartbeat server, the watch on the server's
// answers, and the node's other timed jobs, one pass a second.

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "service/node/peer_node.h"

using namespace svcxml;

namespace {

// Subtracts as signed 64-bit, so a reference time that lies ahead gives a negative age where
// unsigned arithmetic would wrap to a huge one. PeriodicPass relies on this for pingReference_,
// which it sets into the future.
int64_t Since(uint32_t now, uint32_t then) { return static_cast<int64_t>(now) - static_cast<int64_t>(then); }

}  // namespace

// Makes a freshly signed ticket from the stored card and keeps it as the node's ticket text, which
// SendHeartbeat reads back. The decoding result is not looked at here: SendHeartbeat has already
// tested the same text.
void PeerNode::MakeTicketText(const std::string& cardText) {
  SignedCard card;
  card.Clear();
  card.FromBase64(cardText);
  CardTicket ticket;
  ticket.CopyFromCard(card);
  ticket.Sign();
  SetTicketText(ticket.ToBase64());
}

void PeerNode::SendHeartbeat() {
  const std::string cardText = links_.config->GetString("Card");
  // A card that does not decode is no card: a heartbeat with an all-zero ticket helps nobody.
  SignedCard stored;
  stored.Clear();
  if (cardText.empty() || stored.FromBase64(cardText) != 0 || GetMyUid() == 0) {
    links_.login->SetLoginState(kNodeUserServerOnly);
    return;
  }
  const std::string uidElement = XmlMakeElement("UID", UIntToString(GetMyUid()));
  const NetAddress cardAddress = GetCardAddress();

  bool sent = false;
  // The session lock is held while the ticket is made and sent. Without a session the callback
  // leaves sent false, and the heartbeat goes out below with an added Svr element.
  links_.ui->WithSessionLock([&](bool connected) {
    if (!connected) return;
    MakeTicketText(cardText);
    // The console line leaves the ticket out.
    LogLine(uidElement + XmlMakeElement("Card", ""));
    SendDatagram(cardAddress, uidElement + XmlMakeElement("Card", GetTicketText()), true);
    sent = true;
  });
  if (sent) return;
  MakeTicketText(cardText);
  SendDatagram(cardAddress, uidElement + XmlMakeElement("Card", GetTicketText()) + XmlMakeElement("Svr", ""), true);
}

void PeerNode::SendReqSocketAddr() {
  const std::string text = XmlMakeElement("UID", UIntToString(GetMyUid())) + XmlMakeElement("Cmd", "ReqSocketAddr");
  SendDatagram(GetCardAddress(), text, true);
  // Takes one request off the count and starts the five-second spacing; PeriodicPass calls this
  // only while the count is not 0.
  sockAddrRequests_.fetch_sub(1);
  lastSockAddrRequest_.store(Now());
}

void PeerNode::PeriodicPass() {
  uint32_t now = Now();
  const bool reachable = !HasNoPublicPort();
  const int64_t sinceBeat = Since(now, lastHeartbeat_.load());
  if ((sinceBeat >= 30 && !reachable) || (sinceBeat >= 60 && reachable)) {
    // Stored before the state is looked at, so a login attempt or a state that needs no action
    // also waits out the full interval.
    lastHeartbeat_.store(now);
    const uint32_t state = links_.login->GetLoginState();
    if (state == kNodeLoggedIn) {
      SendHeartbeat();
    } else if (state == kNodeHeartbeatLost || state == kNodeUserServerOnly) {
      links_.login->LoginHeartServer();
    }
  }

  now = Now();
  if (Since(now, lastVersionNotice_.load()) > 1800) {
    lastVersionNotice_.store(now);
    if (links_.jobs->NewVersionUnannounced()) links_.ui->SendToUI(XmlMakeElement("Cmd", "NewVersion"));
  }

  now = Now();
  if (Since(now, lastHeartAnswer_.load()) > 380) {
    // Restarting the clock makes the loss be declared once per 380 silent seconds and not on every
    // pass. The lost state then makes the next due heartbeat log in again.
    lastHeartAnswer_.store(now);
    links_.login->SetLoginState(kNodeHeartbeatLost);
  }

  now = Now();
  if (Since(now, lastPointsRefresh_.load()) > 600) {
    lastPointsRefresh_.store(now);
    links_.jobs->QueueChgAccount(0, GBK("自动更新"));
  }

  now = Now();
  if (Since(now, pingReference_.load()) > 300) {
    links_.jobs->SendPingReport();
    // The reference is put 300 seconds ahead, so reports are over 600 seconds apart: one sent at
    // 1000 stores 1300, and the next is due once now passes 1600.
    pingReference_.store(now + 300);
  }

  now = Now();
  if (sockAddrRequests_.load() != 0 && Since(now, lastSockAddrRequest_.load()) >= 5) SendReqSocketAddr();

  now = Now();
  if (IsFullConeNat() && sockAddrRequests_.load() == 0 && Since(now, lastSockAddrAnswer_.load()) > 1800 &&
      Since(now, lastSockAddrRequest_.load()) > 60) {
    // Only arms one request; the check above sends it on the next pass. While no answer comes, the
    // 60-second condition spaces further attempts.
    sockAddrRequests_.store(1);
  }

  SweepPeers();
}
