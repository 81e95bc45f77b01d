#pragma once
// A loopback HTTP server for the search library's tests: reads each request head, records its
// target, and answers with the bytes it was given as they stand (status line and all), at once,
// in small pieces, or up to a point after which it holds the connection open and says nothing.

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/scripted_tcp_server.h"
#include "tests/support/socket_delivery.h"

namespace searchtest {

class RawHttpServer : public testsupport::ScriptedTcpServer {
 public:
  struct Script {
    std::string answer;                     // sent as it stands
    size_t piece = 0;                       // > 0: in pieces of this many bytes, paced
    size_t stallAfter = std::string::npos;  // bytes after which nothing more is sent
  };

  explicit RawHttpServer(Script script) : script_(std::move(script)) { StartServing(); }
  ~RawHttpServer() override { StopServing(); }

  // An answer with status 200 and the body.
  static std::string Ok(const std::string& body) {
    return "HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
           body;
  }

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(Port()) + path; }
  // The request targets seen, in order.
  std::vector<std::string> Targets() {
    std::lock_guard<std::mutex> guard(lock_);
    return targets_;
  }

 private:
  void Serve(int fd) override {
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos && !Stopping()) {
      if (!Ready(fd)) continue;
      const ssize_t got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
      if (got <= 0) break;
      head.append(buffer, static_cast<size_t>(got));
    }
    if (head.find("\r\n\r\n") != std::string::npos) {
      {
        std::lock_guard<std::mutex> guard(lock_);
        const size_t start = head.find(' ') + 1;
        targets_.push_back(head.substr(start, head.find(' ', start) - start));
      }
      Answer(fd);
    }
    ::close(fd);
  }

  void Answer(int fd) {
    const std::string& answer = script_.answer;
    const size_t end = std::min(answer.size(), script_.stallAfter);
    const size_t step = script_.piece > 0 ? script_.piece : end;
    for (size_t at = 0; at < end && !Stopping(); at += step) {
      if (::send(fd, answer.data() + at, std::min(step, end - at), MSG_NOSIGNAL) <= 0) return;
      // A slow server: the next piece goes once this one reached the client.
      if (script_.piece > 0 && !testsupport::WaitUntilDelivered(fd, [this] { return Stopping(); })) return;
    }
    if (end == answer.size()) return;
    // Stalled: the connection stays open until the client gives up.
    char discard[256];
    while (!Stopping()) {
      if (Ready(fd) && ::recv(fd, discard, sizeof discard, MSG_DONTWAIT) <= 0) return;
    }
  }

  Script script_;
  std::mutex lock_;
  std::vector<std::string> targets_;
};

}  // namespace searchtest
