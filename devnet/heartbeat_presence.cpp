// Who is online at the heartbeat stand-in, and what it pushes when that changes: StateLists (after
// an InfoList when addresses are announced), ChangeIP, and the InfoList answer to a UserInfo.

#include <algorithm>

#include "devnet/devnet_log.h"
#include "devnet/heartbeat_server.h"
#include "service/messages/server_answers.h"
#include "service/messages/server_requests.h"
#include "service/messages/signed_card.h"

namespace {

// The state a StateList pushes for a user online: the online bit alone (a node reads one signed
// byte of it); site records carry the whole word, kOnlineSiteState.
constexpr int8_t kOnlineState = 0x40;

template <typename List>
void SetListSize(List& list, size_t fixed, size_t each, size_t count) {
  list.m_head.m_size = static_cast<uint16_t>(fixed + each * count);
}

}  // namespace

void HeartbeatServer::SendToNode(const NetAddress& to, const VornMsgDatagram& datagram) {
  if (datagram.empty()) return;
  // From the card port: the node's heartbeats keep its gateway's mapping towards that port open,
  // and a gateway lets in only what comes from where its host sent.
  card_.socket.SendTo(datagram.data(), static_cast<int>(datagram.size()), to);
}

VornSiteInfo HeartbeatServer::SiteOf(uint32_t uid) {
  VornSiteInfo site;
  site.uid = uid;
  site.version = 2;
  if (auto account = accounts_.FindByUid(uid)) {
    site.name = account->nickname.substr(0, VornSiteInfo::kNameSize);
    site.level = account->level;
    site.inGateway = account->behindGateway ? 1 : 0;
  }
  std::lock_guard<std::mutex> guard(onlineLock_);
  auto it = presence_.find(uid);
  if (it != presence_.end()) {
    site.ip = it->second.address.HostIp();
    site.port = it->second.address.HostPort();
    site.state = kOnlineSiteState;
    site.inGateway = it->second.cardPort == 0 ? 1 : 0;
  }
  return site;
}

void HeartbeatServer::PushStates(uint32_t to, const std::vector<VornUserState>& states) {
  NetAddress address;
  std::vector<VornUserState> stated;
  std::vector<uint32_t> introduce;
  {
    std::lock_guard<std::mutex> guard(onlineLock_);
    auto it = presence_.find(to);
    if (it == presence_.end()) return;
    address = it->second.address;
    const bool announce = announce_.load() && withheld_.count(to) == 0;
    for (const VornUserState& state : states) {
      if (!announce || state.state == 0 || it->second.told.count(state.uid) != 0) {
        stated.push_back(state);
      } else {
        introduce.push_back(state.uid);  // its state follows with a later push
        it->second.told.insert(state.uid);
      }
    }
  }
  SendInfoLists(address, introduce);
  for (size_t first = 0; first < stated.size(); first += VornMsgStateList::kCapacity) {
    VornMsgStateList list;
    list.entries.assign(
        stated.begin() + static_cast<std::ptrdiff_t>(first),
        stated.begin() + static_cast<std::ptrdiff_t>(std::min(stated.size(), first + VornMsgStateList::kCapacity)));
    SetListSize(list, 1, VornMsgStateList::kEntrySize, list.entries.size());
    VornMsgDatagram datagram;
    list.Pack(datagram);
    SendToNode(address, datagram);
  }
}

void HeartbeatServer::SendInfoLists(const NetAddress& to, const std::vector<uint32_t>& uids) {
  for (size_t first = 0; first < uids.size(); first += VornMsgAckReqSites::kCapacity) {
    VornMsgAckReqSites info;
    for (size_t i = first; i < std::min(uids.size(), first + VornMsgAckReqSites::kCapacity); ++i) {
      info.sites.push_back(SiteOf(uids[i]));
    }
    info.onlineNum = info.onlineClientNum = static_cast<uint32_t>(info.sites.size());
    SetListSize(info, 9, VornMsgAckReqSites::kSiteSize, info.sites.size());
    VornMsgDatagram datagram;
    info.Pack(datagram);
    SendToNode(to, datagram);
  }
}

void HeartbeatServer::OnCardAccepted(uint32_t uid, const std::string& ticketText, const NetAddress& from) {
  std::vector<uint32_t> others;
  std::vector<uint32_t> introducedAgain;
  bool cameOnline = false;
  bool changeIp = false;
  CardTicket ticket;
  ticket.Clear();
  ticket.FromBase64(ticketText);
  {
    std::lock_guard<std::mutex> guard(onlineLock_);
    auto [it, added] = presence_.try_emplace(uid);
    Presence& presence = it->second;
    cameOnline = added;
    if (added) presence.since = clock_.WallSeconds();
    presence.address = from;
    presence.lastCard = clock_.WallSeconds();
    ++presence.cards;
    presence.cardPort = ticket.Port();
    if (ticket.Ip() != from.HostIp() && presence.announcedIp != from.HostIp()) {
      presence.announcedIp = from.HostIp();
      changeIp = true;
    }
    for (const auto& [other, state] : presence_) {
      if (other != uid) others.push_back(other);
    }
    // The log-in cards (a node sends several at once) come while the node waits for their answer
    // alone: the users introduced to it then are introduced again with its later cards, from a
    // second after the log-in on. A log-in copy can come that late on a busy machine, so the
    // introduction stays until it went with a card that no log-in copy can be (one past the
    // copies, or one long after the log-in): the node's first heartbeat.
    if (cameOnline && announce_.load() && withheld_.count(uid) == 0) presence.introduceAgain = others;
    const int64_t online = presence.lastCard - presence.since;
    if (!cameOnline && online >= 1) {
      introducedAgain = presence.introduceAgain;
      if (presence.cards > kLoginCopies || online >= kLoginSeconds) presence.introduceAgain.clear();
    }
  }
  if (changeIp) {
    VornMsgChangeIP notice;
    notice.ip = from.HostIp();
    VornMsgDatagram datagram;
    notice.Pack(datagram);
    SendToNode(from, datagram);
    DevnetLog("heartbeat", "ChangeIP to user " + std::to_string(uid));
  }
  if (cameOnline) {
    DevnetLog("heartbeat", "user " + std::to_string(uid) + " online at " + NetAddress::ToText(from));
    for (uint32_t other : others) PushStates(other, {VornUserState{uid, kOnlineState}});
  }
  std::vector<VornUserState> states;
  for (uint32_t other : others) states.push_back(VornUserState{other, kOnlineState});
  SendInfoLists(from, introducedAgain);
  PushStates(uid, states);
}

void HeartbeatServer::ExpireSilentUsers() {
  std::vector<uint32_t> gone;
  std::vector<uint32_t> remaining;
  {
    std::lock_guard<std::mutex> guard(onlineLock_);
    const int64_t now = clock_.WallSeconds();
    const int64_t limit = presenceSeconds_.load();
    for (auto it = presence_.begin(); it != presence_.end();) {
      if (now - it->second.lastCard > limit) {
        gone.push_back(it->first);
        online_.erase(it->first);
        it = presence_.erase(it);
      } else {
        ++it;
      }
    }
    if (gone.empty()) return;
    for (auto& [uid, presence] : presence_) {
      for (uint32_t left : gone) presence.told.erase(left);
      remaining.push_back(uid);
    }
  }
  std::vector<VornUserState> states;
  for (uint32_t uid : gone) {
    states.push_back(VornUserState{uid, 0});
    DevnetLog("heartbeat", "user " + std::to_string(uid) + " offline");
  }
  for (uint32_t uid : remaining) PushStates(uid, states);
}

bool HeartbeatServer::IsOnlineAt(uint32_t uid, const NetAddress& from) {
  std::lock_guard<std::mutex> guard(onlineLock_);
  auto it = presence_.find(uid);
  if (it == presence_.end()) return false;
  if (it->second.address == from) return true;
  // A user behind a gateway (its card names no port) reaches the function port through another
  // mapping than its cards when the gateway gives each destination a port of its own
  // (symmetric): any port of its online address counts.
  return it->second.cardPort == 0 && it->second.address.HostIp() == from.HostIp();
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
  SetListSize(info, 9, VornMsgAckReqSites::kSiteSize, info.sites.size());
  info.Pack(answer);
  summary = "UserInfo from user " + std::to_string(request.m_head.src) + " -> InfoList of " +
            std::to_string(info.sites.size());
  return answer;
}

VornMsgDatagram HeartbeatServer::AnswerSiteList(const uint8_t* data, size_t length, std::string& summary) {
  VornMsgDatagram answer;
  VornMsgReqSites request;
  if (!request.UnPack(data, length) || !accounts_.FindByUid(request.m_head.src)) {
    summary = "site list request of an unknown user ignored";
    return answer;
  }
  std::vector<uint32_t> others;
  uint32_t online = 0;
  {
    std::lock_guard<std::mutex> guard(onlineLock_);
    online = static_cast<uint32_t>(presence_.size());
    for (const auto& [uid, presence] : presence_) {
      if (uid != request.m_head.src && others.size() < VornMsgAckReqSites::kCapacity) others.push_back(uid);
    }
  }
  VornMsgAckReqSites info;
  for (uint32_t uid : others) info.sites.push_back(SiteOf(uid));
  info.onlineNum = info.onlineClientNum = online;
  SetListSize(info, 9, VornMsgAckReqSites::kSiteSize, info.sites.size());
  info.Pack(answer);
  summary = "site list of type " + std::to_string(request.m_head.type) + " from user " +
            std::to_string(request.m_head.src) + " -> InfoList of " + std::to_string(info.sites.size());
  return answer;
}

bool HeartbeatServer::PushToUser(uint32_t uid, const VornMsgDatagram& datagram) {
  NetAddress address;
  {
    std::lock_guard<std::mutex> guard(onlineLock_);
    auto it = presence_.find(uid);
    if (it == presence_.end()) return false;
    address = it->second.address;
  }
  SendToNode(address, datagram);
  DevnetLog("heartbeat",
            "pushed type " + std::to_string(datagram.size() > 3 ? datagram[3] : 0) + " to user " + std::to_string(uid));
  return true;
}
