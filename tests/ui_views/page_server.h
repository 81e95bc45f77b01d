/*
 * Handles one request per connection: Serve gathers bytes until the header and the announced body
 * are complete, and Answer records the request, replies and leaves the closing to Serve. The
 * request list is shared between serving and the test, so it is used under mutex_; the page map is
 * const and needs no lock.
 */
#pragma once
// A web server for the browser tests on 127.0.0.1 (a port the system picks): answers GET with
// the page set for the path (404 otherwise) and POST with an empty page, and records every
// request as "METHOD PATH" with the body of a POST after a blank.

#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/scripted_tcp_server.h"

namespace viewtest {

class PageServer : public testsupport::ScriptedTcpServer {
 public:
  // Serving starts in the body, when pages_ and the other members are ready for the first request.
  explicit PageServer(std::map<std::string, std::string> pages) : pages_(std::move(pages)) { StartServing(); }
  // Serving has to stop here, before the members that Serve uses are destroyed; the base
  // destructor would be too late.
  ~PageServer() override { StopServing(); }

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(Port()) + path; }
  std::vector<std::string> Requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }
  // Compares the beginning only, so "GET /a" also matches "GET /ab".
  bool Saw(const std::string& request) {
    for (const std::string& r : Requests()) {
      if (r.compare(0, request.size(), request) == 0) return true;
    }
    return false;
  }

 private:
  void Serve(int fd) override {
    std::string data;
    char buffer[4096];
    size_t end = std::string::npos;
    size_t length = 0;
    while (!Stopping()) {
      // The header end is searched until found, and a length is accepted only before it, so body
      // text cannot pass for a header. With end 35 and a length of 3, reading stops at 35 + 4 + 3
      // = 42 bytes.
      if (end == std::string::npos && (end = data.find("\r\n\r\n")) != std::string::npos) {
        for (const char* name : {"\r\nContent-Length: ", "\r\ncontent-length: "}) {
          const size_t at = data.find(name);
          if (at != std::string::npos && at < end)
            length = std::strtoul(data.c_str() + at + std::strlen(name), nullptr, 10);
        }
      }
      if (end != std::string::npos && data.size() >= end + 4 + length) break;
      if (!Ready(fd)) continue;
      const ssize_t got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
      if (got <= 0) break;
      data.append(buffer, static_cast<size_t>(got));
    }
    if (end != std::string::npos) Answer(fd, data, end);
    ::close(fd);
  }

  void Answer(int fd, const std::string& data, size_t end) {
    const std::string method = data.substr(0, data.find(' '));
    const size_t start = method.size() + 1;
    const std::string path = data.substr(start, data.find(' ', start) - start);
    std::string record = method + " " + path;
    if (method == "POST") record += " " + data.substr(end + 4);
    {
      // Recorded before the reply is sent, so a client that has its answer can already find the
      // request.
      std::lock_guard<std::mutex> lock(mutex_);
      requests_.push_back(record);
    }
    const auto page = pages_.find(path);
    std::string body = method == "POST" ? "<html><body>ok</body></html>" : page != pages_.end() ? page->second : "";
    const bool found = method == "POST" || page != pages_.end();
    const std::string answer =
        std::string(found ? "HTTP/1.1 200 OK" : "HTTP/1.1 404 Not Found") +
        "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\nConnection: close\r\n\r\n" + body;
    ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
  }

  const std::map<std::string, std::string> pages_;
  std::mutex mutex_;
  std::vector<std::string> requests_;
};

}  // namespace viewtest
