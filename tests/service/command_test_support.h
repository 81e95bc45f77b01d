#pragma once
// Shared by the command-server tests: a reply that records answers, recording stand-ins for the
// parts the command handlers steer, and a scripted client of the command link on loopback.

#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/admin_cookie.h"
#include "common/net/local_peer.h"
#include "common/net/net_io.h"
#include "service/command/command_frames.h"
#include "service/command/command_links.h"
#include "service/command/command_table.h"
#include "tests/support/free_port.h"
#include "tests/support/wait_until.h"

namespace commandtest {

class RecordingReply final : public CommandReply {
 public:
  void Send(const std::string& answer) override { answers.push_back(answer); }
  std::vector<std::string> answers;
};

// The answers a command gets from the table (none when it was dropped or is not answered).
inline std::vector<std::string> Answers(const CommandTable& table, const std::string& command) {
  RecordingReply reply;
  table.Dispatch(command, reply);
  return reply.answers;
}

// Records every call as one line.
class CallLog {
 public:
  void Add(const std::string& line) {
    std::lock_guard<std::mutex> guard(lock_);
    calls_.push_back(line);
  }
  std::vector<std::string> Calls() {
    std::lock_guard<std::mutex> guard(lock_);
    return calls_;
  }
  void Clear() {
    std::lock_guard<std::mutex> guard(lock_);
    calls_.clear();
  }

 private:
  std::mutex lock_;
  std::vector<std::string> calls_;
};

class RecordingLimits final : public FileServerLimits, public CallLog {
 public:
  void SetMaxConnection(uint32_t n) override { Add("MaxConnection " + std::to_string(n)); }
  void SetDownloadMaxSize(uint32_t n) override { Add("DownloadMaxSize " + std::to_string(n)); }
  void SetFileLimit(uint32_t n) override { Add("FileLimit " + std::to_string(n)); }
};

class RecordingUploads final : public UploadSessionControl, public UploadQueueControl, public CallLog {
 public:
  std::vector<UploadStatusItem> ListSessions() override { return sessions; }
  std::vector<UploadStatusItem> ListEntries() override { return queue; }
  void MoveToFront(uint32_t uid) override { Add("front " + std::to_string(uid)); }
  void MoveToBack(uint32_t uid) override { Add("back " + std::to_string(uid)); }
  void Kick(uint32_t uid) override { Add("kick " + std::to_string(uid)); }
  bool DisconnectUser(uint32_t uid) override {
    Add("disconnect " + std::to_string(uid));
    return true;
  }
  void DenyUser(uint32_t uid, int32_t seconds) override {
    Add("deny " + std::to_string(uid) + " " + std::to_string(seconds));
  }
  bool SetUserSpeedLimit(uint32_t uid, uint32_t limit) override {
    Add("limit " + std::to_string(uid) + " " + std::to_string(limit));
    return true;
  }
  std::vector<UploadStatusItem> sessions;
  std::vector<UploadStatusItem> queue;
};

class RecordingDownloads final : public DownloadControl, public CallLog {
 public:
  void AddTask(const PushedDownload& request) override {
    added.push_back(request);
    Add("add " + request.localPath);
  }
  bool StopTask(const std::string& localPath, bool deleteFiles) override {
    Add("stop " + localPath + (deleteFiles ? " delete" : ""));
    return localPath == knownTask;
  }
  void ReadSnapshot(const std::function<void(const std::vector<DownloadStateRecord>&)>& read) override {
    read(snapshot);
  }
  std::vector<PushedDownload> added;
  std::string knownTask;
  std::vector<DownloadStateRecord> snapshot;
};

class RecordingService final : public ServiceControl, public CallLog {
 public:
  void RequestStop() override { Add("stop"); }
  void InstallUpdate() override { Add("install"); }
};

class RecordingServerLinks final : public AdminServerLinks, public CallLog {
 public:
  void ScanBadFiles() override { Add("scan"); }
  void SendContactList() override { Add("contacts"); }
  void AnnounceNewVersion() override { Add("announce"); }
};

// One client of the command link: frames out, frames in, waits in real time.
class LinkClient {
 public:
  // Connects to 127.0.0.1:port (a blocking connect on loopback).
  bool Connect(uint16_t port, uint32_t address = INADDR_LOOPBACK) {
    fd_ = net::OpenSocket(SOCK_STREAM, true);
    sockaddr_in to = testsupport::LoopbackAddress(port);
    to.sin_addr.s_addr = htonl(address);
    return net::ConnectWithDeadline(fd_.Get(), to, net::Deadline::RealTime(5000));
  }
  bool SendBytes(const std::string& bytes) {
    return net::SendAll(fd_.Get(), bytes.data(), bytes.size(), net::Deadline::RealTime(5000));
  }
  bool SendCommand(const std::string& text) { return SendBytes(FrameText(text)); }
  // The cookie frame of the program folder, sent as the desktop program sends it: only to a
  // program of this user (else false, and Refusal tells why).
  bool SendCookie(const std::string& programDir) {
    refusal_.clear();
    if (!net::ConfirmLocalPeerIsOwnUser(fd_.Get(), refusal_)) return false;
    const std::string payload = AdminCookieFrame(ReadAdminCookie(programDir));
    return SendBytes(FrameText(payload.substr(0, payload.size() - 1)));
  }
  // The text of the next frame, or nothing when none came within timeoutMs or the link closed.
  std::optional<std::string> Receive(int timeoutMs = 10000) {
    const net::Deadline deadline = net::Deadline::RealTime(timeoutMs);
    unsigned char head[4];
    if (!ReceiveExact(fd_.Get(), head, sizeof head, deadline, nullptr)) return std::nullopt;
    std::string payload(FrameLength(head), '\0');
    if (!ReceiveExact(fd_.Get(), payload.data(), payload.size(), deadline, nullptr)) return std::nullopt;
    if (payload.empty() || payload.back() != '\0') return std::nullopt;
    payload.pop_back();
    return payload;
  }
  // The first text that wanted accepts within timeoutMs; the texts before it (state lists and
  // other notices the service pushes of its own) are skipped.
  std::optional<std::string> ReceiveMatching(const std::function<bool(const std::string&)>& wanted,
                                             int timeoutMs = testsupport::kWaitBoundMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return std::nullopt;
      std::optional<std::string> text = Receive(static_cast<int>(left.count()));
      if (!text || wanted(*text)) return text;
    }
  }
  // True when the server closed (or reset, having left bytes unread) the link within timeoutMs
  // and sent nothing before.
  bool ClosedByServer(int timeoutMs = 10000) {
    char byte;
    const ssize_t n = net::ReceiveWithDeadline(fd_.Get(), &byte, 1, net::Deadline::RealTime(timeoutMs));
    return n == 0 || (n < 0 && errno == ECONNRESET);
  }
  void Close() { fd_.Close(); }
  int Fd() const { return fd_.Get(); }
  // Why the last SendCookie sent nothing ("" when it did not refuse).
  const std::string& Refusal() const { return refusal_; }

 private:
  net::UniqueFd fd_;
  std::string refusal_;
};

}  // namespace commandtest
