/*
 * Performs one blocking HTTP GET over a plain IPv4 TCP socket and turns each way it can end into a
 * result code. HttpGetText checks the URL, starts the deadline, resolves the host, connects and
 * sends the request, then feeds the received chunks to an HttpAnswerReader, which hands bytes back
 * through a callback. The first failing step returns at once, and the caller's string is assigned
 * only after the reader reports a whole answer.
 */
#include "search/http_text_get.h"

#include <netdb.h>
#include <netinet/in.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "common/http_answer_reader.h"
#include "common/net/net_io.h"
#include "common/text_numbers.h"

namespace {

constexpr size_t kMaxRequestTarget = 4096;
constexpr size_t kChunk = 16384;

// No blanks or control characters, which would break the request line.
bool FitsRequestLine(const std::string& text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
  return text.size() <= kMaxRequestTarget;
}

bool Resolve(const std::string& host, uint16_t port, sockaddr_in& address) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (host.empty() || ::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return false;
  // The AF_INET hint makes the result a sockaddr_in, so copying that many bytes stays in bounds.
  // Only the first address found is used.
  std::memcpy(&address, found->ai_addr, sizeof address);
  ::freeaddrinfo(found);
  // getaddrinfo was given no service name, so the port is filled in here, in network byte order.
  address.sin_port = htons(port);
  return true;
}

// Call it right after the failing step, before anything else can change errno. A passed deadline
// counts as a time-out whatever errno holds.
HttpTextResult Failed(const net::Deadline& deadline) {
  return errno == ETIMEDOUT || deadline.Passed() ? HttpTextResult::kTimedOut : HttpTextResult::kNoConnection;
}

}  // namespace

HttpTextResult HttpGetText(const std::string& url, const HttpTextLimits& limits, std::string& body) {
  std::string host, path;
  uint16_t port = 80;
  if (url.compare(0, 7, "http://") != 0 || !ParseHttpUrl(url, host, port, path) || port == 0 ||
      !FitsRequestLine(path) || !FitsRequestLine(host)) {
    return HttpTextResult::kBadUrl;
  }
  const net::Deadline deadline = net::Deadline::RealTime(limits.timeoutMs);
  sockaddr_in address{};
  if (!Resolve(host, port, address)) return HttpTextResult::kNoConnection;
  net::UniqueFd socket = net::OpenSocket(SOCK_STREAM, false);
  if (!socket.IsValid()) return HttpTextResult::kNoConnection;
  if (!net::ConnectWithDeadline(socket.Get(), address, deadline)) return Failed(deadline);

  // The Host field names the port only when it is not 80: host "a" with port 8080 gives "a:8080".
  const std::string hostField = port == 80 ? host : host + ":" + std::to_string(port);
  const std::string request = "GET " + path + " HTTP/1.0\r\nHost: " + hostField + "\r\nConnection: close\r\n\r\n";
  if (!net::SendAll(socket.Get(), request.data(), request.size(), deadline)) return Failed(deadline);

  std::string received;
  HttpAnswerReader reader(limits.maxBodyBytes);
  const auto keep = [&received](const char* data, size_t size) {
    received.append(data, size);
    return true;
  };
  std::vector<char> buffer(kChunk);
  while (!reader.Complete()) {
    const ssize_t n = net::ReceiveWithDeadline(socket.Get(), buffer.data(), buffer.size(), deadline);
    if (n < 0) return Failed(deadline);
    if (n == 0) break;  // the server closed: the end of an HTTP/1.0 answer
    if (!reader.Feed(buffer.data(), static_cast<size_t>(n), keep)) return HttpTextResult::kBadAnswer;
  }
  // A close by the server also ends the loop, so what arrived may still be cut short.
  if (!reader.Whole()) return HttpTextResult::kBadAnswer;
  body = std::move(received);
  return HttpTextResult::kOk;
}

const char* HttpTextResultName(HttpTextResult result) {
  switch (result) {
    case HttpTextResult::kOk:
      return "ok";
    case HttpTextResult::kBadUrl:
      return "unusable address";
    case HttpTextResult::kNoConnection:
      return "no connection";
    case HttpTextResult::kTimedOut:
      return "timed out";
    case HttpTextResult::kBadAnswer:
      return "bad answer";
  }
  return "?";
}
