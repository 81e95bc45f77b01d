#pragma once
// The HTTP and FTP sources of download tasks: one per server, shared by every task that names a
// file on it. The transfer manager makes them through a factory, gives each a request per task and
// starts it; the source runs on its own thread, takes the task's block writer and reports through
// its TransferSourceOwner (transfer_source.h): it takes runs of missing blocks from the writer,
// writes the blocks it fetches, gives the writer back, and reports a failure for each request it
// gives up on, so that every task ends.

#include <cstdint>
#include <memory>
#include <string>

#include "service/transfer/transfer_source.h"

enum class UrlKind { kHttp, kFtp };

class UrlSource {
 public:
  virtual ~UrlSource() = default;
  // Appends the request unless one for its local path is listed; the source's state before
  // (0 idle, anything else busy with another task).
  virtual int AddRequest(const TransferRequest& request) = 0;
  // Starts the source's thread on its requests (called when AddRequest found it idle).
  virtual void Start() = 0;
  // Drops the requests of a task that ended or was stopped, ending its transfer in progress.
  virtual void StopTask(const std::string& localPath) = 0;
  // True once the source's thread has ended and it holds no writer: it may be destroyed.
  virtual bool Ended() = 0;
  // Ends the thread and waits for it (the service stops).
  virtual void Stop() = 0;
};

class UrlSourceFactory {
 public:
  virtual ~UrlSourceFactory() = default;
  // A source for the server; null when this kind of source cannot be served (the task then counts
  // it as failed at once).
  virtual std::shared_ptr<UrlSource> Make(UrlKind kind, const std::string& host, uint16_t port,
                                          TransferSourceOwner& owner) = 0;
};

// The factory while no HTTP or FTP downloader exists: every such source fails at once.
class NoUrlSources final : public UrlSourceFactory {
 public:
  std::shared_ptr<UrlSource> Make(UrlKind, const std::string&, uint16_t, TransferSourceOwner&) override {
    return nullptr;
  }
};
