/*
 * Opens a connection, sends one request text, reads one answer and reports how far the exchange
 * got.
 */
#include "service/node/user_svr_link.h"

#include "service/node/server_exchange.h"

UserSvrOutcome ExchangeWithUserServerAt(const std::string& host, uint16_t port, const std::string& request,
                                        std::string& answer, platform::Clock& clock) {
  NetSocket socket(clock);
  if (!ConnectToServer(socket, host, port)) return UserSvrOutcome::kNoConnection;
  // A failed send skips the read; either failure gives kNoAnswer, since the connection itself was
  // made.
  const bool answered = SendRequestText(socket, request) && ReadAnswerText(socket, answer);
  socket.Close();
  return answered ? UserSvrOutcome::kAnswered : UserSvrOutcome::kNoAnswer;
}
