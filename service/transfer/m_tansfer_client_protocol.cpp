// The download protocol of a peer source on its link: the link's events, the frames from the
// peer's file server, and the steps of one file.

#include <algorithm>

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/log_quote.h"
#include "service/messages/net_address.h"
#include "service/transfer/block_writer.h"
#include "service/transfer/m_tansfer_client.h"

bool MTansferClient::IsCurrentLink(const TransferLink& link) {
  std::lock_guard<std::mutex> guard(lock_);
  return link_.get() == &link;
}

void MTansferClient::OnLinkEvent(TransferLink& link, int code) {
  if (!IsCurrentLink(link)) return;  // a link given up by a requeue or a close
  switch (code) {
    case FramedConnection::kConnected:
    case FramedConnection::kAccepted: {
      if (code == FramedConnection::kConnected) LogPrintf("client connect succeess: %u", uid_);
      if (code == FramedConnection::kAccepted) LimitLowPointsReceiving(link);
      bool behindNat = false;
      {
        std::lock_guard<std::mutex> guard(lock_);
        if (state_ != kConnecting) return;
        state_ = kConnected;
        linkUp_ = true;
        connectMs_ = static_cast<uint32_t>(links_.clock.NowMs());
        behindNat = contact_.behindNat;
      }
      SendClientInfo();
      // A link the peer opened towards this node always came through a gateway.
      NatLogConnected(behindNat || code == FramedConnection::kAccepted);
      return;
    }
    case FramedConnection::kConnectFailed:
      LogPrintf("client connect fail :%u", uid_);
      Fail(GBK("网络出错"));
      return;
    case FramedConnection::kFrameQueued: {
      std::unique_ptr<char[]> buffer;
      while (IsCurrentLink(link)) {
        const uint32_t length = link.PopMessage(buffer);
        if (length == 0) return;
        TransferFrameView frame;
        BlockRecord record;
        if (!ParseTransferFrame(buffer.get(), length, frame)) {
          LogCountedPrintf("Transfer frame of %u bytes from %u refused", length, uid_);
        } else if (frame.type == kFrameBlock) {
          if (ReadBlockBody(frame, record)) OnBlockFrame(link, record, buffer);
        } else {
          OnFrame(frame);
        }
        if (buffer) link.Recycle(std::move(buffer));
      }
      return;
    }
    case FramedConnection::kError: {
      {
        std::lock_guard<std::mutex> guard(lock_);
        // The link's reader starts before its "connected" event is handed over, so a peer that
        // closes at once may be reported first: an error of the current link counts while it is
        // still connecting too (the late "connected" event then finds the source closing).
        if ((state_ != kConnected && state_ != kConnecting) || errorReported_) return;
        errorReported_ = true;
      }
      LogPrintf(GBK("网络错误 : %u").c_str(), uid_);
      Fail(GBK("网络出错"));
      return;
    }
    default:
      return;
  }
}

void MTansferClient::LimitLowPointsReceiving(TransferLink& link) {
  const OwnIdentity me = links_.peers.Identity();
  if (me.uid != 0 && me.points < kLowPoints) link.SetReceiveLimit(kLowPointsReceiveLimit);
}

void MTansferClient::OnFrame(const TransferFrameView& frame) {
  switch (frame.type) {
    case kFrameAccept: {
      std::lock_guard<std::mutex> guard(lock_);
      admitted_ = true;
    }
      NextFile();
      return;
    case kFrameRefuse:
      LogPrintf(GBK("验证没有通过:%u").c_str(), uid_);
      Fail(GBK("网络出错"));
      return;
    case kFrameError: {
      uint32_t code = 0;
      std::string text;
      if (ReadErrorBody(frame, code, text)) OnErrorFrame(code, text);
      return;
    }
    case kFrameFileSize: {
      uint32_t low = 0;
      uint32_t high = 0;
      if (ReadFileSizeBody(frame, low, high)) OnFileSizeFrame(low, high);
      return;
    }
    default:
      return;  // VALUE and anything unknown
  }
}

void MTansferClient::SendClientInfo() {
  const uint32_t configured = static_cast<uint32_t>(links_.config.GetInt("UID"));
  std::lock_guard<std::mutex> guard(lock_);
  // The uploader admits the link only with the code its queue gave this user.
  SendFrame(MakeClientInfoFrame(validCode_, configured));
}

void MTansferClient::SendClose() {
  std::lock_guard<std::mutex> guard(lock_);
  if (closeSent_) return;
  closeSent_ = true;
  SendFrame(MakeCloseFrame());
}

bool MTansferClient::RequestFile() {
  std::lock_guard<std::mutex> guard(lock_);
  if (state_ >= kCloseRequested) return false;
  if (fileActive_) return true;
  if (requests_.empty()) {
    // Nothing is left: the source closes, and refuses requests from now on (under the lock
    // AddRequest takes), so that a task of the peer that comes meanwhile gets a new source
    // instead of being dropped by the close.
    state_ = kCloseRequested;
    LogPrintf("RequestFile:The task list is empty: %u", uid_);
    return false;
  }
  errorReported_ = false;
  LogPrintf("RequestFile:Begin to Request File from %u", uid_);
  writerHeld_ = false;
  bytes_ = 0;
  fileActive_ = true;
  current_ = requests_.front();
  pendingFiles_.push_back(++fileSerial_);
  SendFrame(MakeRequestFileFrame(current_.remotePath));
  return true;
}

void MTansferClient::NextFile() {
  if (RequestFile()) return;
  LogPrintf(GBK("该站点的所有文件已经下载完:%u").c_str(), uid_);
  SendClose();
  Close();
}

bool MTansferClient::RequestBlocks() {
  switch (AskNextRun()) {
    case NextRun::kAsked:
      return true;
    case NextRun::kNoFile:
      return false;
    case NextRun::kNoneMissing:
      break;
  }
  ReleaseFile();
  return false;
}

MTansferClient::NextRun MTansferClient::AskNextRun() {
  std::shared_ptr<TransferLink> link;
  OutFrame request;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (!fileActive_ || writer_ == nullptr) return NextRun::kNoFile;
    runReceived_ = 0;
    uint32_t first = 0;
    uint32_t last = 0;
    if (!writer_->NextRange(first, last)) return NextRun::kNoneMissing;
    runFirst_ = first;
    runLast_ = last;
    LogPrintf("Request Blocks from %u to %u %u", first, last, uid_);
    link = link_;
    request = MakeRequestBlocksFrame(first, last);
  }
  // Sent on this thread (the link's reader, as a rule) while the link sends nothing else: the
  // uploader hears of the next run without waiting for the writer to be woken.
  if (link) link->SendNowOrQueue(std::move(request.data), request.length);
  return NextRun::kAsked;
}

void MTansferClient::FileDone(const std::string& localPath) {
  links_.host.TaskDone(localPath);
  NextFile();
}

void MTansferClient::OnErrorFrame(uint32_t code, const std::string& text) {
  bool current = false;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // An error answers the oldest REQUEST_FILE still open, or the blocks of the current file; one
    // that belongs to a file given up already fails nothing.
    current = fileActive_ && (pendingFiles_.empty() || pendingFiles_.front() == fileSerial_);
    if (!pendingFiles_.empty()) pendingFiles_.pop_front();
  }
  LogCountedPrintf("Error %u from %u: %s", code, uid_, QuoteCutForLog(text).c_str());
  if (code != kErrorTooManyFiles && code != kErrorTooManyBytes && current) FailCurrentFile(text);
  bool remain = false;
  {
    std::lock_guard<std::mutex> guard(lock_);
    remain = !requests_.empty() && state_ < kCloseRequested;
    if (!remain && state_ < kCloseRequested) state_ = kCloseRequested;  // as in RequestFile
  }
  // The uploader ends the session after an error: the source asks its queue again, or closes.
  if (remain) {
    links_.host.Requeue(*this);
  } else {
    Close();
  }
}

void MTansferClient::OnFileSizeFrame(uint32_t sizeLow, uint32_t sizeHigh) {
  TransferRequest request;
  uint64_t serial = 0;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (pendingFiles_.empty()) return;  // nothing was asked
    serial = pendingFiles_.front();
    pendingFiles_.pop_front();
    if (!fileActive_ || serial != fileSerial_) return;  // the answer for a file given up
    request = current_;
  }
  LogPrintf("DownloadClient: File size is returned");
  LogPrintf("Receive File size %u from %u", sizeLow, uid_);
  std::string failure;
  BlockWriter* writer = links_.host.OpenWriter(request.localPath, sizeLow, sizeHigh, failure);
  bool stale = false;
  {
    std::lock_guard<std::mutex> guard(lock_);
    stale = !fileActive_ || serial != fileSerial_;
    if (!stale && writer != nullptr) {
      writer_ = writer;
      writerHeld_ = true;
    }
  }
  if (stale) {
    if (writer != nullptr) links_.host.ReleaseWriter(request.localPath);
    return;
  }
  if (writer == nullptr) {
    LogLine("DownloadClient: Failed to create local file.");
    FailCurrentFile(failure);
    NextFile();
    return;
  }
  if (!RequestBlocks()) {
    LogLine(GBK("当前文件已经下载完毕 :") + QuoteForLog(request.localPath));
    FileDone(request.localPath);
  }
}

void MTansferClient::OnBlockFrame(TransferLink& link, const BlockRecord& record, std::unique_ptr<char[]>& frame) {
  std::vector<HeldBlock> run;
  std::vector<BlockWriter::WriteResult> results;
  std::string failure;
  NextRun next = NextRun::kNoFile;
  bool whole = false;
  bool preview = false;
  std::string previewPath;
  std::string localPath;
  {
    // The writer stays this file's while the write lock is held: nothing lets it go meanwhile.
    std::lock_guard<std::mutex> writing(writeLock_);
    BlockWriter* writer = nullptr;
    {
      std::lock_guard<std::mutex> guard(lock_);
      if (!fileActive_ || !writerHeld_ || writer_ == nullptr) return;
      writer = writer_;
      localPath = current_.localPath;
      // A short block counts only as the file's last block with exactly the bytes left.
      const uint64_t size = writer->FileSize64();
      const bool fits =
          record.count % kBlockSize == 0 || (record.number == size / kBlockSize && record.count == size % kBlockSize);
      if (fits && record.number >= runFirst_ && record.number <= runLast_) {
        held_.push_back(HeldBlock{record, std::move(frame)});
        ++runReceived_;
      }
      whole = runReceived_ >= runLast_ - runFirst_ + 1;
    }
    // Blocks wait while more of the run is arriving, and go to the disk together: when the run is
    // whole (the next run is then asked for as soon as they are claimed, so the peer sends while
    // they are written), or when the link has nothing more for now.
    if (held_.empty() || (!whole && link.PendingBytes() > 0)) return;
    run.swap(held_);
    std::vector<BlockRecord> records;
    records.reserve(run.size());
    for (const HeldBlock& block : run) records.push_back(block.record);
    results = writer->WriteBlocks(records, [&] {
      if (whole) next = AskNextRun();
    });
    if (std::find(results.begin(), results.end(), BlockWriter::WriteResult::kFailed) != results.end()) {
      failure = writer->WriteFailure();
    }
    std::lock_guard<std::mutex> guard(lock_);
    for (size_t i = 0; i < run.size(); ++i) {
      if (results[i] == BlockWriter::WriteResult::kWritten || results[i] == BlockWriter::WriteResult::kAlreadyWritten) {
        bytes_ += run[i].record.count;
      }
    }
    preview = fileActive_ && writerHeld_ && current_.preview && writer->HasBlock(3) && writer->ClaimPreview();
    if (preview) previewPath = writer->DataPath();
  }
  for (HeldBlock& block : run) link.Recycle(std::move(block.frame));
  if (!failure.empty()) {
    FailCurrentFile(failure);
    NextFile();
    return;
  }
  if (preview) links_.preview.Play(previewPath);
  // Once the run is written the writer looks again: a resumed download may fetch blocks it took
  // over from disk once more (see BlockWriter::NextRange).
  if (next == NextRun::kNoneMissing) next = AskNextRun();
  if (next == NextRun::kNoneMissing) {
    ReleaseFile();
    LogPrintf(GBK("当前文件已经下载完 %s").c_str(), QuoteForLog(localPath).c_str());
    FileDone(localPath);
  }
}

void MTansferClient::WriteHeldLocked() {
  if (held_.empty()) return;
  std::vector<HeldBlock> run;
  run.swap(held_);
  // The writer is let go only under the write lock, which the caller holds.
  if (writer_ == nullptr || !writerHeld_) return;
  std::vector<BlockRecord> records;
  for (const HeldBlock& block : run) records.push_back(block.record);
  const std::vector<BlockWriter::WriteResult> results = writer_->WriteBlocks(records);
  std::lock_guard<std::mutex> guard(lock_);
  for (size_t i = 0; i < run.size(); ++i) {
    if (results[i] != BlockWriter::WriteResult::kFailed && results[i] != BlockWriter::WriteResult::kRefused) {
      bytes_ += run[i].record.count;
    }
  }
}
