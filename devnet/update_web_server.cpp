/*
 * Reads one HTTP request from a connection, chooses an answer by its path and sends it back. Serve
 * reads the head, finds method and path, and hands a GET or HEAD to AnswerFor and a POST, once its
 * body is whole, to AnswerPost. AnswerFor tries the routes first, then the raw answers, then the
 * files, where RangeOf decides how much is sent. The maps are shared by the connections' threads
 * under one lock, which is released before a route runs.
 */
#include "devnet/update_web_server.h"

#include <cctype>
#include <optional>

#include "common/http_answer_reader.h"
#include "common/net/net_io.h"
#include "devnet/devnet_log.h"

namespace {

// Tested before each read, so a head can grow to at most 8192 + 1024 = 9216 bytes.
constexpr size_t kMaxRequest = 8192;
constexpr char kBinary[] = "application/octet-stream";

// Reads the request head up to its blank line (LF or CR LF) until the deadline; false when it
// does not come whole in time.
bool ReadRequestHead(NetSocket& client, const net::Deadline& deadline, std::string& head) {
  char buffer[1024];
  // Searches all that has come so far, so a blank line split between two reads is found too.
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
  // Only the head is searched for the length, so a line of the body cannot pass for a header. The
  // test for a negative length comes before the cast, which would turn it into a huge number.
  if (!start || !HttpContentLength(head.substr(0, *start), length) || length < 0 ||
      static_cast<uint64_t>(length) > UpdateWebServer::kMaxPostBody) {
    return false;
  }
  const size_t wanted = static_cast<size_t>(length);
  // Part of the body, or all of it, may have come along with the head.
  body = head.substr(*start);
  char buffer[1024];
  while (body.size() < wanted) {
    const ssize_t n = net::ReceiveWithDeadline(client.Handle(), buffer, sizeof buffer, deadline);
    if (n <= 0) return false;
    body.append(buffer, static_cast<size_t>(n));
  }
  // Drops what was sent beyond the Content-Length.
  body.resize(wanted);
  return true;
}

// extra: header lines, each ending in CR LF.
std::string Answer(const char* status, const std::string& body, const std::string& contentType = kBinary,
                   const std::string& extra = "") {
  return std::string("HTTP/1.0 ") + status + "\r\nContent-Type: " + contentType +
         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extra + "\r\n" + body;
}

// The answer without its body: what a HEAD request gets.
std::string HeadOf(const std::string& answer) {
  const size_t end = answer.find("\r\n\r\n");
  // The 4 keeps the blank line. Content-Length still gives the size of the body left out.
  return end == std::string::npos ? answer : answer.substr(0, end + 4);
}

std::string Lower(std::string text) {
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes above 127 can have.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A decimal number of up to 18 digits, the whole text; false for anything else.
bool ParseOffset(const std::string& text, uint64_t& value) {
  // Eighteen digits fit in 64 bits, so the conversion below cannot overflow and throw.
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  value = std::stoull(text);
  return true;
}

}  // namespace

// The result stays kWhole until the value has proved well formed, so each early return of an
// untouched range means the whole file. Only a well-formed run that holds no byte of the file
// becomes kUnsatisfiable.
ByteRange RangeOf(const std::string& value, uint64_t size) {
  ByteRange range;
  // Also makes sure that at least six characters are there, without which the next substr could
  // throw.
  if (Lower(value.substr(0, 6)) != "bytes=") return range;
  const std::string spec = value.substr(6);
  const size_t dash = spec.find('-');
  if (dash == std::string::npos || spec.find(',') != std::string::npos) return range;
  const std::string from = spec.substr(0, dash);
  const std::string to = spec.substr(dash + 1);
  uint64_t first = 0;
  uint64_t last = 0;
  if (from.empty()) {
    // The last bytes of the file.
    uint64_t suffix = 0;
    if (!ParseOffset(to, suffix)) return range;
    // There are no last bytes to give; leaving here also keeps size - 1 below from wrapping around
    // for an empty file.
    if (suffix == 0 || size == 0) {
      range.kind = ByteRange::kUnsatisfiable;
      return range;
    }
    // Of 1000 bytes, "bytes=-200" gives 800 to 999, and "bytes=-5000" the whole run 0 to 999.
    first = suffix >= size ? 0 : size - suffix;
    last = size - 1;
  } else {
    if (!ParseOffset(from, first)) return range;
    if (to.empty()) {
      // For an empty file the 0 only avoids a wrap-around; the test of first against size then
      // answers it as unsatisfiable.
      last = size == 0 ? 0 : size - 1;
    } else if (!ParseOffset(to, last) || last < first) {
      // A run that ends before it begins, such as "bytes=500-200", counts as malformed, not as
      // unsatisfiable.
      return range;
    }
    // Offsets count from 0, so in a file of 1000 bytes 999 is the last that can be asked for and
    // 1000 is past the end.
    if (first >= size) {
      range.kind = ByteRange::kUnsatisfiable;
      return range;
    }
    // "bytes=900-5000" of 1000 bytes becomes 900 to 999.
    if (last >= size) last = size - 1;
  }
  range.kind = ByteRange::kPart;
  range.first = first;
  range.last = last;
  return range;
}

std::string RequestedPath(const std::string& requestLine, const std::string& method) {
  // The space keeps a longer word that merely begins with the method from matching.
  const std::string head = method + " ";
  if (requestLine.compare(0, head.size(), head) != 0) return {};
  const size_t end = requestLine.find(' ', head.size());
  // A second space must follow the target, so "GET /a" without a version is refused. In "GET /a
  // HTTP/1.0" it stands at 6, and the target is the two characters from 4 on.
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
  // A path not asked for yet gets an entry of 0 here.
  return requests_[path];
}

void UpdateWebServer::SetRoute(const std::string& path, Route route) {
  std::lock_guard<std::mutex> guard(lock_);
  routes_[path] = std::move(route);
}

std::string UpdateWebServer::AnswerFor(const std::string& path, const std::string& range, std::string& summary,
                                       bool& raw) {
  const size_t question = path.find('?');
  Route route;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Looked up without "?" and what follows. The route is copied, so it can run after the lock is
    // released even if SetRoute replaces it meanwhile.
    if (auto found = routes_.find(path.substr(0, question)); found != routes_.end()) route = found->second;
  }
  // A route goes before a raw answer or a file at the same path. It ignores the range, and its
  // GETs are not counted in requests_.
  if (route) {
    // Outside the lock: a route may take its time.
    const RouteAnswer answer = route(question == std::string::npos ? std::string() : path.substr(question + 1));
    summary = answer.status.substr(0, 3) + " " + answer.summary;
    return Answer(answer.status.c_str(), answer.body, answer.contentType);
  }
  std::lock_guard<std::mutex> guard(lock_);
  // Counted under the path as asked, with any "?" part, and also when the answer is a 404.
  ++requests_[path];
  if (auto rawAnswer = rawAnswers_.find(path); rawAnswer != rawAnswers_.end()) {
    summary = "raw answer (" + std::to_string(rawAnswer->second.size()) + " bytes)";
    // Tells Serve to leave the bytes untouched even for a HEAD.
    raw = true;
    return rawAnswer->second;
  }
  if (auto file = files_.find(path); file != files_.end()) {
    const std::string& bytes = file->second.bytes;
    const std::string size = std::to_string(bytes.size());
    // An empty range value gives kWhole, so a request without one falls through to the 200 below.
    const ByteRange asked = RangeOf(range, bytes.size());
    if (asked.kind == ByteRange::kUnsatisfiable) {
      summary = "416 (" + range + " of " + size + " bytes)";
      return Answer("416 Range Not Satisfiable", "", file->second.contentType,
                    "Content-Range: bytes */" + size + "\r\n");
    }
    if (asked.kind == ByteRange::kPart) {
      const std::string run = std::to_string(asked.first) + "-" + std::to_string(asked.last);
      summary = "206 (bytes " + run + " of " + size + ")";
      // Both ends are included, hence the 1: bytes 200 to 499 are 300 bytes.
      return Answer("206 Partial Content", bytes.substr(asked.first, asked.last - asked.first + 1),
                    file->second.contentType,
                    "Content-Range: bytes " + run + "/" + size + "\r\nAccept-Ranges: bytes\r\n");
    }
    summary = "200 (" + size + " bytes)";
    return Answer("200 OK", bytes, file->second.contentType, "Accept-Ranges: bytes\r\n");
  }
  summary = "404";
  return Answer("404 Not Found", "not found\n");
}

std::string UpdateWebServer::AnswerPost(const std::string& path, const std::string& body, std::string& summary) {
  Route route;
  {
    std::lock_guard<std::mutex> guard(lock_);
    ++requests_[path];
    // The whole path has to match here; a "?" part is not split off as it is for a GET. As there,
    // the copy lets the route run without the lock.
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
  // Covers head and body together. Sending gets a fresh deadline of the same length, which is why
  // the connection's own deadline is set to twice this time.
  const net::Deadline deadline = net::Deadline::RealTime(deadlineMs_);
  std::string head;
  if (!ReadRequestHead(client, deadline, head)) {
    DevnetLog(Name(), "request incomplete, connection closed");
    return;
  }
  const std::string line = head.substr(0, head.find_first_of("\r\n"));
  std::string method;
  std::string path;
  // At most one method can match the line. If none does, path stays empty, which leads to the 400
  // and to "?" in the log.
  for (const char* known : {"GET", "HEAD", "POST"}) {
    path = RequestedPath(line, known);
    if (!path.empty()) {
      method = known;
      break;
    }
  }
  std::string summary;
  std::string answer;
  std::string body;
  if (path.empty()) {
    summary = "400";
    answer = Answer("400 Bad Request", "bad request\n");
  } else if (method == "GET" || method == "HEAD") {
    bool raw = false;
    // The head's own lines only: nothing after its blank line counts.
    const std::string range =
        method == "GET" ? HttpHeaderValue(head.substr(0, HttpBodyStart(head).value_or(head.size())), "range") : "";
    // A HEAD passes no range, so it gets the head of the whole file.
    answer = AnswerFor(path, range, summary, raw);
    if (method == "HEAD" && !raw) answer = HeadOf(answer);
  } else if (!ReadRequestBody(client, deadline, head, body)) {
    // The route has not run and the request is not counted, since AnswerPost is reached only with
    // a whole body.
    summary = "400 (no whole body)";
    answer = Answer("400 Bad Request", "bad request\n");
  } else {
    answer = AnswerPost(path, body, summary);
  }
  const bool sent = net::SendAll(client.Handle(), answer.data(), answer.size(), net::Deadline::RealTime(deadlineMs_));
  // Added to the summary before the log line is written, so the log shows both the answer chosen
  // and that it was not fully delivered.
  if (!sent) summary += ", not taken in time";
  DevnetLog(Name(), (method.empty() ? std::string("?") : method) + " " + (path.empty() ? std::string("?") : path) +
                        " from " + NetAddress::ToText(client.GetPeerName()) + " -> " + summary);
}
