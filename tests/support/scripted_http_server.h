#pragma once
// A small HTTP server on 127.0.0.1 (a port the system picks) for the faults a real server does
// not make: a 200 answer to a ranged GET, a HEAD without Content-Length or with a wrong one, a
// 206 of other bytes than asked or without Content-Range, a response written in small pieces, a
// connection dropped, stalled or trickling in the middle of the body, a file that changes while
// it is fetched. A GET may be held until the test lets it be answered. Each connection gets one
// answer and is closed; every request is recorded as "METHOD TARGET RANGE", and its If-Range
// apart.

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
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
    bool headLength = true;          // HEAD answers carry Content-Length
    bool ignoreRange = false;        // a ranged GET is answered 200 with the whole file
    int getStatus = 0;               // a GET is answered with this status and no body (0: the file)
    uint64_t dropAfter = kNever;     // body bytes after which a GET's connection is closed...
    int drops = 1;                   // ...for this many GETs (negative: every GET)
    uint64_t stallAfter = kNever;    // body bytes after which a GET sends nothing more...
    int stalls = 1;                  // ...for this many GETs (negative: every GET)
    size_t piece = 0;                // the response is written in pieces of this size (0: at once)
    uint64_t stallAt = kNever;       // file offset at which a GET sends nothing more (a GET from it:
                                     // nothing at all)...
    int stallsAt = 0;                // ...for this many GETs (negative: every GET)
    uint64_t trickleAfter = kNever;  // body bytes after which a GET sends one byte at a time, a
    int trickles = 1;                // poll's wait (20 ms) apart, for this many GETs
    uint64_t headSize = kNever;      // HEAD tells this Content-Length (kNever: the file's)
    uint64_t rangeShift = 0;         // a 206 carries the bytes this far behind those asked, and says so
    bool contentRange = true;        // a 206 says its range
    // The validators of the file, on HEAD and GET answers when not empty. A GET whose If-Range
    // is not the current ETag (or Last-Modified, without an ETag) is answered 200 with the whole
    // file, as real servers do, unless ignoreIfRange.
    std::string etag{};
    std::string lastModified{};
    bool ignoreIfRange = false;
    bool headValidators = true;  // HEAD answers carry them too
    // From the GET of index changeAtGet (0 is the first; negative: never), and from the HEAD of
    // index changeAtHead, the file is changed, with changedEtag and changedLastModified.
    std::string changed{};
    int changeAtGet = -1;
    int changeAtHead = -1;
    std::string changedEtag{};
    std::string changedLastModified{};
    int holdGet = -1;  // the GET of this index (negative: none) is answered only once Release is called
  };

  explicit ScriptedHttpServer(Script script) : script_(std::move(script)) { StartServing(); }
  ~ScriptedHttpServer() override { StopServing(); }

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(Port()) + path; }
  std::vector<std::string> Requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }
  // The GETs that stalled once the client had every byte sent before the stall.
  int Stalled() {
    std::lock_guard<std::mutex> lock(mutex_);
    return stalled_;
  }
  // Whether the GET of Script::holdGet waits; Release lets it be answered.
  bool Holding() {
    std::lock_guard<std::mutex> lock(mutex_);
    return holding_;
  }
  void Release() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      released_ = true;
    }
    releasedWake_.notify_all();
  }
  // The bytes trickled so far.
  uint64_t Trickled() {
    std::lock_guard<std::mutex> lock(mutex_);
    return trickled_;
  }
  // The If-Range of every GET, in order ("" for none).
  std::vector<std::string> IfRanges() {
    std::lock_guard<std::mutex> lock(mutex_);
    return ifRanges_;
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

  // The value of a request header ("" when the request has none).
  static std::string HeaderValue(const std::string& head, const char* name) {
    for (const std::string& spelt : {std::string("\r\n") + name + ": ", LowerCase("\r\n" + std::string(name) + ": ")}) {
      const size_t at = head.find(spelt);
      if (at != std::string::npos) return head.substr(at + spelt.size(), head.find("\r\n", at + 2) - at - spelt.size());
    }
    return {};
  }
  static std::string LowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  }
  static std::string Validators(const std::string& etag, const std::string& lastModified) {
    std::string lines;
    if (!etag.empty()) lines += "ETag: " + etag + "\r\n";
    if (!lastModified.empty()) lines += "Last-Modified: " + lastModified + "\r\n";
    return lines;
  }

  void Answer(int fd, const std::string& head) {
    const std::string method = head.substr(0, head.find(' '));
    const size_t targetStart = method.size() + 1;
    const std::string target = head.substr(targetStart, head.find(' ', targetStart) - targetStart);
    const std::string range = HeaderValue(head, "Range");
    const std::string ifRange = HeaderValue(head, "If-Range");
    int getIndex = 0;
    int headIndex = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      requests_.push_back(method + " " + target + " " + range);
      if (method == "GET") {
        getIndex = gets_++;
        ifRanges_.push_back(ifRange);
      }
      if (method == "HEAD") headIndex = heads_++;
    }
    if (method == "GET" && getIndex == script_.holdGet) {
      std::unique_lock<std::mutex> lock(mutex_);
      holding_ = true;
      while (!released_ && !Stopping()) releasedWake_.wait_for(lock, std::chrono::milliseconds(20));
      holding_ = false;
    }
    const bool changed = method == "GET" ? script_.changeAtGet >= 0 && getIndex >= script_.changeAtGet
                                         : script_.changeAtHead >= 0 && headIndex >= script_.changeAtHead;
    const std::string& content = changed ? script_.changed : script_.content;
    const std::string& etag = changed ? script_.changedEtag : script_.etag;
    const std::string& lastModified = changed ? script_.changedLastModified : script_.lastModified;
    const uint64_t size = content.size();
    if (method == "HEAD") {
      std::string answer = "HTTP/1.1 " + std::to_string(script_.headStatus) + " Scripted\r\n";
      if (script_.headLength) {
        answer += "Content-Length: " + std::to_string(script_.headSize != kNever ? script_.headSize : size) + "\r\n";
      }
      if (script_.headValidators) answer += Validators(etag, lastModified);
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
    const std::string& validator = !etag.empty() ? etag : lastModified;
    const bool current = ifRange.empty() || script_.ignoreIfRange || ifRange == validator;
    const bool ranged = std::sscanf(range.c_str(), "bytes=%llu-%llu", &a, &b) == 2 && !script_.ignoreRange && current;
    if (ranged) {
      first = std::min<uint64_t>(a + script_.rangeShift, size - 1);
      last = std::min<uint64_t>(b + script_.rangeShift, size - 1);
    }
    const uint64_t length = last >= first ? last - first + 1 : 0;
    std::string answer = ranged ? "HTTP/1.1 206 Partial Content\r\n" : "HTTP/1.1 200 OK\r\n";
    answer += "Content-Length: " + std::to_string(length) + "\r\n";
    if (ranged && script_.contentRange) {
      answer += "Content-Range: bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" +
                std::to_string(size) + "\r\n";
    }
    answer += Validators(etag, lastModified) + "Connection: close\r\n\r\n";
    if (!SendAll(fd, answer.data(), answer.size(), true)) return;
    uint64_t limit = length;
    bool stall = false;
    if (script_.drops < 0 || getIndex < script_.drops) limit = std::min(limit, script_.dropAfter);
    if ((script_.stalls < 0 || getIndex < script_.stalls) && script_.stallAfter < limit) {
      limit = script_.stallAfter;
      stall = true;
    }
    if ((script_.stallsAt < 0 || getIndex < script_.stallsAt) && script_.stallAt >= first &&
        script_.stallAt - first < limit) {
      limit = script_.stallAt - first;
      stall = true;
    }
    const bool trickle = getIndex < script_.trickles && script_.trickleAfter < limit;
    if (trickle) limit = script_.trickleAfter;
    if (!SendAll(fd, content.data() + first, limit, false)) return;
    char discard[256];
    // A trickle sends the rest a byte at a time, the poll's wait apart, until the client gives
    // the answer up.
    for (uint64_t sent = limit; trickle && sent < length && !Stopping(); ++sent) {
      if (Ready(fd) && ::recv(fd, discard, sizeof discard, MSG_DONTWAIT) <= 0) break;
      if (::send(fd, content.data() + first + sent, 1, MSG_NOSIGNAL) != 1) break;
      std::lock_guard<std::mutex> lock(mutex_);
      ++trickled_;
    }
    // A stalled answer keeps the connection open until the client gives it up.
    if (stall && WaitUntilDelivered(fd, [this] { return Stopping(); })) {
      std::lock_guard<std::mutex> lock(mutex_);
      ++stalled_;
    }
    while (stall && !Stopping()) {
      if (Ready(fd) && ::recv(fd, discard, sizeof discard, MSG_DONTWAIT) <= 0) break;
    }
  }

  Script script_;
  std::mutex mutex_;
  std::vector<std::string> requests_;
  std::vector<std::string> ifRanges_;
  int gets_ = 0;
  int heads_ = 0;
  uint64_t trickled_ = 0;
  int stalled_ = 0;
  bool holding_ = false;
  bool released_ = false;
  std::condition_variable releasedWake_;
};

}  // namespace testsupport
