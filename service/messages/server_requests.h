#pragma once
// Kinds the peer node sends to the heartbeat server: the heartbeat (Card), user-record and site
// list requests, the friend list, the port notice, and the three bare-head requests. The node
// reads each from its tagged text (UnPackXML) and packs it for the wire (Pack); the server's side
// reads the datagram (UnPack) and turns it into that text again (PackXML).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "service/messages/msg_head.h"
#include "service/messages/packed_kind.h"

// The heartbeat, carrying the log-in ticket.
struct VornMsgCard {
  VornMsgHead m_head{VORN_MSG_CARD, 0};
  uint8_t flag = 0;  // 1 when a user interface is connected, 0 when the service runs alone
  std::string card;  // the ticket, Base64
  std::string zone;

  size_t Pack(VornMsgDatagram& out);
  bool UnPack(const uint8_t* data, size_t length);
  std::string PackXML() const;
  bool UnPackXML(const std::string& text);
};

// A request for the records of up to 30 users.
struct VornMsgUserInfo {
  static constexpr size_t kCapacity = 30;
  VornMsgHead m_head{VORN_MSG_USER_INFO, 0};
  uint8_t n = 0;
  std::array<uint32_t, kCapacity> ids{};

  size_t Pack(VornMsgDatagram& out);
  bool UnPack(const uint8_t* data, size_t length);
  std::string PackXML() const;
  bool UnPackXML(const std::string& text);
};

// The five site-list requests (PublicIpUser, GoodSite, ManagerSite, Neighbor, FindUser), told
// apart by the type that the text's Cmd sets. The body is empty.
struct VornMsgReqSites {
  VornMsgHead m_head{0, 0};

  size_t Pack(VornMsgDatagram& out);
  bool UnPack(const uint8_t* data, size_t length);
  std::string PackXML() const;
  bool UnPackXML(const std::string& text);
};

// The user's friend ids.
struct VornMsgContactList {
  static constexpr size_t kCapacity = 150;
  VornMsgHead m_head{VORN_MSG_CONTACT_LIST, 0};
  uint32_t reqNo = 0;
  int32_t tm = 0;
  uint8_t n = 0;
  std::array<uint32_t, kCapacity> ids{};

  size_t Pack(VornMsgDatagram& out);
  bool UnPack(const uint8_t* data, size_t length);
  std::string PackXML() const;
  bool UnPackXML(const std::string& text);
};

// Tells the server the node's peer port.
struct VornMsgMyPort : VornPackedKind<VornMsgMyPort> {
  VornMsgHead m_head{VORN_MSG_MY_PORT, 10};
  uint32_t reqNo = 0;
  int32_t tm = 0;
  uint16_t port = 0;
};

// The three requests that are a bare head: HI, ReqSocketAddr and HI_LOAD.
template <uint8_t Type>
struct VornMsgBareRequest : VornPackedKind<VornMsgBareRequest<Type>> {
  VornMsgHead m_head{Type, 0};
};
using VornMsgHi = VornMsgBareRequest<VORN_MSG_HI>;
using VornMsgReqSocketAddr = VornMsgBareRequest<VORN_MSG_REQ_SOCKET_ADDR>;
using VornMsgHiLoad = VornMsgBareRequest<VORN_MSG_HI_LOAD>;
