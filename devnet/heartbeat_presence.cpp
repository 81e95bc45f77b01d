// Who is online at the heartbeat stand-in, and what it pushes when that changes: StateLists (with
// an InfoList before each when addresses are announced), ChangeIP, and the InfoList answer to a
// UserInfo request.

#include <algorithm>

#include "devnet/devnet_log.h"
#include "devnet/heartbeat_server.h"
#include "platform/clock.h"
#include "service/messages/server_answers.h"
#include "service/messages/server_requests.h"
#include "service/messages/signed_card.h"

namespace {

constexpr int8_t kOnlineState = 0x40;

int64_t Now() { return platform::GetClock().WallSeconds(); }

}  // namespace

void HeartbeatServer::SendFromFunctionPort(const NetAddress& to, const VornMsgDatagram& datagram) {
  if (datagram.empty()) return;
  function_.socket.SendTo(datagram.data(), static_cast<int>(datagram.size()), to);
}

VornSiteInfo HeartbeatServer::SiteOf(uint32_t uid) {
  VornSiteInfo site;
  site.uid = uid;
  site.version = 2;
  if (auto account = accounts_.FindByUid(uid)) {
    site.name = account->nickname.substr(0, VornSiteInfo::kNameSize);
    site.level = account->level;
  }
  std::lock_guard<std::mutex> guard(onlineLock_);
  auto it = presence_.find(uid);
  if (it != presence_.end()) {
    site.ip = it->second.address.HostIp();
    site.port = it->second.address.HostPort();
    site.state = static_cast<uint16_t>(kOnlineState);
  }
  return site;
}

void HeartbeatServer::PushStates(const NetAddress& to, const std::vector<VornUserState>& states) {
  for (size_t first = 0; first < states.size(); first += VornMsgStateList::kCapacity) {
    const size_t end = std::min(states.size(), first + VornMsgStateList::kCapacity);
    if (announce_.load()) {
      VornMsgAckReqSites info;
      for (size_t i = first; i < end; ++i) info.sites.push_back(SiteOf(states[i].uid));
      info.onlineNum = info.onlineClientNum = static_cast<uint32_t>(info.sites.size());
      info.m_head.m_size = static_cast<uint16_t>(9 + VornMsgAckReqSites::kSiteSize * info.sites.size());
      VornMsgDatagram datagram;
      info.Pack(datagram);
      SendFromFunctionPort(to, datagram);
    }
    VornMsgStateList list;
    list.entries.assign(states.begin() + static_cast<std::ptrdiff_t>(first),
                        states.begin() + static_cast<std::ptrdiff_t>(end));
    list.m_head.m_size = static_cast<uint16_t>(1 + VornMsgStateList::kEntrySize * list.entries.size());
    VornMsgDatagram datagram;
    list.Pack(datagram);
    SendFromFunctionPort(to, datagram);
  }
}

void HeartbeatServer::OnCardAccepted(uint32_t uid, const std::string& ticketText, const NetAddress& from) {
  std::vector<std::pair<uint32_t, NetAddress>> others;
  bool cameOnline = false;
  bool changeIp = false;
  CardTicket ticket;
  ticket.Clear();
  ticket.FromBase64(ticketText);
  {
    std::lock_guard<std::mutex> guard(onlineLock_);
    auto [it, added] = presence_.try_emplace(uid);
    cameOnline = added;
    it->second.address = from;
    it->second.lastCard = Now();
    if (ticket.Ip() != from.HostIp() && it->second.announcedIp != from.HostIp()) {
      it->second.announcedIp = from.HostIp();
      changeIp = true;
    }
    for (const auto& [other, presence] : presence_) {
      if (other != uid) others.emplace_back(other, presence.address);
    }
  }
  if (changeIp) {
    VornMsgChangeIP notice;
    notice.ip = from.HostIp();
    VornMsgDatagram datagram;
    notice.Pack(datagram);
    SendFromFunctionPort(from, datagram);
    DevnetLog("heartbeat", "ChangeIP to user " + std::to_string(uid));
  }
  if (cameOnline) {
    DevnetLog("heartbeat", "user " + std::to_string(uid) + " online at " + NetAddress::ToText(from));
    for (const auto& [other, address] : others) PushStates(address, {VornUserState{uid, kOnlineState}});
  }
  std::vector<VornUserState> states;
  for (const auto& [other, address] : others) states.push_back(VornUserState{other, kOnlineState});
  PushStates(from, states);
}

void HeartbeatServer::ExpireSilentUsers() {
  std::vector<uint32_t> gone;
  std::vector<NetAddress> remaining;
  {
    std::lock_guard<std::mutex> guard(onlineLock_);
    const int64_t now = Now();
    for (auto it = presence_.begin(); it != presence_.end();) {
      if (now - it->second.lastCard > kOnlineSeconds) {
        gone.push_back(it->first);
        online_.erase(it->first);
        it = presence_.erase(it);
      } else {
        ++it;
      }
    }
    if (gone.empty()) return;
    for (const auto& [uid, presence] : presence_) remaining.push_back(presence.address);
  }
  std::vector<VornUserState> states;
  for (uint32_t uid : gone) {
    states.push_back(VornUserState{uid, 0});
    DevnetLog("heartbeat", "user " + std::to_string(uid) + " offline");
  }
  for (const NetAddress& address : remaining) PushStates(address, states);
}

bool HeartbeatServer::IsOnlineAt(uint32_t uid, const NetAddress& from) {
  std::lock_guard<std::mutex> guard(onlineLock_);
  auto it = presence_.find(uid);
  return it != presence_.end() && it->second.address == from;
}

VornMsgDatagram HeartbeatServer::AnswerUserInfo(const uint8_t* data, size_t length, std::string& summary) {
  VornMsgDatagram answer;
  VornMsgUserInfo request;
  if (!request.UnPack(data, length)) {
    summary = "refused UserInfo ignored";
    return answer;
  }
  VornMsgAckReqSites info;
  for (size_t i = 0; i < request.n && i < request.ids.size(); ++i) {
    if (accounts_.FindByUid(request.ids[i])) info.sites.push_back(SiteOf(request.ids[i]));
  }
  {
    std::lock_guard<std::mutex> guard(onlineLock_);
    info.onlineNum = info.onlineClientNum = static_cast<uint32_t>(presence_.size());
  }
  info.m_head.m_size = static_cast<uint16_t>(9 + VornMsgAckReqSites::kSiteSize * info.sites.size());
  info.Pack(answer);
  summary = "UserInfo from user " + std::to_string(request.m_head.src) + " -> InfoList of " +
            std::to_string(info.sites.size());
  return answer;
}
