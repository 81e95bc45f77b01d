#pragma once
// A small FTP server on 127.0.0.1 (a port the system picks) for what a real server does not do:
// greetings and answers as the test writes them, a PASV answer naming another address, REST
// refused, a transfer that stalls. It serves one file whatever the path, records every command
// line it receives and counts the data connections it accepted.

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/scripted_tcp_server.h"

namespace testsupport {

class ScriptedFtpServer : public ScriptedTcpServer {
 public:
  static constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();

  struct Script {
    std::string content;  // the file behind every path
    std::vector<std::string> greeting = {"220 scripted"};
    std::string userReply = "331 password please";
    std::string passReply = "230 logged in";
    std::string sizeReply;  // "" : "213 <size>"
    std::string restReply = "350 restarting";
    std::string retrReply = "150 opening data connection";
    std::string pasvAddress = "127,0,0,1";  // the address the PASV answer names
    uint64_t stallAfter = kNever;           // the first RETR sends this many bytes, then waits
    uint64_t closeAfter = kNever;           // every RETR sends at most this many bytes
  };

  explicit ScriptedFtpServer(Script script) : script_(std::move(script)) { StartServing(); }
  ~ScriptedFtpServer() override { StopServing(); }

  std::string Url(const std::string& path) const { return "ftp://127.0.0.1:" + std::to_string(Port()) + path; }
  std::vector<std::string> Commands() {
    std::lock_guard<std::mutex> lock(mutex_);
    return commands_;
  }
  bool Received(const std::string& line) {
    for (const std::string& c : Commands()) {
      if (c == line) return true;
    }
    return false;
  }
  int DataConnections() const { return dataConnections_.load(); }
  // True once a RETR has sent what it was to send before its stall.
  bool Stalled() const { return stalled_.load(); }

 private:
  static void Send(int fd, const std::string& line) { ::send(fd, line.data(), line.size(), MSG_NOSIGNAL); }

  // One command line without its CR LF; false when the client left or the server stops.
  bool ReadLine(int fd, std::string& line) {
    line.clear();
    while (!Stopping()) {
      if (!Ready(fd)) continue;
      char c = 0;
      if (::recv(fd, &c, 1, 0) <= 0) return false;
      line += c;
      if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) {
        line.resize(line.size() - 2);
        return true;
      }
    }
    return false;
  }

  void Serve(int fd) override {
    for (const std::string& line : script_.greeting) Send(fd, line + "\r\n");
    int dataListener = -1;
    uint64_t offset = 0;
    std::string line;
    while (ReadLine(fd, line)) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        commands_.push_back(line);
      }
      const std::string word = line.substr(0, line.find(' '));
      const std::string argument = line.size() > word.size() + 1 ? line.substr(word.size() + 1) : "";
      if (word == "USER") {
        Send(fd, script_.userReply + "\r\n");
      } else if (word == "PASS") {
        Send(fd, script_.passReply + "\r\n");
      } else if (word == "TYPE") {
        Send(fd, "200 type set\r\n");
      } else if (word == "SIZE") {
        Send(fd, (script_.sizeReply.empty() ? "213 " + std::to_string(script_.content.size()) : script_.sizeReply) +
                     "\r\n");
      } else if (word == "PASV") {
        if (dataListener >= 0) ::close(dataListener);
        uint16_t port = 0;
        dataListener = ListenOnLoopback(port);
        Send(fd, "227 Entering Passive Mode (" + script_.pasvAddress + "," + std::to_string(port / 256) + "," +
                     std::to_string(port % 256) + ")\r\n");
      } else if (word == "REST") {
        offset = std::stoull(argument.empty() ? "0" : argument);
        Send(fd, script_.restReply + "\r\n");
      } else if (word == "RETR") {
        Send(fd, script_.retrReply + "\r\n");
        if (script_.retrReply[0] == '1') Transfer(dataListener, offset);
        dataListener = -1;
        Send(fd, "226 transfer complete\r\n");
      } else if (word == "QUIT") {
        Send(fd, "221 bye\r\n");
        break;
      } else {
        Send(fd, "502 not implemented\r\n");
      }
    }
    if (dataListener >= 0) ::close(dataListener);
    ::close(fd);
  }

  // Sends the file from offset on the data connection (closing the listener), with the stall.
  void Transfer(int dataListener, uint64_t offset) {
    if (dataListener < 0) return;
    int data = -1;
    for (int waited = 0; data < 0 && waited < 250 && !Stopping(); ++waited) {
      if (Ready(dataListener)) data = ::accept4(dataListener, nullptr, nullptr, SOCK_CLOEXEC);
    }
    ::close(dataListener);
    if (data < 0) return;
    ++dataConnections_;
    const std::string& content = script_.content;
    const uint64_t start = std::min<uint64_t>(offset, content.size());
    const bool stall = transfers_++ == 0 && script_.stallAfter != kNever;
    const uint64_t count = std::min(content.size() - start, stall ? script_.stallAfter : script_.closeAfter);
    ::send(data, content.data() + start, count, MSG_NOSIGNAL);
    if (stall && start + count < content.size()) {
      stalled_ = true;
      // Nothing more until the client closes the data connection.
      char discard[256];
      while (!Stopping()) {
        if (Ready(data) && ::recv(data, discard, sizeof discard, MSG_DONTWAIT) <= 0) break;
      }
    }
    ::close(data);
  }

  Script script_;
  std::atomic<bool> stalled_{false};
  std::atomic<int> dataConnections_{0};
  std::atomic<int> transfers_{0};
  std::mutex mutex_;
  std::vector<std::string> commands_;
};

}  // namespace testsupport
