/*
 * Takes an HTTP answer in chunks of any size and passes only its body to a sink. Feed collects
 * bytes until HttpBodyStart finds the blank line, has ParseHead check status and length, then
 * switches to body mode, where chunks go to the sink without being stored. A false return means
 * refusal: a bad or oversized head, a body over the limit, or a sink that declined.
 */
#include "common/http_answer_reader.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// Only a is folded to lower case, so b must already be in lower case to match.
bool EqualsIgnoringCase(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != b[i]) return false;
  }
  return true;
}

std::string Trim(const std::string& text) {
  // The carriage return is among the trimmed characters because header lines are split at the line
  // feed alone.
  size_t begin = text.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return std::string();
  size_t end = text.find_last_not_of(" \t\r");
  return text.substr(begin, end - begin + 1);
}

// Calls take(name, value) for each header line of a head (the lines after its first that hold a
// colon), both trimmed, until take returns false.
template <typename Take>
void ForEachHeader(const std::string& head, Take take) {
  size_t lineEnd = head.find('\n');
  while (lineEnd != std::string::npos) {
    size_t start = lineEnd + 1;
    lineEnd = head.find('\n', start);
    std::string line = head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
    size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    if (!take(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)))) return;
  }
}

// Checks the status line ("HTTP/1.x 200 ...") and reads Content-Length when present (length
// stays -1 otherwise). False when the status is not 200 or a length is malformed or given twice
// differently.
bool ParseHead(const std::string& head, int64_t& contentLength) {
  size_t lineEnd = head.find('\n');
  std::string status = Trim(head.substr(0, lineEnd));
  if (status.compare(0, 5, "HTTP/") != 0) return false;
  size_t blank = status.find(' ');
  if (blank == std::string::npos) return false;
  // Four characters are taken so that 2001 fails while 200, alone or before a reason text, passes.
  std::string code = status.substr(blank + 1, 4);
  if (code != "200" && code != "200 ") return false;
  return HttpContentLength(head, contentLength);
}

}  // namespace

std::optional<size_t> HttpBodyStart(const std::string& head) {
  size_t crlf = head.find("\r\n\r\n");
  size_t lf = head.find("\n\n");
  if (crlf == std::string::npos && lf == std::string::npos) return std::nullopt;
  // The earlier blank line ends the head; the offset skips the line breaks themselves, four bytes
  // or two.
  if (lf == std::string::npos || (crlf != std::string::npos && crlf < lf)) return crlf + 4;
  return lf + 2;
}

bool HttpContentLength(const std::string& head, int64_t& contentLength) {
  contentLength = -1;
  bool good = true;
  ForEachHeader(head, [&](const std::string& name, const std::string& value) {
    if (!EqualsIgnoringCase(name, "content-length")) return true;
    // Eighteen digits always fit in int64_t, so stoll cannot overflow.
    if (value.empty() || value.size() > 18 || value.find_first_not_of("0123456789") != std::string::npos) {
      good = false;
      return false;
    }
    int64_t length = std::stoll(value);
    if (contentLength >= 0 && contentLength != length) {
      good = false;
      return false;
    }
    contentLength = length;
    return true;
  });
  return good;
}

std::string HttpHeaderValue(const std::string& head, const char* name) {
  std::string found;
  ForEachHeader(head, [&](const std::string& line, const std::string& value) {
    if (!EqualsIgnoringCase(line, name)) return true;
    found = value;
    return false;
  });
  return found;
}

bool HttpAnswerReader::Feed(const char* data, size_t size, const BodySink& sink) {
  if (!inBody_) {
    head_.append(data, size);
    std::optional<size_t> start = HttpBodyStart(head_);
    if (!start) return head_.size() <= kMaxHeadLength;
    if (*start > kMaxHeadLength || !ParseHead(head_.substr(0, *start), contentLength_)) return false;
    if (contentLength_ >= 0 && static_cast<uint64_t>(contentLength_) > maxBytes_) return false;
    inBody_ = true;
    // Earlier chunks held no complete blank line, so the head ends inside this one. With 100 bytes
    // held, a 50-byte chunk and a body start of 120, data moves on 20 bytes and 30 remain.
    size_t alreadyHead = head_.size() - size;  // bytes of head held before this chunk
    data += *start - alreadyHead;
    size -= *start - alreadyHead;
    head_.clear();
  }
  // Bytes past the announced length are dropped: with length 10, 8 received and 5 arriving, only 2
  // go on.
  if (contentLength_ >= 0) {
    size = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(size), contentLength_ - received_));
  }
  if (static_cast<uint64_t>(received_) + size > maxBytes_ || !sink(data, size)) return false;
  received_ += static_cast<int64_t>(size);
  return true;
}
