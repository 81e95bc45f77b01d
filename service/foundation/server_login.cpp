// The log-in to the user server: one request on a fresh connection, answered with the user's
// card scrambled with the password. The password itself never leaves the machine; the card only
// unscrambles into the user's own id when the stored password is right.

#include <memory>

#include "common/command_words.h"
#include "common/answer_words.h"
#include "common/gbk_text.h"
#include "common/log.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "service/foundation/config_store.h"
#include "service/foundation/connect_with_timeout.h"
#include "service/foundation/installed_version.h"
#include "service/foundation/login_answer.h"
#include "service/foundation/server_directory.h"
#include "service/messages/length_frame.h"
#include "service/messages/net_socket.h"
#include "service/messages/signed_card.h"

using namespace svcxml;

namespace {

constexpr int kConnectSeconds = 2;
constexpr int kAnswerTimeoutMs = 2000;

}  // namespace

void ServerDirectory::TellUserInterface(const std::string& error) {
  ui_.SendToUI(XmlMakeElement(answerfield::kCmd, cmdword::kLogin) + XmlMakeElement(answerfield::kErr, error));
}

std::string ServerDirectory::LoginRequest(NetSocket& socket) {
  // The version that runs: after an update the installed one, not the configuration's.
  return XmlMakeElement("Cmd", "Login") + XmlMakeElement("Version", InstalledVersion()) +
         XmlMakeElement("UID", config_.GetString("UID")) + XmlMakeElement("EmailAddr", config_.GetString("Email")) +
         XmlMakeElement("SvrPort", config_.GetString("VornPort")) +
         XmlMakeElement("MyIP", FormatUInt(static_cast<int32_t>(socket.GetSockName().HostIp()))) +
         XmlMakeElement("PlatForm", "WINDOWS");
}

// The unscrambled card names the configured user: by id when one is configured, else by e-mail.
bool ServerDirectory::CardNamesUser(const SignedCard& card) {
  const std::string uid = config_.GetString("UID");
  if (!uid.empty()) {
    if (StringToUInt(uid) == card.UserId()) return true;
    LogPrintf("%s", GBK("UID不相符...").c_str());
    return false;
  }
  if (config_.GetString("Email") == card.Email()) return true;
  LogPrintf("%s", GBK("Email不相符...").c_str());
  return false;
}

bool ServerDirectory::ConnectUserServer(int& socket, ServerEntry& entry) {
  for (;;) {
    const std::string inUse = UserServerInUse().host;
    for (const ServerEntry& server : UserServers()) {
      if (server.host == inUse) continue;
      if (ConnectWithTimeout(socket, server.host, server.port, kConnectSeconds, clock_)) {
        entry = server;
        return true;
      }
    }
    if (!RefreshIfStale()) return false;
  }
}

int ServerDirectory::LoginUserServer() {
  int handle = -1;
  const ServerEntry inUse = UserServerInUse();
  if (!ConnectWithTimeout(handle, inUse.host, inUse.port, kConnectSeconds, clock_)) {
    ServerEntry reached;
    if (!ConnectUserServer(handle, reached)) return 1;
    config_.SetString("UserSvr", reached.host);
    config_.SetInt("UserSvrPort", reached.port);
    UseUserServer(reached);
  }
  NetSocket socket(clock_);
  socket.Attach(handle);
  socket.SetTimeout(kAnswerTimeoutMs);

  const std::string request = LoginRequest(socket);
  LogLine(request);
  WriteFrame(socket, request.c_str(), static_cast<uint32_t>(request.size() + 1));

  std::unique_ptr<char[]> frame;
  if (ReadFrame(socket, frame) <= 0) {
    const std::string& error = GBK("连接用户管理服务器时发生超时错误...");
    LogPrintf("%s", error.c_str());
    TellUserInterface(error);
    socket.Close();
    SetLoginState(kLoginPending);
    return 1;
  }
  const std::string answer = frame.get();  // the text up to its zero byte
  if (XmlFindElement(answer, "Err")) {
    const std::string& error = GBK("连接用户管理服务器认证错误...");
    LogPrintf("%s", error.c_str());
    TellUserInterface(error);
    socket.Close();
    return -1;
  }

  // An answer that is not a card leaves the card cleared, which names nobody: a wrong password.
  const SignedCard card = CardOfLoginAnswer(answer, config_.GetString("Pwd"), codec_);
  if (!CardNamesUser(card)) {
    TellUserInterface(GBK("密码错误"));
    socket.Close();
    return -1;
  }

  config_.SetInt("UID", static_cast<int32_t>(card.UserId()));
  config_.SetString("Email", card.Email());
  identity_.SetCard(card);
  identity_.SetAdministrator(XmlGetValue(answer, "Admin") == "1");
  config_.SetString("Card", card.ToBase64());
  config_.SetString("NickName", card.Nickname());
  config_.SetInt("LastAccountAddTime", static_cast<int32_t>(StringToUInt(XmlGetValue(answer, "LastAccountTime"))));
  LogPrintf("%s", GBK("登陆用户服务器成功").c_str());
  LogPrintf(GBK("您的星级为：%u 星").c_str(), static_cast<unsigned>(card.Level()));
  LogPrintf(GBK("您的积点为：%u 元").c_str(), static_cast<unsigned>(card.Points()));
  config_.SetInt("CurrentAccount", static_cast<int32_t>(card.Points()));
  socket.Close();
  return 0;
}
