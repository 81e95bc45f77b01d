#include "common/http_get.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <vector>

#include "common/gbk_text.h"
#include "common/http_answer_reader.h"
#include "common/log.h"
#include "common/log_quote.h"
#include "common/net/net_io.h"
#include "common/text_numbers.h"
#include "platform/file_system.h"

namespace {

constexpr int kConnectTimeoutMs = 2000;
constexpr size_t kMaxUrlLength = 496;  // "GET %s HTTP/1.0\n\n" must fit in 512 bytes
constexpr size_t kChunkSize = 65536;

enum class Outcome {
  kFresh,
  kReplaced,
  kReplacedCloseFailed,  // the file was replaced, then closing the socket reported an error
  kBadScheme,
  kNoSlash,
  kNoSocket,
  kNoConnection,
  kCloseFailed,
  kFileFailed,
  kBadAnswer,
};

// Owns the temporary file until it is closed and moved, or removes it.
class TempFile {
 public:
  explicit TempFile(std::string path) : path_(std::move(path)) { file_ = platform::OpenFile(path_, "wb"); }
  ~TempFile() { Discard(); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  bool Flush() { return std::fflush(file_) == 0; }
  bool Write(const char* data, size_t length) { return length == 0 || std::fwrite(data, 1, length, file_) == length; }
  // Closes the file and moves it onto the target; false (and the file removed) on failure.
  bool MoveTo(const std::string& target) {
    bool ok = std::fclose(file_) == 0;
    file_ = nullptr;
    if (ok && platform::RenameFile(path_, target)) {
      path_.clear();
      return true;
    }
    Discard();
    return false;
  }
  void Discard() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (!path_.empty()) platform::RemoveFile(path_);
    path_.clear();
  }

 private:
  std::string path_;
  FILE* file_ = nullptr;
};

bool IsFresh(const std::string& path, int64_t periodSeconds, int64_t now) {
  if (periodSeconds <= 0) return false;
  platform::FileStatus status = platform::StatFile(path);
  if (!status.exists) return false;
  return static_cast<int64_t>(status.modified) / periodSeconds == now / periodSeconds;
}

bool Connect(int fd, const std::string& host, uint16_t port, const net::Deadline& deadline) {
  if (host.empty() || port == 0) return false;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
  sockaddr_in address{};
  std::memcpy(&address, found->ai_addr, sizeof address);
  ::freeaddrinfo(found);
  address.sin_port = htons(port);
  return net::ConnectWithDeadline(fd, address, deadline.Within(kConnectTimeoutMs));
}

// Reads the response into the file. False on a bad status, a malformed head, a body that is
// empty, longer than maxBytes or does not match Content-Length, a write failure, or the deadline.
bool ReceiveBody(int fd, TempFile& file, const net::Deadline& deadline, uint64_t maxBytes) {
  std::vector<char> buffer(kChunkSize);
  HttpAnswerReader reader(maxBytes);
  const auto write = [&file](const char* data, size_t size) { return file.Write(data, size); };
  while (!reader.Complete()) {
    const ssize_t n = net::ReceiveWithDeadline(fd, buffer.data(), buffer.size(), deadline);
    if (n < 0) return false;
    if (n == 0) break;  // the server closed the connection: the end of an HTTP/1.0 answer
    if (!reader.Feed(buffer.data(), static_cast<size_t>(n), write)) return false;
  }
  return reader.Whole();
}

// Short enough for the request, and no blanks or control characters that would break its line.
bool FitsRequestLine(const std::string& url) {
  return url.size() <= kMaxUrlLength && std::none_of(url.begin(), url.end(), [](char c) {
           return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F;
         });
}

// Steps 4 to 9 of a fetch: connection, request, answer, and the move onto the target when the
// answer is good and accept (when given) agrees with the new file.
Outcome FetchFrom(const std::string& url, const std::string& host, uint16_t port, const std::string& path,
                  const std::function<bool(const std::string&)>& accept, bool service, const HttpGetLimits& limits) {
  // A try that would begin after the caller's deadline is not made; a try ends at its own
  // time-out or the caller's deadline, whichever comes first (rounded up to whole milliseconds,
  // so a wait never ends just before the caller's deadline).
  const auto now = std::chrono::steady_clock::now();
  if (now >= limits.deadline) return Outcome::kNoConnection;
  int64_t budgetMs = std::max<int64_t>(limits.tryTimeoutMs, 0);
  if (limits.deadline != std::chrono::steady_clock::time_point::max()) {
    budgetMs = std::min<int64_t>(budgetMs, std::chrono::ceil<std::chrono::milliseconds>(limits.deadline - now).count());
  }
  const net::Deadline deadline = net::Deadline::RealTime(budgetMs);

  // 4. Socket and connection.
  net::UniqueFd socket = net::OpenSocket(SOCK_STREAM, false);
  if (!socket.IsValid()) {
    if (service) LogLine(GBK("创建套接着失败"));
    return Outcome::kNoSocket;
  }
  if (!Connect(socket.Get(), host, port, deadline)) return Outcome::kNoConnection;

  // 5. Request: the absolute URL, no header lines.
  const std::string request = "GET " + url + " HTTP/1.0\n\n";
  if (!net::SendAll(socket.Get(), request.data(), request.size(), deadline)) return Outcome::kNoConnection;

  // 6. The temporary file beside the target.
  TempFile file(path + ".new");
  if (!file.IsOpen()) return socket.Close() == 0 ? Outcome::kFileFailed : Outcome::kCloseFailed;

  // 7-8. The answer; a bad one leaves the old file in place.
  if (!ReceiveBody(socket.Get(), file, deadline, limits.maxBytes)) return Outcome::kBadAnswer;
  if (accept && (!file.Flush() || !accept(path + ".new"))) return Outcome::kBadAnswer;

  // 9. Replace the target.
  if (!file.MoveTo(path)) return Outcome::kFileFailed;
  return socket.Close() == 0 ? Outcome::kReplaced : Outcome::kReplacedCloseFailed;
}

Outcome Fetch(const std::string& url, const std::string& path, int64_t periodSeconds, time_t now, bool service,
              const HttpGetLimits& limits) {
  // 1. Freshness: a file modified in the current period is kept without touching the network.
  if (IsFresh(path, periodSeconds, now)) return Outcome::kFresh;

  // 2-3. URL: "http://", a host of one character or more (with ":port" or port 80), then "/";
  // short enough for the request, and no blanks or control characters that would break the
  // request line. A port above 65535 makes the URL unusable.
  Outcome unusable = Outcome::kNoSlash;
  bool usable = false;
  std::string host, urlPath;
  uint16_t port = 80;
  if (url.compare(0, 7, "http://") != 0) {
    unusable = Outcome::kBadScheme;
  } else if (url.find('/', 8) != std::string::npos) {
    usable = FitsRequestLine(url) && ParseHttpUrl(url, host, port, urlPath);
  }
  if (!usable) {
    if (service) LogPrintf("%s no updatable", QuoteForLog(url).c_str());
    return unusable;
  }
  return FetchFrom(url, host, port, path, nullptr, service, limits);
}

}  // namespace

HttpGetLimits HttpGetLimitsFor(uint64_t maxBytes, std::chrono::milliseconds budget) {
  return {maxBytes, std::chrono::steady_clock::now() + budget};
}

bool HttpGetToFile(const std::string& url, const std::string& path, time_t now, const HttpGetLimits& limits) {
  try {
    Outcome outcome = Fetch(url, path, 86400, now, true, limits);
    return outcome == Outcome::kReplaced || outcome == Outcome::kReplacedCloseFailed;
  } catch (const std::exception& e) {
    LogPrintf("HttpGet: %s failed: %s", QuoteForLog(url).c_str(), e.what());
    return false;
  }
}

int HttpGetToFileUi(const std::string& url, const std::string& path, int periodHours, time_t now,
                    const HttpGetLimits& limits) {
  Outcome outcome;
  try {
    outcome = Fetch(url, path, static_cast<int64_t>(periodHours) * 3600, now, false, limits);
  } catch (const std::exception& e) {
    LogPrintf("HttpGet: %s failed: %s", QuoteForLog(url).c_str(), e.what());
    outcome = Outcome::kBadAnswer;
  }
  switch (outcome) {
    case Outcome::kFresh:
      return 0;
    case Outcome::kReplaced:
      return 1;
    case Outcome::kBadScheme:
      return -1;
    case Outcome::kNoSlash:
      return -2;
    case Outcome::kNoSocket:
      return -3;
    case Outcome::kNoConnection:
      return -4;
    case Outcome::kCloseFailed:
    case Outcome::kReplacedCloseFailed:
      return -5;
    case Outcome::kFileFailed:
      return -6;
    case Outcome::kBadAnswer:
      return -7;
  }
  return -7;
}

HttpFetchResult HttpGetToFileFrom(const std::string& url, const std::string& host, uint16_t port,
                                  const std::string& path,
                                  const std::function<bool(const std::string& newPath)>& accept,
                                  const HttpGetLimits& limits) {
  if (!FitsRequestLine(url)) return HttpFetchResult::kNoConnection;
  Outcome outcome;
  try {
    outcome = FetchFrom(url, host, port, path, accept, true, limits);
  } catch (const std::exception& e) {
    LogPrintf("HttpGet: %s failed: %s", QuoteForLog(url).c_str(), e.what());
    outcome = Outcome::kBadAnswer;
  }
  switch (outcome) {
    case Outcome::kReplaced:
    case Outcome::kReplacedCloseFailed:
      return HttpFetchResult::kReplaced;
    case Outcome::kFileFailed:
    case Outcome::kCloseFailed:
      return HttpFetchResult::kNoFile;
    case Outcome::kBadAnswer:
      return HttpFetchResult::kBadAnswer;
    default:
      return HttpFetchResult::kNoConnection;
  }
}
