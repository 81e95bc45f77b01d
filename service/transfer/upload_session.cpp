/*
 * Serves shared files to one downloader, from its identification to the final accounting. Frames
 * arrive through OnEvent and HandleFrame; a file request opens the reader, block requests send
 * from it, and FinishFile settles the file's bytes into the usage log, the counters and the
 * points. Closing takes two steps: RequestClose only marks the state, and StartClose later starts
 * the thread that stops the link and settles what is left. fileLock_ keeps frame handling and that
 * settling apart, while atomics let status readers look in without waiting for a block run.
 */
#include "service/transfer/upload_session.h"

#include <algorithm>
#include <system_error>

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/log_quote.h"
#include "common/text_numbers.h"
#include "platform/thread_name.h"
#include "service/foundation/config_store.h"
#include "service/transfer/file_quick_digest.h"
#include "service/transfer/serve_record.h"
#include "service/transfer/share_manager.h"
#include "service/transfer/transfer_frame.h"

namespace {

constexpr uint64_t kMegabyte = 1024 * 1024;

// Caps at the 32-bit maximum, so a huge total does not wrap round to a small one.
uint32_t Saturated(uint64_t value) { return static_cast<uint32_t>(std::min<uint64_t>(value, UINT32_MAX)); }

}  // namespace

UploadSession::UploadSession(const UploadLinks& links, UploadAdmissions& admissions, ServeReport& report,
                             const UploadAllowance& allowance)
    : FramedConnection(links.clock),
      links_(links),
      admissions_(admissions),
      report_(report),
      fileAllowance_(allowance.fileLimit),
      sizeAllowance_(allowance.downloadMaxSize),
      started_(links.clock.WallSeconds()),
      reader_(links.clock) {
  SetSendLimit(allowance.limitBps);
}

UploadSession::~UploadSession() {
  // CloseThread still uses the members and the link, so it must end before either goes.
  if (closeThread_.joinable()) closeThread_.join();
  // The connection's threads call OnEvent, which uses this class's members: they end first.
  Stop();
}

bool UploadSession::BlockSender::SendBlockFrame(const char* head, int fd, uint64_t offset, uint32_t count,
                                                uint32_t zeroTail, bool last) {
  // Checked for every block, so a RequestClose from another thread ends a long run at the next
  // block.
  if (session_.IsClosing() || !session_.IsLinkUp()) return false;
  if (!session_.SendFileFrameLimited(head, kBlockFrameHeadSize, fd, offset, count, zeroTail, !last)) return false;
  // Counts file bytes only, and only after a successful send; the frame head and zeroTail are left
  // out of usage and points.
  session_.fileBytes_.fetch_add(count);
  return true;
}

int UploadSession::OnEvent(int code) {
  switch (code) {
    case kError: {
      // Closing first ends a block run the reader thread may be in, which holds fileLock_.
      RequestClose();
      std::lock_guard<std::mutex> guard(fileLock_);
      FinishFile();
      break;
    }
    case kConnectFailed:
      RequestClose();
      break;
    case kFrameQueued: {
      std::unique_ptr<char[]> frame;
      for (uint32_t length = PopMessage(frame); length > 0; length = PopMessage(frame)) {
        HandleFrame(frame.get(), length);
        frame.reset();
      }
      break;
    }
    default:
      break;
  }
  return 0;
}

void UploadSession::QueueFrame(TransferFrameType type) {
  OutFrame frame = MakeBareFrame(type);
  QueueSendLimited(std::move(frame.data), frame.length);
}

void UploadSession::HandleFrame(const char* data, uint32_t length) {
  TransferFrameView view;
  if (!ParseTransferFrame(data, length, view)) {
    LogCountedPrintf("upload: dropped a malformed frame of %u bytes", length);
    return;
  }
  // Handled before fileLock_ is taken, since the admission check goes into the file server, which
  // takes its own lock.
  if (view.type == kFrameClientInfo) {
    LogCountedPrintf("CLIENT_INFO=%u", length);
    uint32_t code = 0, uid = 0;
    // The body must be exactly 8 bytes, for the code and the user id; any other length is dropped
    // without an answer.
    if (length == kFrameHeadSize + 8 && ReadClientInfoBody(view, code, uid)) CheckClient(code, uid);
    return;
  }
  std::lock_guard<std::mutex> guard(fileLock_);
  switch (view.type) {
    case kFrameClose:
      FinishFile();
      RequestClose();
      return;
    case kFrameStop:
      FinishFile();
      return;
    case kFrameAskValue: {
      OutFrame value = MakeValueFrame(0);
      QueueSendLimited(std::move(value.data), value.length);
      return;
    }
    case kFrameRequestFile:
    case kFrameRequestBlocks:
      break;
    default:
      return;
  }
  // Nothing is served to a peer the queue did not admit.
  if (!admitted_.load()) {
    LogCountedPrintf("upload: request before admission from %u refused", peerUid_.load());
    QueueFrame(kFrameRefuse);
    RequestClose();
    return;
  }
  if (view.type == kFrameRequestFile) {
    std::string path;
    if (ReadRequestFileBody(view, path)) OnRequestFile(path);
  } else {
    uint32_t first = 0, last = 0;
    if (ReadRequestBlocksBody(view, first, last)) OnRequestBlocks(first, last);
  }
}

void UploadSession::CheckClient(uint32_t code, uint32_t uid) {
  peerUid_.store(uid);
  // On success admitted_ is not set here: the file server does that through MarkAdmitted.
  const bool admitted = admissions_.AdmitSession(*this, uid, code);
  QueueFrame(admitted ? kFrameAccept : kFrameRefuse);
  if (!admitted) {
    LogCountedPrintf("upload: CLIENT_INFO of %u refused", uid);
    admitted_.store(false);
    RequestClose();
  }
}

void UploadSession::MarkAdmitted(uint32_t uid) {
  peerUid_.store(uid);
  admitted_.store(true);
}

bool UploadSession::StartAdmitted() {
  // Not under the send limit: this runs on the file server's waiter, which no limit may hold up
  // (the frame's bytes still count in the send window).
  OutFrame accept = MakeBareFrame(kFrameAccept);
  // Queued before the threads start, so ACCEPT goes ahead of any answer they produce.
  QueueSend(std::move(accept.data), accept.length);
  return StartThreads();
}

void UploadSession::OnRequestFile(const std::string& path) {
  // A new file without STOP ends the last one as STOP would have.
  FinishFile();
  // Opening and finishing each add one to files_. With a limit of 4, two files bring it to 4 and
  // the third request is refused.
  if (files_ >= fileAllowance_) {
    // The byte allowance counts finished files only, so a file begun just below it may run past
    // it.
    SendError(kErrorTooManyFiles, TooManyFilesText());
  } else if (kilobytes_.load() >= static_cast<uint64_t>(sizeAllowance_) * 1024) {
    SendError(kErrorTooManyBytes, TooManyBytesText());
  } else if (!OpenFile(path)) {
    FinishFile();
    SendError(kErrorFile, NoSuchFileText());
  }
}

void UploadSession::OnRequestBlocks(uint32_t first, uint32_t last) {
  {
    // Test and store share one hold of the lock; otherwise a RequestClose between them would be
    // overwritten by kTransferring.
    CriticalSectionGuard guard(stateLock_);
    // A closing session stays closing: its downloader keeps no slot by asking for more.
    if (IsClosing()) return;
    state_.store(State::kTransferring);
  }
  // The blocks go out during this call with fileLock_ held, so a thread that wants to finish the
  // file waits until the run ends.
  if (!reader_.ReadRange(first, last)) {
    FinishFile();
    SendError(kErrorFile, ReadFileErrorText());
  }
}

bool UploadSession::OpenFile(const std::string& path) {
  // FinishFile must have run before this, or the previous file's usage line would carry the new
  // path.
  requestedPath_ = path;
  const std::string local = links_.shares.ResolvePath(path);
  if (local.empty() || !reader_.Open(local, blockSender_)) {
    LogCountedPrintf("upload: %u asked for %s, which is not a shared file", peerUid_.load(),
                     QuoteCutForLog(path).c_str());
    return false;
  }
  fileBytes_.store(0);
  SetFileName(local);
  report_.Append(ServeReportPath(),
                 MakeServeRecord(peerUid_.load(), links_.clock.WallSeconds(), Socket().PeerAddress(), path));
  uint32_t high = 0;
  const uint32_t low = reader_.GetFileSize(high);
  OutFrame size = MakeFileSizeFrame(low, high);
  QueueSendLimited(std::move(size.data), size.length);
  ++files_;
  return true;
}

void UploadSession::FinishFile() {
  // STOP, a new request, a link error and the close thread may all end the same file; the calls
  // that find none open do nothing.
  if (!reader_.IsOpen() || reader_.Path().empty()) return;
  const uint64_t sent = fileBytes_.load();
  const uint32_t uid = peerUid_.load();
  uint32_t high = 0;
  const uint32_t sizeLow = reader_.GetFileSize(high);
  // Built before the reader closes, because the path, the opening time and the size come from it.
  usageLog_ += MakeUsageLine(uid, reader_.OpenedTime(), links_.clock.WallSeconds(), sent, sizeLow, requestedPath_,
                             FileQuickDigest(reader_.Path()), Socket().PeerAddress());
  ++files_;
  // The file's bytes leave the running count before they join the finished ones: a status read
  // meanwhile may miss them for a moment, never count them twice.
  fileBytes_.store(0);
  // Whole kilobytes per file: 1500 bytes add 1 and the remainder is dropped.
  kilobytes_.store(Saturated(kilobytes_.load() + sent / 1024));
  // Points for the bytes sent: whole megabytes, the rest carried to the session's next file.
  if (!IsOwnUser(uid)) {
    // Example: 1.5 MB gives 1 point and carries 0.5; a next file of 0.7 MB makes 1.2, which gives
    // 1 more and carries 0.2.
    uncredited_ += sent;
    const uint64_t megabytes = uncredited_ / kMegabyte;
    uncredited_ %= kMegabyte;
    if (megabytes > 0) {
      const int32_t change = static_cast<int32_t>(std::min<uint64_t>(megabytes, INT32_MAX));
      links_.points.QueueChgAccount(change, UIntToString(uid) + GBK("下载") + IntToString(change) + "MB");
    }
  }
  reader_.Close();
  fileBytes_.store(0);
}

// The link stays up after this; StartClose does the work. The heartbeat goes out with stateLock_
// released.
void UploadSession::RequestClose() {
  {
    CriticalSectionGuard guard(stateLock_);
    if (IsClosing()) return;
    state_.store(State::kCloseRequested);
  }
  if (links_.node.KeepsMappingByHeartbeat()) links_.node.SendHeartbeat();
}

bool UploadSession::StartClose() {
  CriticalSectionGuard guard(stateLock_);
  if (state_.load() != State::kCloseRequested) return false;
  // Set before the thread exists and under the lock CloseThread needs for its last step, so
  // kClosed cannot be overwritten. If no thread starts, the state returns to 5 and the close can
  // be tried again.
  state_.store(State::kClosing);
  try {
    closeThread_ = std::thread(&UploadSession::CloseThread, this);
  } catch (const std::system_error&) {
    state_.store(State::kCloseRequested);
    return false;
  }
  return true;
}

void UploadSession::CloseThread() {
  platform::NameThisThread("upload-close");
  // The link stops first, so no new frame can open a file after the last one is settled.
  Stop();
  links_.node.SendHeartbeat();
  {
    std::lock_guard<std::mutex> guard(fileLock_);
    FinishFile();
    reader_.Close();
  }
  // Follows FinishFile, so the log includes the last file, and runs outside fileLock_, which
  // ReportUsage takes itself and which is not recursive.
  ReportUsage();
  CriticalSectionGuard guard(stateLock_);
  // Must come last: in this state the file server may delete the session, and the destructor then
  // waits for this thread.
  state_.store(State::kClosed);
}

void UploadSession::ReportUsage() {
  const uint32_t uid = peerUid_.load();
  // Nothing is reported for the node's own user or when no finished file reached a whole kilobyte.
  if (IsOwnUser(uid) || kilobytes_.load() == 0) return;
  if (links_.config.GetString("DownloadsLog") != "y") return;
  std::string log;
  {
    std::lock_guard<std::mutex> guard(fileLock_);
    log = usageLog_;
  }
  links_.downloadsLog.QueueDownloadsLog(log);
}

void UploadSession::Disconnect() {
  // Not under the send limit: the operator's command never waits for the peer's rate.
  OutFrame error = MakeErrorFrame(kErrorFile, ServerClosedText());
  QueueSend(std::move(error.data), error.length);
  RequestClose();
}

void UploadSession::SendError(uint32_t code, const std::string& text) {
  OutFrame error = MakeErrorFrame(code, text);
  QueueSendLimited(std::move(error.data), error.length);
  RequestClose();
}

bool UploadSession::IsOwnUser(uint32_t uid) { return static_cast<uint32_t>(links_.config.GetInt("UID")) == uid; }

void UploadSession::SetFileName(const std::string& path) {
  std::lock_guard<std::mutex> guard(statusLock_);
  fileName_ = path;
}

uint32_t UploadSession::GetSpeed() {
  const uint32_t rate = SendRate();
  if (rate != 0) return rate;
  const int64_t seconds = static_cast<int64_t>(links_.clock.WallSeconds()) - static_cast<int64_t>(SendWindowStart());
  const uint64_t bytes = SendBytes();
  // 3000 bytes in 2 seconds give 1500. Below one second, or after the clock was set back, the byte
  // count itself stands in, which also avoids dividing by zero.
  return Saturated(seconds >= 1 ? bytes / static_cast<uint64_t>(seconds) : bytes);
}

UploadStatusItem UploadSession::GetStatus() {
  UploadStatusItem item;
  item.userId = peerUid_.load();
  // Read once, so the address text and the speed below describe the same state.
  const State state = state_.load();
  if (state == State::kTransferring) {
    const std::string text = NetAddress::ToDottedText(Socket().PeerAddress());
    // Cuts the port off; without a colon the whole text stays.
    item.address = text.substr(0, text.find(':'));
  } else if (state >= State::kCloseRequested) {
    item.address = GBK("连接断开中.");
  } else {
    // Also shown for an admitted peer that has not asked for blocks yet.
    item.address = GBK("等待连接");
  }
  {
    std::lock_guard<std::mutex> guard(statusLock_);
    item.fileName = fileName_;
  }
  const int64_t connected = static_cast<int64_t>(links_.clock.WallSeconds()) - static_cast<int64_t>(started_);
  // A clock set back would give a negative time, which the cast would turn into a huge one.
  item.connectSeconds = static_cast<uint32_t>(std::max<int64_t>(connected, 0));
  item.startTime = static_cast<uint32_t>(started_);
  item.speed = state == State::kTransferring ? static_cast<float>(GetSpeed()) : 0.0f;
  item.sizeKB = Saturated(kilobytes_.load() + fileBytes_.load() / 1024);
  return item;
}
