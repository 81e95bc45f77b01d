#pragma once
// Uploads the downloads log (kind 0), the friends log (kind 1) and the NAT log (kind 2) to the log
// server of "NewLogSvr"/"NewLogSvrPort", one text at a time from its own thread, each on a fresh
// TCP connection. A confirmed friends log takes what it carried out of the friends change log.
// No password, card or ticket element ever leaves in an upload.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "service/foundation/downloads_log_sink.h"

// What the uploader needs of the rest of the service.
class LogUploaderLinks {
 public:
  virtual ~LogUploaderLinks() = default;
  // Settings ("NewLogSvr", "NewLogSvrPort").
  virtual std::string GetString(const std::string& key) = 0;
  virtual int32_t GetInt(const std::string& key) = 0;
  // The user's id as the log-in card holds it.
  virtual uint32_t MyUid() = 0;
  // The server confirmed a friends log: the change-log entries that upload (its "Log" text)
  // carried leave the log.
  virtual void ClearFriendsLog(const std::string& confirmedLog) = 0;
};

class LogUploader final : public DownloadsLogSink {
 public:
  static constexpr int kDownloads = 0;
  static constexpr int kFriends = 1;
  static constexpr int kNat = 2;
  static constexpr int kSendTimeoutMs = 10000;

  // Starts the upload thread.
  explicit LogUploader(LogUploaderLinks& links);
  // Stops.
  ~LogUploader() override;
  LogUploader(const LogUploader&) = delete;
  LogUploader& operator=(const LogUploader&) = delete;

  // Ends the thread (after the upload in progress) and drops what is queued.
  void Stop();

  // Appends an entry; an empty text is dropped.
  void Queue(const std::string& text, int kind);
  void QueueDownloadsLog(const std::string& text) override { Queue(text, kDownloads); }
  void QueueFriendsLog(const std::string& text) { Queue(text, kFriends); }
  void QueueNatLog(const std::string& text) { Queue(text, kNat); }

  bool UploadDownloadsLog(const std::string& text) { return Upload(BuildText(text, "DownloadsLog")); }
  bool UploadFriendsLog(const std::string& text) { return Upload(BuildText(text, "FriendsLog")); }
  bool UploadNatLog(const std::string& text) { return Upload(BuildText(text, "NatLog")); }

  // "Cmd", "UID" (at least six digits) and "Log".
  std::string BuildText(const std::string& text, const std::string& kindName);
  // False when "NewLogSvr" is empty; true when a send was attempted.
  bool Upload(const std::string& fullText);
  // 0 when every byte was sent, -1 when not connected or not all sent.
  int SendText(const std::string& host, uint16_t port, const std::string& fullText);

  size_t Pending();
  // Uploads finished (sent or not) since the start.
  uint64_t Done() const { return done_.load(); }

 private:
  void UploadThread();

  LogUploaderLinks& links_;
  std::mutex lock_;
  std::condition_variable queued_;  // an entry was queued, or the thread is to end
  std::deque<std::pair<int, std::string>> queue_;
  std::atomic<bool> running_{true};
  std::atomic<uint64_t> done_{0};
  std::thread thread_;
};

// The friends log confirmation: exactly these 18 bytes, optionally followed by one zero byte.
bool IsFriendsLogConfirmation(const std::string& answer);
// The text without any "Pwd", "Card", "Ticket" or "Password" element.
std::string RemoveSecretElements(std::string text);
