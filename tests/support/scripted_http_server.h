#pragma once
// A small HTTP server on 127.0.0.1 (a port the system picks) for the faults a real server does
// not make: a 200 answer to a ranged GET, a HEAD without Content-Length, a response written in
// small pieces, a connection dropped or stalled in the middle of the body. Each connection gets
// one answer and is closed; every request is recorded as "METHOD TARGET RANGE".

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/scripted_tcp_server.h"
#include "tests/support/socket_delivery.h"

namespace testsupport {

class ScriptedHttpServer : public ScriptedTcpServer {
 public:
  static constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();

  struct Script {
    std::string content;  // the file
    int headStatus = 200;
    bool headLength = true;        // HEAD answers carry Content-Length
    bool ignoreRange = false;      // a ranged GET is answered 200 with the whole file
    int getStatus = 0;             // a GET is answered with this status and no body (0: the file)
    uint64_t dropAfter = kNever;   // body bytes after which a GET's connection is closed...
    int drops = 1;                 // ...for this many GETs (negative: every GET)
    uint64_t stallAfter = kNever;  // body bytes after which a GET sends nothing more...
    int stalls = 1;                // ...for this many GETs (negative: every GET)
    size_t piece = 0;              // the response is written in pieces of this size (0: at once)
  };

  explicit ScriptedHttpServer(Script script) : script_(std::move(script)) { StartServing(); }
  ~ScriptedHttpServer() override { StopServing(); }

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(Port()) + path; }
  std::vector<std::string> Requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }
  // The ranged GETs as [first byte, last byte] pairs, in order.
  std::vector<std::pair<uint64_t, uint64_t>> Ranges() {
    std::vector<std::pair<uint64_t, uint64_t>> ranges;
    for (const std::string& request : Requests()) {
      unsigned long long first = 0, last = 0;
      const size_t at = request.find(" bytes=");
      if (at != std::string::npos && std::sscanf(request.c_str() + at, " bytes=%llu-%llu", &first, &last) == 2) {
        ranges.emplace_back(first, last);
      }
    }
    return ranges;
  }

 private:
  bool SendAll(int fd, const char* data, size_t size, bool pause) {
    while (size > 0) {
      const size_t step = script_.piece > 0 ? std::min(script_.piece, size) : size;
      const ssize_t sent = ::send(fd, data, step, MSG_NOSIGNAL);
      if (sent <= 0) return false;
      data += sent;
      size -= static_cast<size_t>(sent);
      if (pause && script_.piece > 0 && !WaitUntilDelivered(fd, [this] { return Stopping(); })) return false;
    }
    return true;
  }

  void Serve(int fd) override {
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos && !Stopping()) {
      if (!Ready(fd)) continue;
      const ssize_t got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
      if (got == 0) break;
      if (got > 0) head.append(buffer, static_cast<size_t>(got));
    }
    if (head.find("\r\n\r\n") != std::string::npos) Answer(fd, head);
    ::close(fd);
  }

  void Answer(int fd, const std::string& head) {
    const std::string method = head.substr(0, head.find(' '));
    const size_t targetStart = method.size() + 1;
    const std::string target = head.substr(targetStart, head.find(' ', targetStart) - targetStart);
    std::string range;
    for (const char* name : {"\r\nRange: ", "\r\nrange: "}) {
      const size_t at = head.find(name);
      if (at != std::string::npos)
        range = head.substr(at + std::strlen(name), head.find("\r\n", at + 2) - at - std::strlen(name));
    }
    int getIndex = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      requests_.push_back(method + " " + target + " " + range);
      if (method == "GET") getIndex = gets_++;
    }
    const uint64_t size = script_.content.size();
    if (method == "HEAD") {
      std::string answer = "HTTP/1.1 " + std::to_string(script_.headStatus) + " Scripted\r\n";
      if (script_.headLength) answer += "Content-Length: " + std::to_string(size) + "\r\n";
      answer += "Connection: close\r\n\r\n";
      SendAll(fd, answer.data(), answer.size(), true);
      return;
    }
    if (script_.getStatus != 0) {
      const std::string answer = "HTTP/1.1 " + std::to_string(script_.getStatus) +
                                 " Scripted\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
      SendAll(fd, answer.data(), answer.size(), true);
      return;
    }
    if (size == 0) return;
    uint64_t first = 0, last = size - 1;
    unsigned long long a = 0, b = 0;
    const bool ranged = std::sscanf(range.c_str(), "bytes=%llu-%llu", &a, &b) == 2 && !script_.ignoreRange;
    if (ranged) {
      first = a;
      last = std::min<uint64_t>(b, size - 1);
    }
    const uint64_t length = last >= first ? last - first + 1 : 0;
    std::string answer = ranged ? "HTTP/1.1 206 Partial Content\r\n" : "HTTP/1.1 200 OK\r\n";
    answer += "Content-Length: " + std::to_string(length) + "\r\n";
    if (ranged) {
      answer += "Content-Range: bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" +
                std::to_string(size) + "\r\n";
    }
    answer += "Connection: close\r\n\r\n";
    if (!SendAll(fd, answer.data(), answer.size(), true)) return;
    uint64_t limit = length;
    bool stall = false;
    if (script_.drops < 0 || getIndex < script_.drops) limit = std::min(limit, script_.dropAfter);
    if ((script_.stalls < 0 || getIndex < script_.stalls) && script_.stallAfter < limit) {
      limit = script_.stallAfter;
      stall = true;
    }
    if (!SendAll(fd, script_.content.data() + first, limit, false)) return;
    // A stalled answer keeps the connection open until the client gives it up.
    char discard[256];
    while (stall && !Stopping()) {
      if (Ready(fd) && ::recv(fd, discard, sizeof discard, MSG_DONTWAIT) <= 0) break;
    }
  }

  Script script_;
  std::mutex mutex_;
  std::vector<std::string> requests_;
  int gets_ = 0;
};

}  // namespace testsupport
