// What nodes send the heartbeat stand-in besides log-in and heartbeat: peer messages to relay,
// numbered notices to acknowledge, user queries and the socket-address request.

#include <vector>

#include "devnet/heartbeat_server.h"
#include "service/messages/byte_reader.h"
#include "service/messages/packed_body.h"
#include "service/messages/server_answers.h"
#include "service/messages/server_notices.h"
#include "service/messages/traversal_messages.h"

namespace {

// The request number that leads the body of a numbered message.
bool ReadRequestNumber(const uint8_t* data, size_t length, VornMsgHead& head, uint32_t& reqNo) {
  // The type is not tested here (VORN_ANY_TYPE), since HandleNodeMessage has already chosen it.
  // The head comes first because UnPackBody needs it, filled in, along with the same reader.
  ByteReader reader(data, length);
  if (!UnPackHead(reader, head, VORN_ANY_TYPE)) return false;
  std::vector<uint8_t> body;
  if (!UnPackBody(head, reader, body)) return false;
  // The number is read from the unpacked body, not from the raw datagram. If it cannot be read,
  // the false result makes RelayOrAcknowledge drop the message as unreadable.
  ByteReader fields(body.data(), body.size());
  return fields.ReadU32(reqNo);
}

// A range test: it relies on the kinds between these two being numbered in one run, so a message
// type added inside the range is relayed as well.
bool IsPeerKind(uint8_t type) { return type >= VORN_MSG_REQ_DESCRIBE && type <= VORN_MSG_ACK_NAT_INFO; }

// The head of a relayed message or notice, with its request number when it is numbered.
bool ReadNodeHead(const uint8_t* data, size_t length, bool numbered, VornMsgHead& head, uint32_t& reqNo) {
  // An unnumbered message leaves reqNo as the caller set it.
  if (numbered) return ReadRequestNumber(data, length, head, reqNo);
  ByteReader reader(data, length);
  return UnPackHead(reader, head, VORN_ANY_TYPE);
}

// The server's AckNo of request number ackNo, for user des.
VornMsgDatagram AckNoDatagram(uint32_t des, uint32_t ackNo) {
  // Serves both uses of the server's own AckNo: acknowledging a notice to its sender, and telling
  // the sender of a relayed message that the target has it. In both, des is the user waiting for
  // the number.
  VornMsgAckNo ack;
  ack.m_head.des = des;
  ack.ackNo = ackNo;
  VornMsgDatagram datagram;
  ack.Pack(datagram);
  return datagram;
}

// Any sender gets this answer, online or not. It holds the address seen from here, which for a
// node behind a gateway is the gateway's mapping and not the node's own address.
void AnswerSocketAddr(NetSocket& socket, const NetAddress& from, std::string& summary) {
  VornMsgAckReqSocketAddr answer;
  answer.ip = from.HostIp();
  answer.port = from.HostPort();
  VornMsgDatagram datagram;
  answer.Pack(datagram);
  socket.SendTo(datagram.data(), static_cast<int>(datagram.size()), from);
  summary = "ReqSocketAddr -> Ack_ReqSocketAddr " + NetAddress::ToText(from);
}

}  // namespace

bool HeartbeatServer::HandleNodeMessage(Port& port, const uint8_t* data, size_t length, const NetAddress& from,
                                        std::string& summary) {
  // Receive calls this before Answer, and false hands the datagram on to Answer. The length is
  // tested first so that the bytes up to data[3] can be read.
  if (length < VORN_HEAD_MSG_SIZE || data[0] != 0xD2 || data[1] != 0xE5) return false;
  const uint8_t type = data[3];

  if (type == VORN_MSG_REQ_SOCKET_ADDR) {
    AnswerSocketAddr(port.socket, from, summary);
    return true;
  }
  if (type == VORN_MSG_USER_INFO) {
    const VornMsgDatagram answer = AnswerUserInfo(data, length, summary);
    port.socket.SendTo(answer.data(), static_cast<int>(answer.size()), from);
    return true;
  }
  // Also a range test on consecutive type numbers. An empty answer still returns true: the request
  // was dealt with here and must not go on to Answer.
  if (type >= VORN_MSG_PUBLIC_IP_USER && type <= VORN_MSG_FIND_USER) {
    const VornMsgDatagram answer = AnswerSiteList(data, length, summary);
    if (!answer.empty()) port.socket.SendTo(answer.data(), static_cast<int>(answer.size()), from);
    return true;
  }
  if (type == VORN_MSG_ACK_NO) {
    HandOnAckNo(data, length, from, summary);
    return true;
  }
  // What is neither one of these notices nor a peer message, such as a card or a load query, is
  // left to Answer.
  const bool notice = type == VORN_MSG_CONTACT_LIST || type == VORN_MSG_PUNISH || type == VORN_MSG_MY_PORT;
  if (!notice && !IsPeerKind(type)) return false;
  RelayOrAcknowledge(port, type, data, length, from, summary);
  return true;
}

void HeartbeatServer::HandOnAckNo(const uint8_t* data, size_t length, const NetAddress& from, std::string& summary) {
  VornMsgAckNo ack;
  // UnPack has to succeed first, as it fills in the src that IsOnlineAt compares with the source
  // address.
  if (!ack.UnPack(data, length) || !IsOnlineAt(ack.m_head.src, from)) {
    summary = "AckNo from an address that is no online user's ignored";
    return;
  }
  // In the target's AckNo, des is the user who sent the relayed message. If user 7 acknowledges
  // number 41 to user 9, user 9's site is looked up and user 9 gets a newly built AckNo 41.
  const VornSiteInfo sender = SiteOf(ack.m_head.des);
  if (sender.state == 0) {
    summary = "AckNo " + std::to_string(ack.ackNo) + " for user " + std::to_string(ack.m_head.des) + ", who is offline";
    return;
  }
  SendToNode(NetAddress::SetHostOrder(sender.ip, sender.port), AckNoDatagram(ack.m_head.des, ack.ackNo));
  summary = "AckNo " + std::to_string(ack.ackNo) + " from user " + std::to_string(ack.m_head.src) + " handed to user " +
            std::to_string(ack.m_head.des);
}

void HeartbeatServer::RelayOrAcknowledge(Port& port, uint8_t type, const uint8_t* data, size_t length,
                                         const NetAddress& from, std::string& summary) {
  VornMsgHead head;
  uint32_t reqNo = 0;
  const bool numbered = type != VORN_MSG_ACK_PASSIVE;  // the Passive answer carries no number
  if (!ReadNodeHead(data, length, numbered, head, reqNo)) {
    summary = "unreadable message of type " + std::to_string(type) + " ignored";
    return;
  }
  // Relayed byte for byte as received, except for a ReqTraversal, which is replaced by a rebuilt
  // datagram.
  VornMsgDatagram relay(data, data + length);
  if (type == VORN_MSG_REQ_TRAVERSAL) {
    // Checks the sender itself, by IP alone, which is why the stricter IsOnlineAt is skipped for
    // this type. When it returns nothing it has already written the summary.
    relay = TraversalToRelay(data, length, from, summary);
    if (relay.empty()) return;
  } else if (!IsOnlineAt(head.src, from)) {
    summary = "message of type " + std::to_string(type) + " from user " + std::to_string(head.src) +
              ", who is not online there, ignored";
    return;
  }

  if (IsPeerKind(type)) {
    RelayToTarget(type, head, relay, summary);  // the target's AckNo comes back through the server
    return;
  }
  summary = "notice of type " + std::to_string(type) + " from user " + std::to_string(head.src);
  if (numbered) {
    // Goes to the notice's source from the port the notice reached, unlike relays, which go
    // through SendToNode.
    const VornMsgDatagram datagram = AckNoDatagram(head.src, reqNo);
    port.socket.SendTo(datagram.data(), static_cast<int>(datagram.size()), from);
    summary += ", AckNo " + std::to_string(reqNo);
  }
}

void HeartbeatServer::RelayToTarget(uint8_t type, const VornMsgHead& head, const VornMsgDatagram& relay,
                                    std::string& summary) {
  const VornSiteInfo target = SiteOf(head.des);
  if (target.state == 0) {
    summary = "message of type " + std::to_string(type) + " for user " + std::to_string(head.des) +
              ", who is offline, not relayed";
    return;
  }
  // Counts messages whose target is online, so one for an offline user leaves Relayed() unchanged.
  ++relayed_;
  SendToNode(NetAddress::SetHostOrder(target.ip, target.port), relay);
  summary = "relayed type " + std::to_string(type) + " from user " + std::to_string(head.src) + " to user " +
            std::to_string(head.des);
}

VornMsgDatagram HeartbeatServer::TraversalToRelay(const uint8_t* data, size_t length, const NetAddress& from,
                                                  std::string& summary) {
  VornMsgReqTraversal request;
  if (!request.UnPack(data, length)) {
    summary = "unreadable ReqTraversal ignored";
    return {};
  }
  {
    // The lock covers just the look-up in presence_ and is released before the request is packed
    // again.
    std::lock_guard<std::mutex> guard(onlineLock_);
    auto it = presence_.find(request.m_head.src);
    if (it == presence_.end() || it->second.address.HostIp() != from.HostIp()) {
      summary = "ReqTraversal from user " + std::to_string(request.m_head.src) + ", who is not online there, ignored";
      return {};
    }
  }
  // Where the request came from is where the sender's gateway lets the peer's connection in.
  request.nat.publicIp = from.HostIp();
  // Overwrites whatever public address the sender filled in. The head is left alone, so des still
  // names the target that RelayToTarget looks up.
  request.nat.publicPort = from.HostPort();
  VornMsgDatagram relay;
  request.Pack(relay);
  return relay;
}
