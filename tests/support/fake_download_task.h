#pragma once
// The download tasks as an HTTP or FTP source sees them, without the download manager: one real
// block writer per local path, shared by every source that opens it and closed by the last one
// that gives it back, and a record of what the sources reported.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/gbk_text.h"
#include "platform/clock.h"
#include "service/transfer/block_writer.h"
#include "service/transfer/download_source_host.h"
#include "tests/support/silent_block_writer_links.h"

namespace testsupport {

class FakeDownloadTask : public DownloadSourceHost {
 public:
  struct Failure {
    std::string localPath;
    std::string reason;
    std::string url;
  };

  BlockWriter* OpenWriter(const std::string& localPath, uint32_t sizeLow, uint32_t sizeHigh,
                          std::string& failure) override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    ++opens_[localPath];
    std::unique_ptr<BlockWriter>& writer = writers_[localPath];
    if (!writer) {
      auto made = std::make_unique<BlockWriter>(BlockWriterLinks{reports_, points_, clock_});
      if (!made->Begin(localPath, sizeLow, sizeHigh, "")) {
        failure = made->BeginFailure();
        writers_.erase(localPath);
        return nullptr;
      }
      writer = std::move(made);
    } else if (!writer->AddUser(sizeLow, sizeHigh)) {
      failure = GBK("打开文件错误");
      return nullptr;
    }
    maxUsers_[localPath] = std::max(maxUsers_[localPath], writer->Users());
    return writer.get();
  }

  void ReleaseWriter(const std::string& localPath) override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto it = writers_.find(localPath);
    if (it == writers_.end()) {
      ++strayReleases_;
      return;
    }
    ++releases_[localPath];
    const BlockWriter::FinishResult end = it->second->Finish();
    if (end.Closed()) {
      ends_[localPath] = end.state;
      writers_.erase(it);
    }
    changed_.notify_all();
  }

  void TaskDone(const std::string& localPath) override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    done_.push_back(localPath);
    changed_.notify_all();
  }

  void SourceAnswered(const std::string& localPath) override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    answered_.push_back(localPath);
  }

  void SourceFailed(const std::string& localPath, const std::string& reason, const std::string& url) override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    failures_.push_back({localPath, reason, url});
    changed_.notify_all();
  }

  // Waits (real time) until what() holds, checked under the lock after every report.
  bool WaitFor(const std::function<bool()>& what, int timeoutMs = 30000) {
    std::unique_lock<std::recursive_mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), what);
  }
  // Until the writer of the path closed complete (or otherwise, which fails the wait's purpose).
  bool WaitClosed(const std::string& localPath, int timeoutMs = 30000) {
    return WaitFor([&] { return ends_.count(localPath) != 0; }, timeoutMs);
  }
  bool WaitFailures(size_t count, int timeoutMs = 30000) {
    return WaitFor([&] { return failures_.size() >= count; }, timeoutMs);
  }

  // What the sources reported; read under the lock.
  std::vector<Failure> Failures() { return Locked(failures_); }
  std::vector<std::string> Done() { return Locked(done_); }
  std::vector<std::string> Answered() { return Locked(answered_); }
  int Opens(const std::string& localPath) { return Locked(opens_)[localPath]; }
  int Releases(const std::string& localPath) { return Locked(releases_)[localPath]; }
  uint32_t MaxUsers(const std::string& localPath) { return Locked(maxUsers_)[localPath]; }
  bool HasWriter(const std::string& localPath) { return Locked(writers_).count(localPath) != 0; }
  int StrayReleases() { return Locked(strayReleases_); }
  // How the writer of the path closed; kUsersRemain while it is open or was never opened.
  BlockWriter::EndState End(const std::string& localPath) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto it = ends_.find(localPath);
    return it == ends_.end() ? BlockWriter::EndState::kUsersRemain : it->second;
  }

 private:
  template <typename T>
  T Locked(const T& value) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return value;
  }
  // Maps of unique pointers are not copied: only their keys matter to callers.
  std::map<std::string, bool> Locked(const std::map<std::string, std::unique_ptr<BlockWriter>>& writers) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    std::map<std::string, bool> keys;
    for (const auto& entry : writers) keys[entry.first] = true;
    return keys;
  }

  platform::Clock clock_;
  SilentReports reports_;
  SilentPoints points_;

  // Recursive: a wait's condition may read the task through its getters.
  std::recursive_mutex mutex_;
  std::condition_variable_any changed_;
  std::map<std::string, std::unique_ptr<BlockWriter>> writers_;
  std::map<std::string, BlockWriter::EndState> ends_;
  std::map<std::string, int> opens_;
  std::map<std::string, int> releases_;
  std::map<std::string, uint32_t> maxUsers_;
  std::vector<Failure> failures_;
  std::vector<std::string> done_;
  std::vector<std::string> answered_;
  int strayReleases_ = 0;
};

}  // namespace testsupport
