#include "service/transfer/http_downloader.h"

#include <sys/socket.h>

#include <algorithm>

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
#include "service/transfer/transfer_block.h"

namespace {

// Bytes asked of the response at a time: a read that times out loses at most this much of a
// block, and the block is resumed from there.
constexpr uint32_t kReadChunk = 16384;

// The end of the byte range that covers block b up to the end of the run or the file.
uint64_t RangeEnd(uint32_t lastBlock, uint64_t size) {
  return static_cast<uint64_t>(lastBlock) + 1 < BlockCount(size) ? BlockOffset(lastBlock + 1) : size;
}

}  // namespace

CHTTPDOwnloader::CHTTPDOwnloader(DownloadSourceHost& host, std::string serverHost, uint16_t port, int timeoutMs)
    : UrlSource(host, std::move(serverHost), port), timeoutMs_(timeoutMs), block_(kBlockSize) {}

CHTTPDOwnloader::~CHTTPDOwnloader() { StopThread(); }

void CHTTPDOwnloader::WakeServer() {
  std::lock_guard<std::mutex> lock(sessionLock_);
  // Shut down, not closed: the serving thread still owns the handle and closes it itself.
  if (sessionSocket_ >= 0) ::shutdown(sessionSocket_, SHUT_RDWR);
}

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
  if (!range.empty()) request.set("Range", "bytes=" + range);
  session_->sendRequest(request);
  {
    std::lock_guard<std::mutex> lock(sessionLock_);
    sessionSocket_ = session_->socket().impl()->sockfd();
    // A stop that came before the handle was known has found nothing to shut down.
    if (!KeepServing()) ::shutdown(sessionSocket_, SHUT_RDWR);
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
  for (;;) {
    uint64_t size = 0;
    std::string reason;
    if (!RequestFile(size, reason)) {
      if (!KeepServing()) return;
      LogPrintf("HTTP RequestFile() failed!!");
      FailFile(reason);
      return;
    }
    std::string failure;
    if (!OpenWriter(size, failure)) {
      FailFile(failure);
      return;
    }
    const RunsEnd end = FetchRuns(size, reason);
    CloseSession();
    switch (end) {
      case RunsEnd::kComplete:
        CompleteFile();
        return;
      case RunsEnd::kFailed:
        FailFile(reason);
        return;
      case RunsEnd::kStartOver:
        ReleaseWriter();
        continue;
      case RunsEnd::kStopped:
      case RunsEnd::kRunEnded:
        return;
    }
  }
}

bool CHTTPDOwnloader::RequestFile(uint64_t& size, std::string& reason) {
  LogPrintf("RequestFile:Begin to Request File from %d", 0);
  reason = GBK("网络出错");
  for (int tries = 0; tries < kSizeTries && KeepServing(); ++tries) {
    try {
      int status = 0;
      if (GetFileSize(size, status) == 0) return true;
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

int CHTTPDOwnloader::GetFileSize(uint64_t& size, int& status) {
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
  size = static_cast<uint64_t>(length);
  return 0;
}

bool CHTTPDOwnloader::RequestRange(uint64_t begin, uint64_t end, std::string& reason) {
  const std::string range = std::to_string(begin) + "-" + std::to_string(end - 1);
  int status = 0;
  try {
    Poco::Net::HTTPResponse response;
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
    LogLine("bytes=" + range + GBK("申请成功"));
    return true;
  }
  LogLine("bytes=" + range + GBK("申请失败 "));
  // A 200 is the whole file: this server answers every run so.
  if (status == 200) {
    reason = RangeRefusedText();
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
    if (timeouts > kMaxReadTimeouts) return RunsEnd::kStartOver;
    uint32_t first = 0;
    uint32_t last = 0;
    if (!Writer()->NextRange(first, last)) return RunsEnd::kComplete;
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
        body_->read(block_.data() + count, std::min(kReadChunk, kBlockSize - count));
        got = body_->gcount();
        ended = got == 0 || body_->eof();
      } catch (const Poco::TimeoutException&) {
        ++timeouts;
        LogPrintf("read() timeout");
        if (!KeepServing()) {
          LogLine(GBK("HTTP超时发现退出标志"));
          return RunsEnd::kStopped;
        }
        if (timeouts > kMaxReadTimeouts) return RunsEnd::kRunEnded;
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
    const BlockWriter::WriteResult result =
        Writer()->WriteBlock({block, count, reinterpret_cast<const uint8_t*>(block_.data())});
    if (result == BlockWriter::WriteResult::kFailed) {
      reason = Writer()->WriteFailure();
      return RunsEnd::kFailed;
    }
    if (result == BlockWriter::WriteResult::kRefused) return RunsEnd::kRunEnded;
    ++blocksWritten;
  }
  return RunsEnd::kRunEnded;
}
