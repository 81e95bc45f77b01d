/*
 * Runs one receiver thread on each of two UDP ports and answers load queries and log-in cards.
 * Receive offers a datagram to HandleNodeMessage first and passes what that declines to Answer.
 * There JudgeTicket decides on a card, and an accepted one is entered in online_ before
 * OnCardAccepted runs. Both threads share the online users, guarded by onlineLock_, and the atomic
 * counters. Stop, which the destructor also calls, has to join a thread before its socket is
 * closed.
 */
#include "devnet/heartbeat_server.h"

#include <array>

#include "devnet/devnet_log.h"
#include "devnet/real_time_wait.h"
#include "platform/clock.h"
#include "service/messages/server_answers.h"
#include "service/messages/server_requests.h"
#include "service/messages/signed_card.h"

namespace {

constexpr uint8_t kAccepted = 1;
constexpr uint8_t kExpired = 3;
constexpr uint8_t kRefused = 0;

const char* VerdictText(uint8_t result) {
  switch (result) {
    case kAccepted:
      return "accepted";
    case kExpired:
      return "expired";
    default:
      return "refused";
  }
}

}  // namespace

HeartbeatServer::~HeartbeatServer() { Stop(); }

bool HeartbeatServer::Open(Port& port, uint16_t number, const char* name) {
  if (!port.socket.CreateUdp() || port.socket.Bind(number, host_.c_str()) != 0) {
    DevnetLog("heartbeat", std::string("cannot bind the ") + name + " port " + host_ + ":" + std::to_string(number));
    port.socket.Close();
    return false;
  }
  port.socket.SetTimeout(200);
  return true;
}

bool HeartbeatServer::Start(uint16_t cardPort, uint16_t funPort) {
  // Both ports are opened before any thread starts, so a failure here leaves sockets to close but
  // no thread to join.
  if (!Open(card_, cardPort, "card") || !Open(function_, funPort, "function")) {
    card_.socket.Close();
    function_.socket.Close();
    return false;
  }
  // Read back from the sockets because a requested port of 0 lets the system choose.
  cardPort_ = card_.socket.GetSockName().HostPort();
  funPort_ = function_.socket.GetSockName().HostPort();
  card_.thread = std::thread([this] { Receive(card_, "card"); });
  function_.thread = std::thread([this] { Receive(function_, "function"); });
  return true;
}

void HeartbeatServer::Stop() {
  for (Port* port : {&card_, &function_}) {
    port->socket.SetStop();
    // A port that was not started, or was already stopped, has no joinable thread, so Stop may be
    // called again.
    if (port->thread.joinable()) port->thread.join();
    port->socket.Close();
  }
}

std::map<uint32_t, std::string> HeartbeatServer::OnlineUsers() {
  std::lock_guard<std::mutex> guard(onlineLock_);
  return online_;
}

void HeartbeatServer::Receive(Port& port, const std::string& name) {
  std::array<uint8_t, 8192> buffer{};
  while (!port.socket.IsStopped()) {
    NetAddress from;
    int n = 0;
    // The wait ends without a datagram too, so that silent users expire and a stop is noticed when
    // nothing arrives.
    if (WaitReadableInRealTime(port.socket, 200)) {
      n = port.socket.RecvFrom(buffer.data(), static_cast<int>(buffer.size()), from);
    }
    ExpireSilentUsers();
    if (n <= 0) continue;
    std::string summary;
    if (HandleNodeMessage(port, buffer.data(), static_cast<size_t>(n), from, summary)) {
      DevnetLog("heartbeat", summary + " (" + name + " port, from " + NetAddress::ToText(from) + ")");
      continue;
    }
    const VornMsgDatagram answer = Answer(buffer.data(), static_cast<size_t>(n), from, summary);
    if (!answer.empty()) port.socket.SendTo(answer.data(), static_cast<int>(answer.size()), from);
    DevnetLog("heartbeat", summary + " (" + name + " port, from " + NetAddress::ToText(from) + ")");
  }
}

uint8_t HeartbeatServer::JudgeTicket(const std::string& ticketText, uint32_t sender, uint32_t& uid) {
  CardTicket ticket;
  ticket.Clear();
  if (ticket.FromBase64(ticketText) != 0 || !ticket.HasValidCheck(accounts_.Check())) return kRefused;
  uid = ticket.UserId();
  // Tested before the expiry, so an expired ticket of an unknown user is refused, not reported as
  // expired. A sender of 0 in the head matches any ticket.
  if ((sender != 0 && sender != uid) || !accounts_.FindByUid(uid)) return kRefused;
  // The expiry second itself is too late: a ticket expiring at 1000 is expired at 1000 and
  // accepted at 999.
  if (static_cast<int64_t>(ticket.Expiry()) <= clock_.WallSeconds()) return kExpired;
  return kAccepted;
}

VornMsgDatagram HeartbeatServer::Answer(const uint8_t* data, size_t length, const NetAddress& from,
                                        std::string& summary) {
  VornMsgDatagram answer;
  if (length < VORN_HEAD_MSG_SIZE) {
    summary = "datagram of " + std::to_string(length) + " bytes ignored";
    return answer;
  }
  switch (data[3]) {  // the head's type byte
    case VORN_MSG_HI_LOAD: {
      VornMsgHiLoad query;
      // A break, here or for a card, leads to the "refused datagram" summary below the switch,
      // with an empty answer.
      if (!query.UnPack(data, length)) break;
      ++loadQueries_;
      VornMsgLoad load;
      load.load = load_.load();
      load.Pack(answer);
      summary = "HI_LOAD from user " + std::to_string(query.m_head.src) + " -> Load " + std::to_string(load.load);
      return answer;
    }
    case VORN_MSG_CARD: {
      VornMsgCard card;
      if (!card.UnPack(data, length)) break;
      ++cards_;
      // Starts as the head's user, so the summary can name one even if the ticket cannot be read.
      uint32_t uid = card.m_head.src;
      VornMsgAckCard ack;
      ack.result = JudgeTicket(card.card, card.m_head.src, uid);
      ack.Pack(answer);
      if (ack.result == kAccepted) {
        {
          std::lock_guard<std::mutex> guard(onlineLock_);
          online_[uid] = NetAddress::ToText(from);
        }
        OnCardAccepted(uid, card.card, from);
      }
      summary = "Card from user " + std::to_string(uid) + " -> " + VerdictText(ack.result);
      return answer;
    }
    default:
      summary = "message type " + std::to_string(data[3]) + " ignored";
      return answer;
  }
  summary = "refused datagram of type " + std::to_string(data[3]) + " ignored";
  return answer;
}
