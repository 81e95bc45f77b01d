#include "service/node/user_svr_link.h"

#include "common/tagged_text.h"
#include "service/foundation/config_store.h"
#include "service/node/server_exchange.h"

using namespace svcxml;

UserSvrOutcome ExchangeWithUserServerAt(const std::string& host, uint16_t port, const std::string& request,
                                        std::string& answer) {
  NetSocket socket;
  if (!ConnectToServer(socket, host, port)) return UserSvrOutcome::kNoConnection;
  const bool answered = SendRequestText(socket, request) && ReadAnswerText(socket, answer);
  socket.Close();
  return answered ? UserSvrOutcome::kAnswered : UserSvrOutcome::kNoAnswer;
}

UserSvrOutcome ExchangeWithUserServer(const std::string& request, std::string& answer) {
  if (!g_configStore) return UserSvrOutcome::kNoConnection;
  const std::string host = g_configStore->GetString("UserSvr");
  const uint16_t port = static_cast<uint16_t>(g_configStore->GetInt("UserSvrPort"));
  return ExchangeWithUserServerAt(host, port, request, answer);
}

void AnswerUserInterface(const std::string& cmd, const std::string& sid, const std::string& outcome, bool withSid,
                         AdminServer::Keeping keeping) {
  if (!g_adminServer) return;
  std::string text = XmlMakeElement("Cmd", cmd);
  if (withSid) text += XmlMakeElement("SID", sid);
  g_adminServer->SendToUI(text + outcome, keeping);
}
