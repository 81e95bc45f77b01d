#pragma once
// The HTTP source of download tasks: one per HTTP server. For each task in turn it asks the file
// size with HEAD, takes the task's writer, then fetches run after run of missing blocks, each with
// one ranged GET answered 206, and hands the blocks to the writer. A read that times out is
// resumed with a GET of the rest of its block from the last piece read; a block cut short (the
// connection dropped) is fetched again with a later run.
//
// Only bytes of the file HEAD described reach the writer. A 206 is taken only when its
// Content-Range is the range asked and its total is the size HEAD gave; the ranged GETs carry
// If-Range with the validator HEAD gave (a strong ETag, else Last-Modified), and an answer whose
// ETag or Last-Modified differs from what is known of the file is the file of another version. A
// validator HEAD did not give is learned from the first answer that gives it; a HEAD made again
// (a start over) must tell the same. What was fetched of a file that changed is never completed
// with blocks of another version: the writer drops it (BlockWriter::VersionGone), so a later
// start of the task fetches the file whole.
//
// A file is given up (the task hears why, once) when HEAD is answered with a status other than
// 200 (at once: asked again, the server answers the same), HEAD fails ten times in a row (no
// answer, or a 200 without a size), the server cannot be reached, a ranged GET is not answered
// 206 with the range asked, the file changed, the writer cannot be opened or written, ten runs
// in a row bring no block, or the server brings less than kFloorBytes in kFloorWindowMs of
// clock time (a trickle: "下载超时", see RateFloorWatch). The source then goes on with its other
// tasks. A missing file (404, 410), a server that answers a ranged GET with the whole file (200)
// or with other bytes than asked, and a file that changed give reasons that last
// (IsLastingFailure); a trickle does not.
//
// Locks: the session lock guards the socket of the exchange in progress, which a stop or the
// rate watch shuts down from another thread (it is taken after the request lock of UrlSource,
// never before).

#include <cstdint>
#include <istream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "service/transfer/url_source.h"

namespace platform {
class Clock;
}
class RateFloorWatch;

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
  // The floor of a file's rate: at least this many bytes in every window of this much clock time
  // spent on the server (1 KB a second over a minute).
  static constexpr int64_t kFloorWindowMs = 60000;
  static constexpr uint64_t kFloorBytes = 60 * 1024;

  // The clock times the rate's floor.
  CHTTPDOwnloader(DownloadSourceHost& host, std::string serverHost, uint16_t port, platform::Clock& clock,
                  int timeoutMs = kDefaultTimeoutMs);
  ~CHTTPDOwnloader() override;

 private:
  // How fetching ends: every block is in, the file is given up, the file was stopped, the file
  // starts over from HEAD (too many read time-outs), or (for one run) the run is over.
  enum class RunsEnd { kComplete, kFailed, kStopped, kStartOver, kRunEnded };

  void ServeFile() override;
  void WakeServer() override;
  void ClearWake() override {}

  // What is known of the file in progress: its size and the validators that change with its
  // content (empty: not told).
  struct FileFacts {
    uint64_t size = 0;
    std::string etag;
    std::string lastModified;
  };

  // HEAD, up to kSizeTries times; the content length and validators, or false with the reason of
  // the failure.
  bool RequestFile(FileFacts& facts, std::string& reason);
  // One HEAD: 0 with the size and validators, -2 for a failed try, -1 when the server cannot be
  // reached.
  int GetFileSize(FileFacts& facts, int& status);
  // The validators of an answer agree with file_; a validator file_ lacks is learned from it.
  bool SameVersion(const Poco::Net::HTTPResponse& response);
  // A 206 to the GET of bytes [begin, end) carries them, of a file of the size known; else false
  // with the reason.
  bool IsRangeAsked(const Poco::Net::HTTPResponse& response, uint64_t begin, uint64_t end, std::string& reason);
  // The If-Range value of the ranged GETs: a strong ETag, else Last-Modified, else none.
  std::string IfRangeValue() const;
  // The rate watch of the file in progress cut its exchange.
  bool TooSlow() const;
  // Run after run until none is missing; reason is set for kFailed.
  RunsEnd FetchRuns(uint64_t size, std::string& reason);
  // Reads the blocks of one run from the response in progress; blocksWritten counts them.
  RunsEnd ReadRun(uint32_t first, uint32_t last, uint64_t size, int& timeouts, int& blocksWritten, std::string& reason);
  // A ranged GET of bytes [begin, end); true when answered 206 with those bytes of the file
  // known. Any other answer, or an exchange that fails, gives false with the reason, and none of
  // its body is read.
  bool RequestRange(uint64_t begin, uint64_t end, std::string& reason);
  // Sends the request on a new session and reads the response head; its status. A ranged request
  // carries If-Range when a validator is known. Throws the library's exceptions.
  int Exchange(const std::string& method, const std::string& range, Poco::Net::HTTPResponse& response);
  void CloseSession();

  platform::Clock& clock_;
  const int timeoutMs_;
  std::vector<char> block_;  // one block record's data, while the thread serves
  // Serving thread only: the file in progress as first told, and its rate watch.
  FileFacts file_;
  RateFloorWatch* watch_ = nullptr;

  // The session of the exchange in progress and its body (serving thread only).
  std::unique_ptr<Poco::Net::HTTPClientSession> session_;
  std::istream* body_ = nullptr;
  std::mutex sessionLock_;
  int sessionSocket_ = -1;  // under the session lock: the handle a stop shuts down
};

// The three numbers of a Content-Range value "bytes first-last/total" (the unit in any case);
// false for anything else: another unit, an unknown total ("*"), an unsatisfied range, a number
// too large, last before first or at or beyond total.
bool ParseContentRange(const std::string& value, uint64_t& first, uint64_t& last, uint64_t& total);
