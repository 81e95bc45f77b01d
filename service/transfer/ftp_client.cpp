/*
 * Fetches one file at a time by anonymous FTP, writing it in runs of blocks. ServeFile makes up to
 * kAttempts connections; each logs in, asks the file's size, opens the writer and then requests
 * runs until the writer has no range left. An attempt reports whether the file has ended or may be
 * tried again, and the text in reason travels up with it, to be reported only if the last attempt
 * fails too. lastResult_ keeps an interrupted wait apart from a failure of the protocol.
 */
#include "service/transfer/ftp_client.h"

#include <algorithm>
#include <random>

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/log_quote.h"
#include "platform/clock.h"
#include "service/transfer/block_writer.h"
#include "service/transfer/protocol_argument.h"
#include "service/transfer/transfer_block.h"

// Gives five letters, three digits from 1 to 9, "@", four letters and ".com"; the remainder of 25
// keeps the letters within 'a' to 'y'.
std::string AnonymousFtpPassword() {
  std::random_device seed;
  std::mt19937 random(seed());
  auto letters = [&](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += static_cast<char>('a' + random() % 25);
    return text;
  };
  std::string digits;
  for (int i = 0; i < 3; ++i) digits += static_cast<char>('1' + random() % 9);
  return letters(5) + digits + "@" + letters(4) + ".com";
}

FtpClient::FtpClient(DownloadSourceHost& host, std::string serverHost, uint16_t port, platform::Clock& clock)
    : UrlSource(host, std::move(serverHost), port), clock_(clock), control_(clock), block_(kBlockSize) {}

// The thread must end here: ServeFile uses control_ and block_, which are already destroyed when
// the base class's destructor runs.
FtpClient::~FtpClient() { StopThread(); }

// Runs a second time for a file that completed or was given up, since ServeFile calls it after
// each attempt, so both calls must bear a connection already ended.
void FtpClient::EndConnection() {
  control_.CloseData();
  control_.Quit();
}

FtpClient::Attempt FtpClient::GiveUp(const std::string& reason) {
  EndConnection();
  FailFile(reason);
  return Attempt::kFileEnded;
}

void FtpClient::ServeFile() {
  // An FTP command ends at its line break, so a path holding one would reach the server as two
  // commands.
  if (!IsSafeProtocolArgument(Current().remotePath)) {
    LogPrintf("FTP path of %s refused: it holds a line break or a zero byte", QuoteForLog(Current().localPath).c_str());
    FailFile(GBK("网络出错"));
    return;
  }
  // Reset for each file, so the host hears of an answer once per file, however many attempts
  // follow.
  answered_ = false;
  std::string reason = GBK("无法连接！");
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    if (!KeepServing()) break;
    if (attempt > 1 && !clock_.SleepUntilWoken(kRetryPauseMs, *ServingFlag())) break;
    const Attempt end = TryOnce(reason);
    EndConnection();
    if (end == Attempt::kFileEnded) break;
    // Only a last attempt that fails while still serving fails the file; when serving stops, the
    // loop leaves it neither failed nor completed.
    if (attempt == kAttempts && KeepServing()) {
      LogPrintf("FTP %s:%u: %s failed %d times", QuoteForLog(ServerHost()).c_str(), Port(),
                QuoteForLog(Current().remotePath).c_str(), kAttempts);
      FailFile(reason);
    }
  }
  LogPrintf(GBK("结束FTP://%s的服务").c_str(), QuoteForLog(ServerHost()).c_str());
}

FtpClient::Attempt FtpClient::TryOnce(std::string& reason) {
  SetState(kStarted);
  int result = control_.Connect(ServerHost(), Port());
  lastResult_ = result;
  if (result <= 0) {
    reason = GBK("无法连接！");
    return Attempt::kRetry;
  }
  SetState(kConnected);
  result = control_.Login("anonymous", AnonymousFtpPassword());
  lastResult_ = result;
  if (result <= 0) {
    LogLine(GBK("登录失败"));
    reason = GBK("无法连接！");
    return Attempt::kRetry;
  }
  uint64_t size = 0;
  result = control_.Size(Current().remotePath, size);
  lastResult_ = result;
  if (result <= 0) {
    // Even a 550 is tried again; it only changes the text that the last attempt reports.
    reason = control_.LastCode() == 550 ? GBK("没有这个文件") : GBK("网络出错");
    return Attempt::kRetry;
  }
  std::string failure;
  // A writer that cannot be opened ends the file at once, as another connection would not help.
  if (!OpenWriter(size, failure)) return GiveUp(failure);
  if (!answered_) {
    answered_ = true;
    Host().SourceAnswered(Current().localPath);
  }
  const Attempt end = DownloadFile(reason);
  // Another attempt takes the writer anew.
  if (end == Attempt::kRetry) ReleaseWriter();
  return end;
}

FtpClient::Attempt FtpClient::DownloadFile(std::string& reason) {
  reason = GBK("网络出错");
  std::string reply;
  while (KeepServing()) {
    uint32_t first = 0;
    uint32_t last = 0;
    if (!Writer()->NextRange(first, last)) {
      LogPrintf(GBK("当前文件已经下载完 %s").c_str(), QuoteForLog(Current().localPath).c_str());
      EndConnection();
      CompleteFile();
      return Attempt::kFileEnded;
    }
    int result = control_.SetType(true);
    if (result < 1) {
      lastResult_ = result == NetSocket::kInterrupted ? result : kProtocolFailure;
      return Attempt::kRetry;
    }
    result = control_.Passive();
    if (result < 1) {
      if (result != NetSocket::kInterrupted) LogLine(GBK("无法连接数据端口"));
      lastResult_ = result == NetSocket::kInterrupted ? result : kProtocolFailure;
      return Attempt::kRetry;
    }
    // The offset with a leading "0": "00" for the first block.
    result = control_.SendCommand("REST", "0" + std::to_string(BlockOffset(first)), reply);
    lastResult_ = result;
    if (result == NetSocket::kInterrupted) return Attempt::kRetry;
    if (result < 1) return GiveUp(reason);
    // Dividing by 100 leaves the reply's class: 350 gives 3, the server waiting for the command
    // that follows. Without the offset the run would start at the wrong byte, so any other class
    // gives the file up.
    if (control_.LastCode() / 100 != 3) {
      LogLine(GBK("FTP:无法移动远程指针到指定位置"));
      return GiveUp(reason);
    }
    result = control_.SendCommand("RETR", Current().remotePath, reply);
    lastResult_ = result;
    if (result == NetSocket::kInterrupted) return Attempt::kRetry;
    if (result < 1) return GiveUp(reason);
    // Class 1, such as 150, announces data on the data connection; other replies are worth another
    // attempt.
    if (control_.LastCode() / 100 != 1) {
      LogPrintf(GBK("读取远程文件出错, 当前Host为:%s").c_str(), QuoteForLog(ServerHost()).c_str());
      if (control_.LastCode() == 550) reason = GBK("没有这个文件");
      lastResult_ = kProtocolFailure;
      return Attempt::kRetry;
    }
    int written = 0;
    const RunEnd run = ReadRun(first, last, written);
    // RETR carries no end position, so the server sends on to the end of the file; closing the
    // data connection stops it after the run. The closing reply must then be read, or the next
    // command would take it for its own.
    control_.CloseData();
    if (run == RunEnd::kWriteFailed) return GiveUp(Writer()->WriteFailure());
    if (run == RunEnd::kWoken) {
      lastResult_ = NetSocket::kInterrupted;
      return Attempt::kRetry;
    }
    // The transfer's closing reply; its code does not matter.
    result = control_.ReadReply(reply);
    if (result < 1) {
      if (result != NetSocket::kInterrupted) LogLine(GBK("ftp响应出错"));
      lastResult_ = result == NetSocket::kInterrupted ? result : kProtocolFailure;
      return Attempt::kRetry;
    }
    if (written == 0) {
      // A server that ends every transfer early would be asked for the same run for ever.
      LogPrintf("FTP run %u..%u of %s brought no block", first, last, QuoteForLog(Current().remotePath).c_str());
      lastResult_ = kProtocolFailure;
      return Attempt::kRetry;
    }
  }
  return Attempt::kRetry;
}

FtpClient::RunEnd FtpClient::ReadRun(uint32_t first, uint32_t last, int& blocksWritten) {
  // Widened before the arithmetic, as the byte count of a long run can exceed 32 bits.
  const uint64_t runBytes = (static_cast<uint64_t>(last) - first + 1) * kBlockSize;
  uint64_t done = 0;
  while (done < runBytes) {
    const int want = static_cast<int>(std::min<uint64_t>(kBlockSize, runBytes - done));
    // For a run from block 5 with two whole blocks done, this gives block 7.
    const uint32_t block = first + static_cast<uint32_t>(done / kBlockSize);
    const int got = control_.DataSocket().ReceiveAll(block_.data(), want);
    if (got == NetSocket::kInterrupted) return RunEnd::kWoken;
    if (got <= 0) break;
    // Short is right only for the file's last block; otherwise the block is dropped and a later
    // run fetches it again.
    if (static_cast<uint32_t>(got) != Writer()->ExpectedByteCount(block)) break;
    LogLine(GBK("FTP写入"));
    const BlockWriter::WriteResult result = Writer()->WriteBlock({block, static_cast<uint32_t>(got), block_.data()});
    if (result == BlockWriter::WriteResult::kFailed) return RunEnd::kWriteFailed;
    // A refused block ends the run without an error; blocks written before it still count.
    if (result == BlockWriter::WriteResult::kRefused) break;
    ++blocksWritten;
    // Holds again after each later block, so ClaimPreview must bear repeated calls.
    if (Current().preview && Writer()->HasBlock(3)) Writer()->ClaimPreview();
    done += static_cast<uint64_t>(got);
  }
  return RunEnd::kRead;
}
