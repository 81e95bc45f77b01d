#pragma once
// One request and one answer in length frames over a fresh TCP connection: the shape of every
// exchange of the user-server and seed-server clients.

#include <cstdint>
#include <string>

#include "service/messages/net_socket.h"

// Every wait of these connections.
constexpr int kServerExchangeTimeoutMs = 2000;

// Resolves host and connects the socket (a fresh TCP socket unless it holds one already, with the
// time-out, 2,000 ms unless given). False for an empty or unresolvable host or a refused
// connection; nothing is ever sent to the any address or to 255.255.255.255.
bool ConnectToServer(NetSocket& socket, const std::string& host, uint16_t port,
                     int timeoutMs = kServerExchangeTimeoutMs);

// Sends text with its terminating zero byte as one frame; false when it did not all go.
bool SendRequestText(NetSocket& socket, const std::string& text);

// Reads one answer frame, reading again up to extraReads more times while none came. The answer
// is the frame's text up to its first zero byte; false when no frame came.
bool ReadAnswerText(NetSocket& socket, std::string& answer, int extraReads = 0);
