#include "service/transfer/http_downloader.h"

#include <sys/socket.h>

#include <algorithm>
#include <charconv>
#include <string_view>

#include <Poco/Exception.h>
#include <Poco/Net/HTTPClientSession.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/Net/NetException.h>
#include <Poco/Timespan.h>

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/log_quote.h"
#include "service/transfer/block_writer.h"
#include "service/transfer/download_task.h"
#include "service/transfer/protocol_argument.h"
#include "service/transfer/rate_floor_watch.h"
#include "service/transfer/transfer_block.h"

namespace {

// Bytes asked of the response at a time: a read that times out loses at most this much of a
// block, and the block is resumed from there.
constexpr uint32_t kReadChunk = 16384;

// The end of the byte range that covers block b up to the end of the run or the file.
uint64_t RangeEnd(uint32_t lastBlock, uint64_t size) {
  return static_cast<uint64_t>(lastBlock) + 1 < BlockCount(size) ? BlockOffset(lastBlock + 1) : size;
}

std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Decimal digits only, and no more than a uint64_t holds.
bool ParseNumber(std::string_view text, uint64_t& value) {
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// A header's value; "" when the answer has none. Kept only when it can go back into a request.
std::string Validator(const Poco::Net::HTTPResponse& response, const std::string& name) {
  const std::string value = response.get(name, "");
  return IsSafeProtocolArgument(value) ? value : std::string();
}

// Two validators of one kind tell two versions; one not told tells nothing.
bool Differs(const std::string& told, const std::string& known) {
  return !told.empty() && !known.empty() && told != known;
}

}  // namespace

bool ParseContentRange(const std::string& value, uint64_t& first, uint64_t& last, uint64_t& total) {
  std::string_view text = TrimSpaces(value);
  constexpr std::string_view kUnit = "bytes";
  if (text.size() <= kUnit.size()) return false;
  for (size_t i = 0; i < kUnit.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != kUnit[i]) return false;
  }
  text.remove_prefix(kUnit.size());
  if (text.front() != ' ' && text.front() != '\t') return false;
  text = TrimSpaces(text);
  const size_t dash = text.find('-');
  const size_t slash = text.find('/');
  if (dash == std::string_view::npos || slash == std::string_view::npos || dash > slash) return false;
  uint64_t a = 0, b = 0, n = 0;
  if (!ParseNumber(text.substr(0, dash), a) || !ParseNumber(text.substr(dash + 1, slash - dash - 1), b) ||
      !ParseNumber(text.substr(slash + 1), n) || b < a || b >= n) {
    return false;
  }
  first = a;
  last = b;
  total = n;
  return true;
}

CHTTPDOwnloader::CHTTPDOwnloader(DownloadSourceHost& host, std::string serverHost, uint16_t port,
                                 platform::Clock& clock, int timeoutMs)
    : UrlSource(host, std::move(serverHost), port), clock_(clock), timeoutMs_(timeoutMs), block_(kBlockSize) {}

CHTTPDOwnloader::~CHTTPDOwnloader() { StopThread(); }

void CHTTPDOwnloader::WakeServer() {
  std::lock_guard<std::mutex> lock(sessionLock_);
  // Shut down, not closed: the serving thread still owns the handle and closes it itself.
  if (sessionSocket_ >= 0) ::shutdown(sessionSocket_, SHUT_RDWR);
}

bool CHTTPDOwnloader::TooSlow() const { return watch_ != nullptr && watch_->TooSlow(); }

void CHTTPDOwnloader::CloseSession() {
  {
    std::lock_guard<std::mutex> lock(sessionLock_);
    sessionSocket_ = -1;
  }
  body_ = nullptr;
  session_.reset();
}

int CHTTPDOwnloader::Exchange(const std::string& method, const std::string& range, Poco::Net::HTTPResponse& response) {
  CloseSession();
  session_ = std::make_unique<Poco::Net::HTTPClientSession>(ServerHost(), Port());
  session_->setTimeout(Poco::Timespan(static_cast<Poco::Timespan::TimeDiff>(timeoutMs_) * 1000));
  Poco::Net::HTTPRequest request(method, Current().remotePath, Poco::Net::HTTPMessage::HTTP_1_1);
  if (!range.empty()) {
    request.set("Range", "bytes=" + range);
    const std::string ifRange = IfRangeValue();
    if (!ifRange.empty()) request.set("If-Range", ifRange);
  }
  session_->sendRequest(request);
  {
    std::lock_guard<std::mutex> lock(sessionLock_);
    sessionSocket_ = session_->socket().impl()->sockfd();
    // A stop or a cut that came before the handle was known has found nothing to shut down.
    if (!KeepServing() || TooSlow()) ::shutdown(sessionSocket_, SHUT_RDWR);
  }
  body_ = &session_->receiveResponse(response);
  // Read time-outs and failures reach the reader as the library's exceptions.
  body_->exceptions(std::ios::badbit);
  return response.getStatus();
}

void CHTTPDOwnloader::ServeFile() {
  if (!IsSafeProtocolArgument(Current().remotePath)) {
    LogPrintf("HTTP path of %s refused: it holds a line break or a zero byte",
              QuoteForLog(Current().localPath).c_str());
    FailFile(GBK("网络出错"));
    return;
  }
  RateFloorWatch watch(clock_, kFloorWindowMs, kFloorBytes, [this] { WakeServer(); });
  watch_ = &watch;
  struct Unwatch {
    RateFloorWatch*& watch;
    ~Unwatch() { watch = nullptr; }
  } unwatch{watch_};
  // A failure of an exchange the watch cut is the server's slowness.
  auto failWith = [&](const std::string& reason) {
    if (watch.TooSlow()) {
      LogPrintf("%s brought less than %llu bytes in %lld ms: given up", QuoteForLog(Current().url).c_str(),
                static_cast<unsigned long long>(kFloorBytes), static_cast<long long>(kFloorWindowMs));
    }
    FailFile(watch.TooSlow() ? TimedOutText() : reason);
  };
  bool told = false;
  for (;;) {
    FileFacts facts;
    std::string reason;
    if (!RequestFile(facts, reason)) {
      if (!KeepServing()) return;
      LogPrintf("HTTP RequestFile() failed!!");
      failWith(reason);
      return;
    }
    if (!told) {
      file_ = facts;
      told = true;
    } else if (facts.size != file_.size || Differs(facts.etag, file_.etag) ||
               Differs(facts.lastModified, file_.lastModified)) {
      // A start over: HEAD must tell the file the writer holds blocks of.
      LogPrintf("HEAD of %s tells another file than before", QuoteForLog(Current().url).c_str());
      if (Writer() != nullptr) Writer()->VersionGone();
      FailFile(FileChangedText());
      return;
    }
    std::string failure;
    bool opened;
    {
      RateFloorWatch::PauseScope own(&watch);
      opened = OpenWriter(file_.size, failure);
    }
    if (!opened) {
      FailFile(failure);
      return;
    }
    const RunsEnd end = FetchRuns(file_.size, reason);
    CloseSession();
    switch (end) {
      case RunsEnd::kComplete:
        CompleteFile();
        return;
      case RunsEnd::kFailed:
        // What was fetched of a file that changed since is never completed with another version.
        if (reason == FileChangedText()) Writer()->VersionGone();
        failWith(reason);
        return;
      case RunsEnd::kStartOver:
        // The writer stays held until HEAD has told whether the file is still the one its blocks
        // are of.
        continue;
      case RunsEnd::kStopped:
      case RunsEnd::kRunEnded:
        return;
    }
  }
}

bool CHTTPDOwnloader::RequestFile(FileFacts& facts, std::string& reason) {
  LogPrintf("RequestFile:Begin to Request File from %d", 0);
  reason = GBK("网络出错");
  for (int tries = 0; tries < kSizeTries && KeepServing() && !TooSlow(); ++tries) {
    try {
      int status = 0;
      if (GetFileSize(facts, status) == 0) return true;
      // A status other than 200 is the server's answer, which a HEAD right after it would get
      // again: the tries are for exchanges that failed, or a 200 that told no size.
      if (status != 200) {
        reason = status == 404 || status == 410 ? GBK("没有这个文件") : GBK("网络出错");
        break;
      }
    } catch (const Poco::TimeoutException&) {
      LogPrintf("GetFileSize() timeout");
      reason = GBK("无法连接！");
    } catch (const Poco::Net::ConnectionRefusedException&) {
      reason = GBK("无法连接！");
      return false;
    } catch (const Poco::Net::HostNotFoundException&) {
      reason = GBK("无法连接！");
      return false;
    } catch (const Poco::Exception& e) {
      LogPrintf("HEAD %s failed: %s", QuoteForLog(Current().remotePath).c_str(), QuoteForLog(e.displayText()).c_str());
    }
    CloseSession();
  }
  CloseSession();
  return false;
}

int CHTTPDOwnloader::GetFileSize(FileFacts& facts, int& status) {
  Poco::Net::HTTPResponse response;
  status = Exchange("HEAD", "", response);
  CloseSession();
  if (status != 200) return -2;
  SetState(kConnected);
  const int64_t length = response.getContentLength64();
  LogFormat("File Size:%lld\n", static_cast<long long>(length));
  if (length < 0) return -2;
  LogFormat("Receive File size %lld from %s\n", static_cast<long long>(length),
            QuoteForLog(Current().remotePath).c_str());
  facts.size = static_cast<uint64_t>(length);
  facts.etag = Validator(response, "ETag");
  facts.lastModified = Validator(response, "Last-Modified");
  return 0;
}

std::string CHTTPDOwnloader::IfRangeValue() const {
  // A weak ETag may not be sent in If-Range.
  if (!file_.etag.empty() && file_.etag.rfind("W/", 0) != 0) return file_.etag;
  return file_.lastModified;
}

bool CHTTPDOwnloader::SameVersion(const Poco::Net::HTTPResponse& response) {
  for (auto [name, known] : {std::pair<const char*, std::string*>{"ETag", &file_.etag},
                             std::pair<const char*, std::string*>{"Last-Modified", &file_.lastModified}}) {
    const std::string told = Validator(response, name);
    if (known->empty()) {
      *known = told;
    } else if (Differs(told, *known)) {
      LogPrintf("%s of %s was %s, is %s", name, QuoteForLog(Current().url).c_str(), QuoteForLog(*known).c_str(),
                QuoteForLog(told).c_str());
      return false;
    }
  }
  return true;
}

bool CHTTPDOwnloader::IsRangeAsked(const Poco::Net::HTTPResponse& response, uint64_t begin, uint64_t end,
                                   std::string& reason) {
  const std::string value = response.get("Content-Range", "");
  uint64_t first = 0, last = 0, total = 0;
  if (!ParseContentRange(value, first, last, total)) {
    LogPrintf("206 of %s without a usable Content-Range: %s", QuoteForLog(Current().url).c_str(),
              QuoteForLog(value).c_str());
    reason = RangeRefusedText();
    return false;
  }
  if (total != file_.size) {
    LogPrintf("%s is %llu bytes long now, was %llu", QuoteForLog(Current().url).c_str(),
              static_cast<unsigned long long>(total), static_cast<unsigned long long>(file_.size));
    reason = FileChangedText();
    return false;
  }
  if (first != begin || last + 1 != end) {
    LogPrintf("206 of %s is not the range asked: %s", QuoteForLog(Current().url).c_str(), QuoteForLog(value).c_str());
    reason = RangeRefusedText();
    return false;
  }
  return true;
}

bool CHTTPDOwnloader::RequestRange(uint64_t begin, uint64_t end, std::string& reason) {
  const std::string range = std::to_string(begin) + "-" + std::to_string(end - 1);
  Poco::Net::HTTPResponse response;
  int status = 0;
  try {
    status = Exchange("GET", range, response);
  } catch (const Poco::Net::ConnectionRefusedException&) {
    reason = GBK("无法连接！");
    return false;
  } catch (const Poco::Exception& e) {
    LogPrintf("GET bytes=%s of %s failed: %s", range.c_str(), QuoteForLog(Current().remotePath).c_str(),
              QuoteForLog(e.displayText()).c_str());
    reason = GBK("网络出错");
    return false;
  }
  if (status == 206) {
    // An answer of another version, or of other bytes, is refused before a byte of it is read.
    if (!SameVersion(response)) {
      reason = FileChangedText();
    } else if (IsRangeAsked(response, begin, end, reason)) {
      LogLine("bytes=" + range + GBK("申请成功"));
      return true;
    }
    LogLine("bytes=" + range + GBK("申请失败 "));
    return false;
  }
  LogLine("bytes=" + range + GBK("申请失败 "));
  if (status == 200) {
    // A 200 is the whole file: the file HEAD described has changed (the If-Range sent did not
    // hold), or this server answers every run so.
    reason = SameVersion(response) ? RangeRefusedText() : FileChangedText();
  } else if (status == 404 || status == 410) {
    reason = GBK("没有这个文件");
  } else {
    reason = GBK("网络出错");
  }
  return false;
}

CHTTPDOwnloader::RunsEnd CHTTPDOwnloader::FetchRuns(uint64_t size, std::string& reason) {
  int timeouts = 0;
  int idleRuns = 0;
  while (KeepServing()) {
    if (TooSlow()) {
      reason = TimedOutText();
      return RunsEnd::kFailed;
    }
    if (timeouts > kMaxReadTimeouts) return RunsEnd::kStartOver;
    uint32_t first = 0;
    uint32_t last = 0;
    bool missing;
    {
      RateFloorWatch::PauseScope own(watch_);
      missing = Writer()->NextRange(first, last);
    }
    if (!missing) return RunsEnd::kComplete;
    LogPrintf("Request Blocks from %u to %u %d", first, last, 0);
    if (!RequestRange(BlockOffset(first), RangeEnd(last, size), reason)) {
      return KeepServing() ? RunsEnd::kFailed : RunsEnd::kStopped;
    }
    int written = 0;
    const RunsEnd end = ReadRun(first, last, size, timeouts, written, reason);
    CloseSession();
    if (end != RunsEnd::kRunEnded) return end;
    idleRuns = written > 0 ? 0 : idleRuns + 1;
    if (idleRuns >= kMaxIdleRuns) {
      LogPrintf("No block of %s arrived in %d runs", QuoteForLog(Current().remotePath).c_str(), idleRuns);
      reason = GBK("网络出错");
      return RunsEnd::kFailed;
    }
  }
  return RunsEnd::kStopped;
}

CHTTPDOwnloader::RunsEnd CHTTPDOwnloader::ReadRun(uint32_t first, uint32_t last, uint64_t size, int& timeouts,
                                                  int& blocksWritten, std::string& reason) {
  for (uint32_t block = first; block <= last; ++block) {
    uint32_t count = 0;
    bool ended = false;
    while (!ended && count < kBlockSize) {
      std::streamsize got = 0;
      try {
        // What one receive brought (peek waits for it when nothing is buffered), so that the
        // rate watch hears of every piece, however small.
        if (body_->peek() == std::char_traits<char>::eof()) {
          ended = true;
        } else {
          got = body_->readsome(block_.data() + count, std::min(kReadChunk, kBlockSize - count));
          ended = got <= 0;
        }
      } catch (const Poco::TimeoutException&) {
        ++timeouts;
        LogPrintf("read() timeout");
        if (!KeepServing()) {
          LogLine(GBK("HTTP超时发现退出标志"));
          return RunsEnd::kStopped;
        }
        if (timeouts > kMaxReadTimeouts || TooSlow()) return RunsEnd::kRunEnded;
        // The rest of this block only; the blocks behind it come with a later run.
        if (!RequestRange(BlockOffset(block) + count, RangeEnd(block, size), reason)) {
          return KeepServing() ? RunsEnd::kFailed : RunsEnd::kStopped;
        }
        continue;
      } catch (const std::exception&) {
        LogPrintf("Exception at DownloadThreadEntry!!");
        ended = true;
      }
      if (got > 0) {
        count += static_cast<uint32_t>(got);
        if (watch_) watch_->Count(static_cast<uint64_t>(got));
        LogFormat("%u of current block has been downloaded\n", count);
      }
      if (!KeepServing()) {
        LogLine(GBK("HTTP下载中被要求退出"));
        return RunsEnd::kStopped;
      }
    }
    LogLine(GBK("HTTP写入"));
    // A block cut short (the response ended) is refused; a later run fetches it again.
    if (count != Writer()->ExpectedByteCount(block)) return RunsEnd::kRunEnded;
    BlockWriter::WriteResult result;
    {
      RateFloorWatch::PauseScope own(watch_);
      result = Writer()->WriteBlock({block, count, reinterpret_cast<const uint8_t*>(block_.data())});
    }
    if (result == BlockWriter::WriteResult::kFailed) {
      reason = Writer()->WriteFailure();
      return RunsEnd::kFailed;
    }
    if (result == BlockWriter::WriteResult::kRefused) return RunsEnd::kRunEnded;
    ++blocksWritten;
  }
  return RunsEnd::kRunEnded;
}
