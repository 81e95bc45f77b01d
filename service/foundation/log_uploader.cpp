/*
 * Sends queued log texts to the log server from one background thread. Queue appends under the
 * lock and wakes the thread, which takes one entry at a time, wraps it in a tagged text without
 * the secret elements and sends it. A failed upload is not queued again. After a friends log the
 * thread also reads the server's answer, and only a confirmation lets the owner clear the uploaded
 * entries.
 */
#include "service/foundation/log_uploader.h"

#include <sys/socket.h>

#include <chrono>
#include <cstdio>

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/net/net_io.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "platform/thread_name.h"
#include "service/messages/net_address.h"

using namespace svcxml;

namespace {

const char kConfirmation[] = "FriendsLog upload!";

}  // namespace

bool IsFriendsLogConfirmation(const std::string& answer) {
  const std::string expected = kConfirmation;
  return answer == expected || answer == expected + std::string(1, '\0');
}

std::string RemoveSecretElements(std::string text) {
  for (const char* tag : {"Pwd", "Card", "Ticket", "Password"}) {
    // Repeated until nothing is removed, since a tag may occur more than once.
    while (XmlRemoveElement(text, tag)) {
    }
  }
  return text;
}

LogUploader::LogUploader(LogUploaderLinks& links) : links_(links) {
  try {
    thread_ = std::thread([this] { UploadThread(); });
  } catch (const std::system_error&) {
    // The object still exists without its thread: Queue keeps storing entries, but none is sent,
    // and Stop finds nothing to join.
    running_.store(false);
  }
}

LogUploader::~LogUploader() { Stop(); }

void LogUploader::Stop() {
  {
    // Changing the flag under the lock keeps the thread from testing its wait condition just
    // before the change and then sleeping through the notification.
    std::lock_guard<std::mutex> guard(lock_);
    running_.store(false);
  }
  queued_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void LogUploader::Queue(const std::string& text, int kind) {
  if (text.empty()) return;
  {
    std::lock_guard<std::mutex> guard(lock_);
    queue_.emplace_back(kind, text);
  }
  queued_.notify_one();
}

size_t LogUploader::Pending() {
  std::lock_guard<std::mutex> guard(lock_);
  return queue_.size();
}

void LogUploader::UploadThread() {
  platform::NameThisThread("log-upload");
  while (running_.load()) {
    std::pair<int, std::string> entry;
    {
      std::unique_lock<std::mutex> guard(lock_);
      queued_.wait(guard, [this] { return !running_.load() || !queue_.empty(); });
      // After a stop the loop condition ends the thread, and entries still queued stay unsent.
      if (!running_.load() || queue_.empty()) continue;
      entry = std::move(queue_.front());
      queue_.pop_front();
    }
    // The lock is released by now, so a slow upload does not hold up callers of Queue.
    switch (entry.first) {
      case kDownloads:
        UploadDownloadsLog(entry.second);
        break;
      case kFriends:
        UploadFriendsLog(entry.second);
        break;
      case kNat:
        UploadNatLog(entry.second);
        break;
      default:
        break;
    }
    done_.fetch_add(1);
  }
}

std::string LogUploader::BuildText(const std::string& text, const std::string& kindName) {
  return XmlMakeElement("Cmd", kindName) + XmlMakeElement("UID", UIntToPaddedString(links_.MyUid())) +
         XmlMakeElement("Log", RemoveSecretElements(text));
}

bool LogUploader::Upload(const std::string& fullText) {
  const std::string host = links_.GetString("NewLogSvr");
  if (host.empty()) {
    LogPrintf("%s", GBK("缺少NewLogSvr的配置!").c_str());
    return false;
  }
  SendText(host, static_cast<uint16_t>(links_.GetInt("NewLogSvrPort")), fullText);
  return true;
}

int LogUploader::SendText(const std::string& host, uint16_t port, const std::string& fullText) {
  NetAddress address;
  if (host.empty() || port == 0 || !ResolveNetAddress(address, host.c_str(), port)) return -1;
  net::UniqueFd fd = net::OpenSocket(SOCK_STREAM, false);
  if (!fd.IsValid()) return -1;
  LogFormat("%d\n", fd.Get());
  // One deadline of 10 seconds covers connecting, sending and the wait for the answer together.
  const net::Deadline deadline = net::Deadline::RealTime(kSendTimeoutMs);
  if (!net::ConnectWithDeadline(fd.Get(), address.ToSockaddr(), deadline)) return -1;
  // Every byte goes, however many sends that takes.
  if (!net::SendAll(fd.Get(), fullText.data(), fullText.size(), deadline)) {
    LogLine("send to logsvr error!");
    return -1;
  }
  if (XmlGetValue(fullText, "Cmd") == "FriendsLog") {
    std::string answer;
    char buffer[256];
    const ssize_t n = net::ReceiveWithDeadline(fd.Get(), buffer, sizeof buffer, deadline);
    if (n > 0) answer.assign(buffer, static_cast<size_t>(n));
    if (IsFriendsLogConfirmation(answer)) {
      LogFormat("\n");
      LogLine(kConfirmation);
      // The entries are read back from the text that was sent, so changes logged in the meantime
      // are not reported as confirmed.
      links_.ClearFriendsLog(XmlGetValue(fullText, "Log"));
    }
  }
  // A missing or different confirmation still gives 0, because the bytes were sent;
  // ClearFriendsLog is just not called.
  return 0;
}
