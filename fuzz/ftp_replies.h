#pragma once
// The FTP client's readers of a server's replies: the reply code of a line, the address of a
// PASV answer, and the control connection reading the replies of a log-in, a TYPE and a SIZE
// from a server on loopback that sends the input and ends its side. For the fuzz target and the
// test that replays its seeds.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "fuzz/fuzz_check.h"
#include "platform/clock.h"
#include "service/messages/ftp_reply_code.h"
#include "service/transfer/ftp_control.h"

// One listening socket on 127.0.0.1; each connection gets the current reply bytes, then the end
// of the stream, and is read until the client closes it.
class FtpReplyServer {
 public:
  FtpReplyServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 4) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      std::fprintf(stderr, "no loopback listener for the FTP replies\n");
      std::abort();
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~FtpReplyServer() {
    stop_ = true;
    thread_.join();
    ::close(listener_);
  }
  uint16_t Port() const { return port_; }
  void SetReplies(std::string replies) {
    std::lock_guard<std::mutex> guard(lock_);
    replies_ = std::move(replies);
  }

 private:
  void Serve() {
    while (!stop_) {
      pollfd ready{listener_, POLLIN, 0};
      if (::poll(&ready, 1, 50) != 1) continue;
      const int link = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (link < 0) continue;
      std::string replies;
      {
        std::lock_guard<std::mutex> guard(lock_);
        replies = replies_;
      }
      for (size_t sent = 0; sent < replies.size();) {
        const ssize_t n = ::send(link, replies.data() + sent, replies.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
      }
      ::shutdown(link, SHUT_WR);
      char sink[512];
      for (;;) {
        pollfd readable{link, POLLIN, 0};
        if (stop_ || ::poll(&readable, 1, 50) < 0) break;
        if (readable.revents == 0) continue;
        if (::recv(link, sink, sizeof sink, 0) <= 0) break;
      }
      ::close(link);
    }
  }

  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::mutex lock_;
  std::string replies_;
  std::thread thread_;
};

// How many of the control connection's steps got a 2xx reply.
inline size_t FeedFtpReplies(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  // Every line on its own: the code, and the address of a PASV answer.
  for (size_t start = 0; start < input.size();) {
    size_t end = input.find('\n', start);
    end = end == std::string::npos ? input.size() : end + 1;
    const std::string line = input.substr(start, end - start);
    const int code = FtpReplyCode(line);
    FuzzCheck(code > -1000 && code < 1000, "a code has three digits");
    std::string address;
    uint16_t port = 0;
    if (ParsePassiveReply(line, address, port)) {
      unsigned a = 0, b = 0, c = 0, d = 0;
      char rest = 0;
      FuzzCheck(std::sscanf(address.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &rest) == 4 && a < 256 && b < 256 &&
                    c < 256 && d < 256,
                "a PASV address is four numbers up to 255");
    }
    start = end;
  }

  // The replies as a server sends them to one control connection.
  static FtpReplyServer server;
  server.SetReplies(input);
  platform::Clock clock;
  FtpControl control(clock);
  size_t accepted = 0;
  if (control.Connect("127.0.0.1", server.Port()) == 1) {
    ++accepted;
    FuzzCheck(control.LastCode() / 100 == 2, "a greeting is taken only with 2xx");
    if (control.Login("anonymous", "guest") == 1) ++accepted;
    if (control.SetType(true) == 1) ++accepted;
    uint64_t fileSize = 0;
    if (control.Size("/file.bin", fileSize) == 1) {
      ++accepted;
      FuzzCheck(control.LastCode() / 100 == 2, "a size is taken only with 2xx");
    }
  }
  control.Quit();
  return accepted;
}
