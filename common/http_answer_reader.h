#pragma once
// The reader of an HTTP/1.0 answer as it arrives: the head (status 200 and any Content-Length)
// and then the body, handed on piece by piece. The download feeds it what each receive gives;
// nothing here touches the network or a file.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// Where an HTTP head ends: the body starts after its first blank line (CR LF or LF); none while
// the head is incomplete.
std::optional<size_t> HttpBodyStart(const std::string& head);
// The Content-Length that the header lines of a head (after its first line) give, in any case of
// the name: -1 when none does. False when a value is no number or two differ.
bool HttpContentLength(const std::string& head, int64_t& contentLength);
// The value of the first header line of a head (after its first line) named `name` (given in
// lower case, matched in any case), blanks around it cut; "" when there is none.
std::string HttpHeaderValue(const std::string& head, const char* name);

class HttpAnswerReader {
 public:
  // Takes one run of body bytes; false stops the answer (a write failed).
  using BodySink = std::function<bool(const char* data, size_t size)>;

  // A head longer than this is refused.
  static constexpr size_t kMaxHeadLength = 65536;

  // A body (or Content-Length) longer than maxBytes is refused.
  explicit HttpAnswerReader(uint64_t maxBytes) : maxBytes_(maxBytes) {}

  // One received chunk. False on a bad status, a malformed or too long head, a body longer than
  // maxBytes, or a sink that refused; the answer is then bad.
  bool Feed(const char* data, size_t size, const BodySink& sink);
  // The body has reached its Content-Length: nothing more is to be read.
  bool Complete() const { return inBody_ && received_ == contentLength_; }
  // Whether what was fed, ended by the server's close, is a whole answer: a head, then a
  // non-empty body that matches any Content-Length.
  bool Whole() const { return inBody_ && received_ != 0 && (contentLength_ < 0 || received_ == contentLength_); }

 private:
  uint64_t maxBytes_;
  std::string head_;
  bool inBody_ = false;
  int64_t contentLength_ = -1;  // -1: not given, read to the end of the connection
  int64_t received_ = 0;
};
