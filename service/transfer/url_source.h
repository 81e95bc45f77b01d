#pragma once
// What the HTTP and the FTP source share: the requests of the tasks that want a file from one
// server, served one after another on the source's own thread; the task's writer while its file
// is served; and the end of every file in one of three ways: done (the task hears TaskDone),
// given up (the task hears SourceFailed once, with the reason), or stopped by its task (silence).
// A failure of one file never drops the other tasks: the source goes on with the next request.
//
// Locks: the start lock serialises Start and the end of the thread; the request lock guards the
// request list, the file in progress and its stop. The wake-up of the serving thread happens
// under the request lock, so it can never reach a file that began after the stop. The host is
// never called under a lock.

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "service/transfer/download_source_host.h"

class BlockWriter;

// One file a source is to deliver for one task.
struct UrlSourceRequest {
  std::string remotePath;  // the path of the URL: the HTTP request target, the FTP argument
  std::string localPath;   // the task's key
  std::string url;         // the source URL as the task named it, for its failure report
  bool preview = false;
};

class UrlSource {
 public:
  // State words.
  static constexpr int kIdle = 0;       // no thread; Start serves the requests
  static constexpr int kStarted = 2;    // the thread runs (FTP: connecting)
  static constexpr int kConnected = 3;  // HTTP: the file size is known; FTP: logged in
  static constexpr int kEnded = 9;      // stopped by its owner; serves nothing more

  UrlSource(DownloadSourceHost& host, std::string serverHost, uint16_t port);
  virtual ~UrlSource();
  UrlSource(const UrlSource&) = delete;
  UrlSource& operator=(const UrlSource&) = delete;

  // Appends a request unless one for the same local path is listed; the state before the call.
  // An idle source (0) serves it once started.
  int AddRequest(const UrlSourceRequest& request);
  // Starts the serving thread when none runs and requests wait; the state before the call.
  int Start();
  // Drops the task's requests. When its file is being served, the serving thread is woken and
  // leaves the file at its next step, gives the writer back and reports nothing. True when no
  // request is left.
  bool StopTask(const std::string& localPath);

  int State() const { return state_.load(); }
  const std::string& ServerHost() const { return serverHost_; }
  uint16_t Port() const { return port_; }
  size_t RequestCount() const;

 protected:
  // Serves the file in Current() until it is done (CompleteFile), given up (FailFile) or stopped
  // (KeepServing turned false); a file left otherwise ends silently.
  virtual void ServeFile() = 0;
  // Ends the serving thread's waits at once; called from other threads, under the request lock.
  virtual void WakeServer() = 0;
  // Drops a wake-up that no wait took; called before each file, under the request lock.
  virtual void ClearWake() = 0;

  // Stops and joins the thread: the destructor of each kind of source calls it first, while the
  // members the thread uses still live. Requests still listed are not reported.
  void StopThread();

  // False once the file in progress was stopped or the source is stopping.
  bool KeepServing() const { return keepServing_.load(); }
  // The flag a sleep of the serving thread watches.
  const std::atomic<bool>* ServingFlag() const { return &keepServing_; }
  // The file in progress; read on the serving thread only.
  const UrlSourceRequest& Current() const { return current_; }
  BlockWriter* Writer() const { return writer_; }
  DownloadSourceHost& Host() { return host_; }
  void SetState(int state) { state_.store(state); }

  // Takes the task's writer for a file of that size; false, with the task's reason in failure,
  // when the task has none to give.
  bool OpenWriter(uint64_t size, std::string& failure);
  // Gives the writer back when one is held.
  void ReleaseWriter();
  // Every block is in: the file leaves the source, then the task hears it.
  void CompleteFile();
  // The source gives the file up: it leaves the source and, unless its task stopped it, the task
  // hears the reason (GBK) once.
  void FailFile(const std::string& reason);

 private:
  void ThreadMain();
  // Takes the front request as the file in progress; false when none is left (the thread ends).
  bool BeginFile();
  // The file leaves: the writer is given back and its requests go. True when its task stopped it.
  bool EndFile();

  DownloadSourceHost& host_;
  const std::string serverHost_;
  const uint16_t port_;
  std::atomic<int> state_{kIdle};

  std::mutex startLock_;
  std::thread thread_;

  mutable std::mutex requestLock_;
  std::deque<UrlSourceRequest> requests_;
  bool threadRunning_ = false;  // a thread serves or is about to
  bool running_ = true;         // false once StopThread began
  bool fileActive_ = false;
  bool fileStopped_ = false;
  std::thread::id servingThread_;
  std::atomic<bool> keepServing_{false};

  // Serving thread only.
  UrlSourceRequest current_;
  BlockWriter* writer_ = nullptr;
};
