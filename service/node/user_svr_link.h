#pragma once
// What the account requests and the points upload share: one exchange with the user server and
// the answer texts for the user interface.

#include <cstdint>
#include <string>

#include "service/command/admin_server.h"

enum class UserSvrOutcome { kNoConnection, kNoAnswer, kAnswered };

// One request to host:port and its answer (fresh connection, one frame each way).
UserSvrOutcome ExchangeWithUserServerAt(const std::string& host, uint16_t port, const std::string& request,
                                        std::string& answer);
// The same with the configured user server ("UserSvr", "UserSvrPort").
UserSvrOutcome ExchangeWithUserServer(const std::string& request, std::string& answer);

// Hands "Cmd", "SID" (left out when withSid is false) and the outcome element to the user
// interface.
void AnswerUserInterface(const std::string& cmd, const std::string& sid, const std::string& outcome,
                         bool withSid = true, AdminServer::Keeping keeping = AdminServer::Keeping::MayStore);
