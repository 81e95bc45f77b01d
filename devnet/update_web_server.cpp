#include "devnet/update_web_server.h"

#include <optional>

#include "common/http_answer_reader.h"
#include "common/net/net_io.h"
#include "devnet/devnet_log.h"

namespace {

constexpr size_t kMaxRequest = 8192;
constexpr char kBinary[] = "application/octet-stream";

// Reads the request head up to its blank line (LF or CR LF) until the deadline; false when it
// does not come whole in time.
bool ReadRequestHead(NetSocket& client, const net::Deadline& deadline, std::string& head) {
  char buffer[1024];
  while (head.find("\n\n") == std::string::npos && head.find("\r\n\r\n") == std::string::npos) {
    if (head.size() > kMaxRequest) return false;
    const ssize_t n = net::ReceiveWithDeadline(client.Handle(), buffer, sizeof buffer, deadline);
    if (n <= 0) return false;
    head.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

// The body of a POST whose head (and the bytes after it read so far) is in head: what follows
// the blank line, read on until Content-Length bytes have come; false when they do not come in
// time, or the length is missing, malformed or above the limit.
bool ReadRequestBody(NetSocket& client, const net::Deadline& deadline, const std::string& head, std::string& body) {
  const std::optional<size_t> start = HttpBodyStart(head);
  int64_t length = -1;
  if (!start || !HttpContentLength(head.substr(0, *start), length) || length < 0 ||
      static_cast<uint64_t>(length) > UpdateWebServer::kMaxPostBody) {
    return false;
  }
  const size_t wanted = static_cast<size_t>(length);
  body = head.substr(*start);
  char buffer[1024];
  while (body.size() < wanted) {
    const ssize_t n = net::ReceiveWithDeadline(client.Handle(), buffer, sizeof buffer, deadline);
    if (n <= 0) return false;
    body.append(buffer, static_cast<size_t>(n));
  }
  body.resize(wanted);
  return true;
}

std::string Answer(const char* status, const std::string& body, const std::string& contentType = kBinary) {
  return std::string("HTTP/1.0 ") + status + "\r\nContent-Type: " + contentType +
         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

}  // namespace

std::string RequestedPath(const std::string& requestLine, const std::string& method) {
  const std::string head = method + " ";
  if (requestLine.compare(0, head.size(), head) != 0) return {};
  const size_t end = requestLine.find(' ', head.size());
  if (end == std::string::npos) return {};
  std::string target = requestLine.substr(head.size(), end - head.size());
  if (target.compare(0, 7, "http://") == 0) {
    const size_t slash = target.find('/', 7);
    target = slash == std::string::npos ? std::string() : target.substr(slash);
  }
  if (target.empty() || target[0] != '/') return {};
  return target;
}

void UpdateWebServer::SetFile(const std::string& path, const std::string& bytes, const std::string& contentType) {
  std::lock_guard<std::mutex> guard(lock_);
  files_[path] = File{bytes, contentType};
}

void UpdateWebServer::SetRawAnswer(const std::string& path, const std::string& bytes) {
  std::lock_guard<std::mutex> guard(lock_);
  rawAnswers_[path] = bytes;
}

int UpdateWebServer::Requests(const std::string& path) {
  std::lock_guard<std::mutex> guard(lock_);
  return requests_[path];
}

void UpdateWebServer::SetRoute(const std::string& path, Route route) {
  std::lock_guard<std::mutex> guard(lock_);
  routes_[path] = std::move(route);
}

std::string UpdateWebServer::AnswerFor(const std::string& path, std::string& summary) {
  const size_t question = path.find('?');
  Route route;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (auto found = routes_.find(path.substr(0, question)); found != routes_.end()) route = found->second;
  }
  if (route) {
    // Outside the lock: a route may take its time.
    const RouteAnswer answer = route(question == std::string::npos ? std::string() : path.substr(question + 1));
    summary = answer.status.substr(0, 3) + " " + answer.summary;
    return Answer(answer.status.c_str(), answer.body, answer.contentType);
  }
  std::lock_guard<std::mutex> guard(lock_);
  ++requests_[path];
  if (auto raw = rawAnswers_.find(path); raw != rawAnswers_.end()) {
    summary = "raw answer (" + std::to_string(raw->second.size()) + " bytes)";
    return raw->second;
  }
  if (auto file = files_.find(path); file != files_.end()) {
    summary = "200 (" + std::to_string(file->second.bytes.size()) + " bytes)";
    return Answer("200 OK", file->second.bytes, file->second.contentType);
  }
  summary = "404";
  return Answer("404 Not Found", "not found\n");
}

std::string UpdateWebServer::AnswerPost(const std::string& path, const std::string& body, std::string& summary) {
  Route route;
  {
    std::lock_guard<std::mutex> guard(lock_);
    ++requests_[path];
    if (auto found = routes_.find(path); found != routes_.end()) route = found->second;
  }
  if (!route) {
    summary = "404";
    return Answer("404 Not Found", "not found\n");
  }
  const RouteAnswer answer = route(body);
  summary = answer.status.substr(0, 3) + " " + answer.summary;
  return Answer(answer.status.c_str(), answer.body, answer.contentType);
}

void UpdateWebServer::Serve(NetSocket& client) {
  const net::Deadline deadline = net::Deadline::RealTime(deadlineMs_);
  std::string head;
  if (!ReadRequestHead(client, deadline, head)) {
    DevnetLog(Name(), "request incomplete, connection closed");
    return;
  }
  const std::string line = head.substr(0, head.find_first_of("\r\n"));
  std::string method = "GET";
  std::string path = RequestedPath(line);
  if (path.empty() && !(path = RequestedPath(line, "POST")).empty()) method = "POST";
  std::string summary;
  std::string answer;
  std::string body;
  if (path.empty()) {
    summary = "400";
    answer = Answer("400 Bad Request", "bad request\n");
  } else if (method == "GET") {
    answer = AnswerFor(path, summary);
  } else if (!ReadRequestBody(client, deadline, head, body)) {
    summary = "400 (no whole body)";
    answer = Answer("400 Bad Request", "bad request\n");
  } else {
    answer = AnswerPost(path, body, summary);
  }
  const bool sent = net::SendAll(client.Handle(), answer.data(), answer.size(), net::Deadline::RealTime(deadlineMs_));
  if (!sent) summary += ", not taken in time";
  DevnetLog(Name(), method + " " + (path.empty() ? std::string("?") : path) + " from " +
                        NetAddress::ToText(client.GetPeerName()) + " -> " + summary);
}
