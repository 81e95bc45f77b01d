/*
 * Asks a server about users over UDP and turns the answers into directory records and reply texts.
 * A request is a tagged text packed into a datagram; a waiting query sends it on a QuerySocket and
 * loops on receive until an answer, the time limit or stopped_ ends it. RequestUserInfo first
 * sorts out the peers whose address is already known, and hands the request to the transport when
 * the caller does not wait. FindUsers builds on QueryServer and EnsurePeerInfo on RequestUserInfo.
 * An InfoList read here goes to the directory, which EnsurePeerInfo then looks up again.
 */
#include "service/node/user_queries.h"

#include <chrono>
#include <exception>
#include <thread>

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "platform/clock.h"
#include "service/messages/datagram_codec.h"
#include "service/messages/net_socket.h"
#include "service/node/peer_table.h"
#include "service/node/self_info_text.h"

using namespace svcxml;

namespace {

// Shorter than kGiveUpMs, so a receive that waits its full time and gets nothing still leaves room
// to send the request again. kQueryTimeoutMs equals kGiveUpMs instead: there one full wait uses up
// the whole limit, and the request is sent once.
constexpr int kUserInfoTimeoutMs = 5000;
constexpr int kQueryTimeoutMs = 6000;
constexpr int64_t kGiveUpMs = 6000;
constexpr int64_t kResendMs = 1000;

// A UDP socket for one query, closed when it goes out of scope.
class QuerySocket {
 public:
  QuerySocket(int timeoutMs, platform::Clock& clock) : socket_(clock) {
    socket_.CreateUdp();
    socket_.SetTimeout(timeoutMs);
  }
  ~QuerySocket() { socket_.Close(); }
  int Send(const VornMsgDatagram& datagram, const NetAddress& to) {
    return socket_.SendTo(datagram.data(), static_cast<int>(datagram.size()), to);
  }
  int Receive(std::vector<uint8_t>& buffer, NetAddress& from) {
    return socket_.RecvFrom(buffer.data(), static_cast<int>(buffer.size()), from);
  }

 private:
  NetSocket socket_;
};

// True when the record holds the peer's address (with withState, and a state no StateList has
// made out of date since), which then counts as seen at now.
bool KnownAndSeen(const PeerRecordPtr& record, uint32_t now, bool withState = false) {
  if (!record) return false;
  // The test and the write to lastSeen run inside one Locked call, so the time moves only for a
  // record that passed the test. An ip of 0 stands for an address not known.
  return record->Locked([now, withState](PeerState& peer) {
    if (peer.ip == 0 || (withState && peer.presenceChanged)) return false;
    peer.lastSeen = now;
    return true;
  });
}

// Has the same "Cmd" word that QueryServer gives a successful user list, so the reader of answer
// tells the two apart by "Err".
std::string FindUsersError(const std::string& why) {
  return XmlMakeElement("Cmd", "FINDUSERS") + XmlMakeElement("Err", why);
}

}  // namespace

UserQueries::UserQueries(NodeIdentity& identity, NodeTransport& transport, PeerDirectory& directory, NodeLogin& login,
                         platform::Clock& clock)
    : identity_(identity), transport_(transport), directory_(directory), login_(login), clock_(clock) {}

// True does not mean that an answer came: giving up after kGiveUpMs also returns result. It is
// false when a RequestPassive failed, when the request was sent without waiting, after a stop, or
// when packing or unpacking failed.
bool UserQueries::RequestUserInfo(const std::vector<uint32_t>& uids, bool wait) {
  bool result = true;
  std::string text = XmlMakeElement("UID", UIntToString(identity_.GetMyUid())) + XmlMakeElement("Cmd", "UserInfo");
  uint32_t n = 0;
  for (uint32_t uid : uids) {
    // A uid above kMaxIndexedUid is not looked up; its null record counts as unknown, so the
    // server is asked about it.
    PeerRecordPtr record = uid <= PeerTable::kMaxIndexedUid ? directory_.FindPeerSlot(uid) : nullptr;
    if (KnownAndSeen(record, NodeNow(clock_), true)) {
      if (!directory_.RequestPassive(record)) result = false;
      continue;
    }
    // n numbers the users asked for, not their positions in uids: for {7, 9, 12} with 9 known, the
    // text holds U0=7, U1=12 and, below, Num=2.
    text += XmlMakeElement("U" + UIntToString(n), UIntToString(uid));
    ++n;
  }
  if (n == 0) return result;
  text += XmlMakeElement("Num", UIntToString(n));

  const NetAddress server = identity_.GetFunctionAddress();
  if (!wait) {
    // Nothing is received here, so false tells the caller that the records are not there yet.
    // EnsurePeerInfo pauses on it.
    transport_.SendDatagram(server, text, true);
    return false;
  }
  // Tested after the branch above, so a stop holds back waiting queries but not a request sent
  // through the transport.
  if (stopped_.load()) return false;
  QuerySocket socket(kUserInfoTimeoutMs, clock_);
  VornMsgDatagram request;
  if (!PackMessage(text, request)) return false;
  socket.Send(request, server);
  const int64_t start = clock_.NowMs();
  int64_t lastSend = start;
  std::vector<uint8_t> buffer(65536);
  for (;;) {
    NetAddress from;
    const int got = socket.Receive(buffer, from);
    if (got <= 0) {
      // A stopped node's query ends at its next receive.
      const int64_t now = clock_.NowMs();
      // The limit is looked at only between receives. If each receive waits its full 5000 ms, the
      // first ends at 5000 and the request is sent again; the second ends at about 10000, past the
      // 6000 limit, and the query gives up.
      if (now - start >= kGiveUpMs || stopped_.load()) return result;
      if (now - lastSend >= kResendMs) {
        socket.Send(request, server);
        lastSend = now;
      } else {
        // A receive can also fail at once; the pause keeps this loop from spinning until the next
        // resend is due.
        clock_.SleepMs(500);
      }
      continue;
    }
    if (!SameEndpoint(from, server)) return result;
    std::string answer;
    if (!UnpackMessage(buffer.data(), static_cast<size_t>(got), answer)) return false;
    if (XmlGetValue(answer, "Cmd") == "InfoList") directory_.OnInfoList(XmlGetValue(answer, "InfoList"));
    return result;
  }
}

// On a timeout, an "Err" from the server or an exception, answer holds a FINDUSERS error text and
// the result is false. A query refused because of a stop leaves answer empty.
bool UserQueries::QueryServer(const std::string& kind, std::string& answer, const NetAddress& server) {
  answer.clear();
  if (stopped_.load()) return false;
  try {
    const std::string text = XmlMakeElement("UID", UIntToString(identity_.GetMyUid())) + XmlMakeElement("Cmd", kind);
    QuerySocket socket(kQueryTimeoutMs, clock_);
    VornMsgDatagram request;
    PackMessage(text, request);
    socket.Send(request, server);
    const int64_t start = clock_.NowMs();
    std::vector<uint8_t> buffer(65536);
    for (;;) {
      NetAddress from;
      const int got = socket.Receive(buffer, from);
      if (got <= 0) {
        if (clock_.NowMs() - start >= kGiveUpMs || stopped_.load()) {
          answer = FindUsersError(GBK("连接心跳超时..."));
          return false;
        }
        clock_.SleepMs(100);
        continue;
      }
      if (from.HostIp() != server.HostIp()) return true;
      if (!UnpackMessage(buffer.data(), static_cast<size_t>(got), answer)) answer.clear();
      if (XmlFindElement(answer, "Err")) {
        answer = FindUsersError(XmlGetValue(answer, "Err"));
        return false;
      }
      const std::string command = XmlGetValue(answer, "Cmd");
      if (command.empty()) return false;
      if (command == "InfoList") {
        // The records are taken into the directory before the answer is renamed, so a user list
        // also refreshes what the node knows of its peers. The caller gets the list under
        // FINDUSERS.
        directory_.OnInfoList(XmlGetValue(answer, "InfoList"));
        XmlSetValue(answer, "Cmd", "FINDUSERS");
      }
      return true;
    }
  } catch (const std::exception& e) {
    LogPrintf("UserQueries: the query to the server failed: %s", e.what());
    answer = FindUsersError(GBK("异常错误..."));
    return false;
  }
}

// The reply turns on whether answer is empty, not on QueryServer's result. A query that failed
// with an error text therefore gives zero counts and an empty InfoList, and the result is still
// true.
bool UserQueries::FindUsers(const std::string& kind, std::string& reply) {
  reply.clear();
  try {
    std::string answer;
    std::string collected;
    uint32_t online = 0;
    uint32_t onlineClients = 0;
    if (QueryServer(kind, answer, identity_.GetFunctionAddress())) {
      collected = XmlGetValue(answer, "InfoList");
      online = StringToUInt(XmlGetValue(answer, "OnlineNum"));
      onlineClients = StringToUInt(XmlGetValue(answer, "OnlineClientNum"));
    }
    if (answer.empty()) {
      reply = XmlMakeElement("Err", GBK("没有任何用户信息返回"));
      return true;
    }
    reply = XmlMakeElement("OnlineNum", UIntToString(online)) +
            XmlMakeElement("OnlineClientNum", UIntToString(onlineClients)) + XmlMakeElement("InfoList", collected);
    return true;
  } catch (const std::exception& e) {
    LogPrintf("UserQueries: the user list could not be made: %s", e.what());
    reply = XmlMakeElement("Err", GBK("异常错误..."));
    return false;
  }
}

// A known address is enough here, even with presenceChanged set, unlike in RequestUserInfo. The
// pauses of 1000 ms run on the caller's thread: one when RequestPassive fails, one after a request
// sent without waiting, to give its answer time to arrive before the slot is looked up again.
bool UserQueries::EnsurePeerInfo(uint32_t uid, bool wait) {
  PeerRecordPtr record = directory_.FindPeerSlot(uid);
  if (KnownAndSeen(record, NodeNow(clock_))) {
    if (!directory_.RequestPassive(record)) clock_.SleepMs(1000);
    return true;
  }
  if (!RequestUserInfo({uid}, wait) && !wait) clock_.SleepMs(1000);
  return directory_.FindPeerSlot(uid) != nullptr;
}

std::string UserQueries::GetSelfInfo() {
  std::string search;
  std::string md5Search;
  // Fills both search texts, so it must come before MakeSelfInfoText reads them.
  login_.GetSearchUrls(search, md5Search);
  return MakeSelfInfoText(login_.GetLoginState(), identity_.GetCard(), search, md5Search, identity_.IsAdministrator());
}
