#pragma once
// Uploads the downloads log (kind 0), the friends log (kind 1) and the NAT log (kind 2) to the log
// server of "NewLogSvr"/"NewLogSvrPort", one text at a time from its own thread, each on a fresh
// TCP connection. A confirmed friends log clears the friends change log. No password, card or
// ticket element ever leaves in an upload.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// What the uploader needs of the rest of the service; the defaults use the program-wide managers.
struct LogUploaderLinks {
  std::function<std::string(const std::string& key)> getString;
  std::function<int32_t(const std::string& key)> getInt;
  std::function<uint32_t()> myUid;
  std::function<void()> clearFriendsLog;
};
LogUploaderLinks DefaultLogUploaderLinks();

class LogUploader {
 public:
  static constexpr int kDownloads = 0;
  static constexpr int kFriends = 1;
  static constexpr int kNat = 2;
  static constexpr int kSendTimeoutMs = 10000;

  // Starts the upload thread.
  LogUploader();
  explicit LogUploader(LogUploaderLinks links);
  // Ends the thread (after the upload in progress) and drops what is queued.
  virtual ~LogUploader();
  LogUploader(const LogUploader&) = delete;
  LogUploader& operator=(const LogUploader&) = delete;

  // Replaces the instance in the class slot with a new one (null when memory ran out).
  static void CreateInstance();
  static LogUploader* GetInstance();

  // Appends an entry; an empty text is dropped.
  void Queue(const std::string& text, int kind);
  void QueueDownloadsLog(const std::string& text) { Queue(text, kDownloads); }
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

  LogUploaderLinks links_;
  std::mutex lock_;
  std::deque<std::pair<int, std::string>> queue_;
  std::atomic<bool> running_{true};
  std::atomic<uint64_t> done_{0};
  std::thread thread_;
};

// The friends log confirmation: exactly these 18 bytes, optionally followed by one zero byte.
bool IsFriendsLogConfirmation(const std::string& answer);
// Empties the friends change log of the user, "Doc/<uid>-ud-Friends.txt", when it exists.
void ClearFriendsLogFile(uint32_t uid);
// The text without any "Pwd", "Card", "Ticket" or "Password" element.
std::string RemoveSecretElements(std::string text);

// The instance every part of the service uses; set by start-up.
extern LogUploader* g_logUploader;
