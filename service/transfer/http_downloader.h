#pragma once
// The HTTP source of download tasks: one per HTTP server. For each task in turn it asks the file
// size with HEAD, takes the task's writer, then fetches run after run of missing blocks, each with
// one ranged GET answered 206, and hands the blocks to the writer. A read that times out is
// resumed with a GET of the rest of its block from the last piece read; a block cut short (the
// connection dropped) is fetched again with a later run.
//
// A file is given up (the task hears why, once) when HEAD is answered with a status other than
// 200 (at once: asked again, the server answers the same), HEAD fails ten times in a row (no
// answer, or a 200 without a size), the server cannot be reached, a ranged GET is not answered
// 206, the writer cannot be opened or written, or ten runs in a row bring no block. The source
// then goes on with its other tasks. A missing file (404, 410) and a server that answers a ranged
// GET with the whole file (200) give reasons that last (IsLastingFailure).
//
// Locks: the session lock guards the socket of the exchange in progress, which a stop shuts down
// from another thread (it is taken after the request lock of UrlSource, never before).

#include <cstdint>
#include <istream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "service/transfer/url_source.h"

namespace Poco::Net {
class HTTPClientSession;
class HTTPResponse;
}  // namespace Poco::Net

class CHTTPDOwnloader : public UrlSource {
 public:
  // Connection, send and receive time-out of each exchange.
  static constexpr int kDefaultTimeoutMs = 60000;
  // HEAD requests per file before it is given up, when none is answered with a status but 200.
  static constexpr int kSizeTries = 10;
  // Read time-outs after which the file starts over from HEAD.
  static constexpr int kMaxReadTimeouts = 50;
  // Runs in a row that bring no block before the file is given up.
  static constexpr int kMaxIdleRuns = 10;

  CHTTPDOwnloader(DownloadSourceHost& host, std::string serverHost, uint16_t port, int timeoutMs = kDefaultTimeoutMs);
  ~CHTTPDOwnloader() override;

 private:
  // How fetching ends: every block is in, the file is given up, the file was stopped, the file
  // starts over from HEAD (too many read time-outs), or (for one run) the run is over.
  enum class RunsEnd { kComplete, kFailed, kStopped, kStartOver, kRunEnded };

  void ServeFile() override;
  void WakeServer() override;
  void ClearWake() override {}

  // HEAD, up to kSizeTries times; the content length, or false with the reason of the failure.
  bool RequestFile(uint64_t& size, std::string& reason);
  // One HEAD: 0 with the size, -2 for a failed try, -1 when the server cannot be reached.
  int GetFileSize(uint64_t& size, int& status);
  // Run after run until none is missing; reason is set for kFailed.
  RunsEnd FetchRuns(uint64_t size, std::string& reason);
  // Reads the blocks of one run from the response in progress; blocksWritten counts them.
  RunsEnd ReadRun(uint32_t first, uint32_t last, uint64_t size, int& timeouts, int& blocksWritten, std::string& reason);
  // A ranged GET of bytes [begin, end); true when answered 206. Any other answer, or an
  // exchange that fails, gives false with the reason.
  bool RequestRange(uint64_t begin, uint64_t end, std::string& reason);
  // Sends the request on a new session and reads the response head; its status. Throws the
  // library's exceptions.
  int Exchange(const std::string& method, const std::string& range, Poco::Net::HTTPResponse& response);
  void CloseSession();

  const int timeoutMs_;
  std::vector<char> block_;  // one block record's data, while the thread serves

  // The session of the exchange in progress and its body (serving thread only).
  std::unique_ptr<Poco::Net::HTTPClientSession> session_;
  std::istream* body_ = nullptr;
  std::mutex sessionLock_;
  int sessionSocket_ = -1;  // under the session lock: the handle a stop shuts down
};
