#pragma once
// The update web server stand-in: answers HTTP/1.0 GET and HEAD requests for the files it holds
// (the server directory and the protected word lists) and closes the connection after each
// answer. The request may name the file by path or by absolute URL. A GET of a file with a
// "Range" of one run of bytes gets that run (206, or 416 when it starts past the end), as web
// servers answer, so the files download by HTTP as from any web server; HEAD gets the head a GET
// would get. A path can instead be answered by a route, which is given the text after "?" (the
// search server and the web pages stand there), or for a POST (a web page's form) the request's
// body.
// Clients are served side by side (TcpStandIn); each must send its request, and take its answer,
// within the request deadline, so a silent or slow client holds back no other.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "devnet/tcp_stand_in.h"

class UpdateWebServer : public TcpStandIn {
 public:
  static constexpr int kRequestDeadlineMs = 10000;

  UpdateWebServer() : TcpStandIn("web") { SetConnectionDeadline(2 * kRequestDeadlineMs); }
  ~UpdateWebServer() override { Stop(); }

  // The time a client has to send its request head, and again to take its answer; before Start.
  void SetRequestDeadline(int milliseconds) {
    deadlineMs_ = milliseconds;
    SetConnectionDeadline(2 * milliseconds);
  }

  // Serves bytes at a path ("/file/vorn-svr.vrx"), of the content type given.
  void SetFile(const std::string& path, const std::string& bytes,
               const std::string& contentType = "application/octet-stream");
  // Sends bytes as they are, status line and all, in place of a proper answer for the path
  // (tests use it for broken answers).
  void SetRawAnswer(const std::string& path, const std::string& bytes);
  // Requests seen for a path (GET and HEAD of a file, POST of a route).
  int Requests(const std::string& path);

  struct RouteAnswer {
    std::string status = "200 OK";  // code and reason of the status line
    std::string body;
    std::string summary;  // for the log line
    std::string contentType = "application/octet-stream";
  };
  using Route = std::function<RouteAnswer(const std::string& fields)>;
  // Answers GETs of path, with or without "?" and fields after it, by route; and POSTs of it,
  // the route given the body (at most kMaxPostBody bytes, as its Content-Length says).
  void SetRoute(const std::string& path, Route route);
  static constexpr size_t kMaxPostBody = 8192;

 protected:
  void Serve(NetSocket& client) override;

 private:
  // The answer to a GET of path; range: the request's "Range" value ("" for none); raw is set when
  // the answer is one of SetRawAnswer's.
  std::string AnswerFor(const std::string& path, const std::string& range, std::string& summary, bool& raw);
  std::string AnswerPost(const std::string& path, const std::string& body, std::string& summary);

  struct File {
    std::string bytes;
    std::string contentType;
  };

  int deadlineMs_ = kRequestDeadlineMs;
  std::mutex lock_;
  std::map<std::string, File> files_;
  std::map<std::string, std::string> rawAnswers_;
  std::map<std::string, int> requests_;
  std::map<std::string, Route> routes_;
};

// The path a request line names: "GET /a HTTP/1.0" and "GET http://host:port/a HTTP/1.0" both
// give "/a"; empty for anything that is not a GET of a path (or, with method "POST" or "HEAD",
// a request of that method).
std::string RequestedPath(const std::string& requestLine, const std::string& method = "GET");

// What a "Range" value asks of a file of size bytes. Only one run of bytes is served, as
// "bytes=FIRST-LAST", "bytes=FIRST-" or "bytes=-SUFFIX"; anything else (several runs, another
// unit, a malformed value) is passed over and the whole file served, as the rules of HTTP allow.
struct ByteRange {
  enum Kind { kWhole, kPart, kUnsatisfiable };
  Kind kind = kWhole;
  uint64_t first = 0;  // kPart: the first and last byte, inclusive, within the file
  uint64_t last = 0;
};
ByteRange RangeOf(const std::string& value, uint64_t size);
