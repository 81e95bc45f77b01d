// The log-in to a heartbeat server: the least-loaded server is chosen with load queries, then the
// ticket made from the card is presented until the server accepts or refuses it. Answers are
// taken only from the listed servers' addresses; LoginAll runs both log-ins.

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "platform/clock.h"
#include "service/foundation/config_store.h"
#include "service/foundation/heart_load_choice.h"
#include "service/foundation/login_identity.h"
#include "service/foundation/server_directory.h"
#include "service/messages/datagram_codec.h"
#include "service/messages/net_socket.h"
#include "service/messages/signed_card.h"

using namespace svcxml;

namespace {

constexpr int kSendCopies = 3;
constexpr int64_t kAnswerWindowSeconds = 3;
constexpr int kReceiveTimeoutMs = 1000;
constexpr int kSocketTimeoutMs = 3000;
constexpr uint16_t kDefaultPeerPort = 30701;

// A heartbeat server the node sent to: its record and the address and ports it may answer from.
struct AskedServer {
  HeartbeatServerRecord record;
  uint32_t address = 0;   // network byte order, as in NetAddress
  uint16_t cardPort = 0;  // network byte order
  uint16_t funPort = 0;

  bool Sent(const NetAddress& from) const {
    return from.address == address && (from.port == cardPort || from.port == funPort);
  }
};

AskedServer Asked(const HeartbeatServerRecord& record) {
  const NetAddress card = NetAddress::Resolve(record.host, record.cardPort);
  return {record, card.address, card.port, NetAddress::Resolve(record.host, record.funPort).port};
}

bool Resolved(const NetAddress& address) { return address.address != 0xFFFFFFFFu && address.port != 0; }

void SendCopies(NetSocket& socket, const VornMsgDatagram& datagram, const NetAddress& to) {
  for (int i = 0; i < kSendCopies; ++i) socket.SendTo(datagram.data(), static_cast<int>(datagram.size()), to);
}

// Receives for the answer window: handle gets each datagram with its sender and returns true to
// end the wait. The wait also ends once keepRunning turns false (the service stops).
template <typename Handle>
void ReceiveForWindow(NetSocket& socket, const platform::Clock& clock, const std::atomic<bool>& keepRunning,
                      Handle handle) {
  const int savedTimeout = socket.Timeout();
  socket.SetTimeout(kReceiveTimeoutMs);
  const int64_t start = clock.WallSeconds();
  std::array<uint8_t, 2048> buffer{};
  while (keepRunning.load() && clock.WallSeconds() - start < kAnswerWindowSeconds) {
    NetAddress from;
    const int n = socket.RecvFrom(buffer.data(), static_cast<int>(buffer.size()), from);
    if (n > 0 && handle(buffer.data(), static_cast<size_t>(n), from)) break;
  }
  socket.SetTimeout(savedTimeout);
}

}  // namespace

bool ServerDirectory::QueryHeartLoad(NetSocket& socket, HeartbeatServerRecord& record) {
  VornMsgDatagram query;
  if (!PackMessage(XmlMakeElement("UID", config_.GetString("UID")) + XmlMakeElement("Cmd", "HI_LOAD"), query)) {
    return false;
  }
  // One entry per resolved card address; a later record of the same address replaces an earlier.
  std::vector<AskedServer> asked;
  for (const HeartbeatServerRecord& server : HeartbeatServers()) {
    const NetAddress to = NetAddress::Resolve(server.host, server.cardPort);
    if (!Resolved(to)) continue;
    std::erase_if(asked, [&](const AskedServer& a) { return a.address == to.address && a.cardPort == to.port; });
    asked.push_back(Asked(server));
    SendCopies(socket, query, to);
  }

  // The answers in the order they come; the choice keeps the index of the best one.
  std::vector<HeartbeatServerRecord> answered;
  HeartLoadChoice choice;
  ReceiveForWindow(socket, clock_, keepRunning_, [&](const uint8_t* data, size_t length, const NetAddress& from) {
    const auto server = std::find_if(asked.rbegin(), asked.rend(), [&](const AskedServer& a) { return a.Sent(from); });
    if (server == asked.rend()) return false;  // not from a listed server
    std::string text;
    if (!UnpackMessage(data, length, text)) return false;
    if (!XmlFindElement(text, "HI_LOAD") || !XmlFindElement(text, "Load")) return false;
    answered.push_back(server->record);
    return choice.Offer(static_cast<int>(answered.size() - 1),
                        static_cast<int32_t>(StringToUInt(XmlGetValue(text, "Load"))));
  });
  if (choice.Chosen() >= 0) {
    record = answered[static_cast<size_t>(choice.Chosen())];
    return true;
  }
  if (RefreshIfStale()) return QueryHeartLoad(socket, record);
  return false;
}

// Called once the ticket was accepted: the server's record from the list becomes the current one,
// and its search, directory and log servers go into the configuration.
bool ServerDirectory::AdoptAcceptedHeartServer() {
  const std::string host = CurrentHeartServer().host;
  for (const HeartbeatServerRecord& listed : HeartbeatServers()) {
    if (listed.host != host) continue;
    UseHeartServer(listed);
    if (!listed.searchUrl.empty()) {
      config_.SetString("SearchCGI", listed.searchUrl);
      config_.SetString("Md5SearchCGI", listed.md5SearchUrl);
      std::lock_guard<std::mutex> guard(searchLock_);
      searchUrl_ = listed.searchUrl;
      md5SearchUrl_ = listed.md5SearchUrl;
    }
    if (!listed.dirHost.empty()) {
      config_.SetString("DirSvr", listed.dirHost);
      config_.SetInt("DirSvrPort", listed.dirPort);
      std::lock_guard<std::mutex> guard(searchLock_);
      dirServer_ = {listed.dirHost, listed.dirPort};
    }
    if (!listed.logHost.empty()) {
      config_.SetString("NewLogSvr", listed.logHost);
      config_.SetInt("NewLogSvrPort", listed.logPort);
      std::lock_guard<std::mutex> guard(searchLock_);
      logServer_ = {listed.logHost, listed.logPort};
    }
    return true;
  }
  return false;
}

bool ServerDirectory::LoginHeartServer() {
  NetSocket socket(clock_);
  if (!socket.CreateUdp()) {
    LogLine(GBK("创建套接字失败"));
    return false;
  }
  socket.SetTimeout(kSocketTimeoutMs);
  uint16_t port = static_cast<uint16_t>(config_.GetInt("VornPort"));
  if (port == 0) port = kDefaultPeerPort;
  if (socket.Bind(port, nullptr) != 0) {
    LogLine(GBK("登陆时绑定端口") + std::to_string(port) + GBK("失败！"));
    socket.Close();
    return false;
  }

  for (int attempt = 0; attempt < 3 && keepRunning_.load(); ++attempt) {
    HeartbeatServerRecord server;
    if (!QueryHeartLoad(socket, server)) continue;
    config_.SetString("HeartSvr", server.host);
    config_.SetInt("HeartSvrCardPort", server.cardPort);
    config_.SetInt("HeartSvrFunPort", server.funPort);
    identity_.SetHeartServer(server.host, server.funPort, server.cardPort);
    UseHeartServer(server);

    const std::string ticket = MakeTicketText(config_.GetString("Card"), cardCheck_);
    VornMsgDatagram login;
    if (!PackMessage(XmlMakeElement("UID", config_.GetString("UID")) + XmlMakeElement("Card", ticket), login)) {
      socket.Close();
      return false;
    }
    if (server.host.empty()) continue;
    const NetAddress to = NetAddress::Resolve(server.host, server.cardPort);
    if (!Resolved(to)) continue;
    const AskedServer asked = Asked(server);
    SendCopies(socket, login, to);

    enum class Verdict { None, Accepted, Refused } verdict = Verdict::None;
    ReceiveForWindow(socket, clock_, keepRunning_, [&](const uint8_t* data, size_t length, const NetAddress& from) {
      if (!asked.Sent(from)) return false;
      std::string text;
      if (!UnpackMessage(data, length, text)) return false;
      if (text.find("CardErr") != std::string::npos || text.find("CardExpered") != std::string::npos) {
        verdict = Verdict::Refused;
        return true;
      }
      if (XmlFindElement(text, "CardOK")) {
        verdict = Verdict::Accepted;
        return true;
      }
      return false;
    });
    if (verdict == Verdict::Refused) {
      socket.Close();
      return false;
    }
    if (verdict == Verdict::Accepted) {
      identity_.SetHeartServer(server.host, server.funPort, server.cardPort);
      SetLoginState(kLoginDone);
      AdoptAcceptedHeartServer();
      socket.Close();
      return true;
    }
  }
  socket.Close();
  return false;
}

bool ServerDirectory::LoginAll() {
  SetLoginState(kLoginPending);
  lastLoginPausesMs_.store(0);
  const uint32_t generation = ++loginGeneration_;
  const auto superseded = [&] { return loginGeneration_.load() != generation; };

  bool userDone = false;
  for (int attempt = 0; attempt < 3 && !userDone; ++attempt) {
    if (superseded()) return false;
    const int result = LoginUserServer();
    if (result == -1) return false;
    if (result == 0) {
      LogLine(GBK("登陆用户服务器成功"));
      SetLoginState(kLoginUserServerOnly);
      userDone = true;
    }
  }
  if (!userDone) LogLine(GBK("登陆用户服务器失败"));

  bool heartDone = false;
  for (int attempt = 1; attempt <= 3; ++attempt) {
    if (superseded()) return false;
    if (LoginHeartServer()) {
      failureCount_.store(0);
      SetLoginState(kLoginDone);
      heartDone = true;
      break;
    }
    const int failures = ++failureCount_;
    if (attempt == 3) break;
    const int64_t pauseMs = failures > 3 ? 600000 : (attempt == 1 ? 10000 : 20000);
    lastLoginPausesMs_ += pauseMs;
    if (!clock_.SleepUntilWoken(pauseMs, keepRunning_)) return false;
  }
  if (userDone && heartDone) LogLine(GBK("登陆用户服务器和心跳服务器都成功，登陆成功！！！"));
  // The card and the servers of this log-in are stored.
  if (userDone) ++loginsDone_;
  return userDone && heartDone;
}
