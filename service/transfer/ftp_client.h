#pragma once
// The FTP source of download tasks: one per FTP server. For each task in turn it logs in
// anonymously, asks the file's size with SIZE, takes the task's writer and fetches run after run
// of missing blocks, one passive data connection per run (TYPE I, PASV, REST at the run's first
// byte, RETR), handing each block to the writer.
//
// A failed attempt (no connection, log-in refused, SIZE refused, a protocol failure) is tried
// again with a new connection after a pause, six attempts per file; then the task hears why, once,
// and the source goes on with its other tasks. REST or RETR refused, the writer that cannot be
// opened or written: the task hears it at once. A stop of the file in progress wakes the reads of
// the serving thread through the sockets' own wake-up (nothing listens on the network for it).

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "service/transfer/ftp_control.h"
#include "service/transfer/url_source.h"

class FtpClient : public UrlSource {
 public:
  static constexpr int kAttempts = 6;
  // Clock time between two attempts.
  static constexpr int kRetryPauseMs = 10000;
  // The result of a step that failed in the protocol (TYPE, PASV, RETR, the closing reply).
  static constexpr int kProtocolFailure = -9998;

  // The pauses between attempts and the connection time-outs run on clock.
  FtpClient(DownloadSourceHost& host, std::string serverHost, uint16_t port, platform::Clock& clock);
  ~FtpClient() override;

  // The result of the last FTP step: -9998 a protocol failure, -9999 a read that was woken.
  int LastResult() const { return lastResult_.load(); }

 private:
  // How one attempt ends: the file left the source (done or given up), or another attempt may
  // follow (the caller sees a stop).
  enum class Attempt { kFileEnded, kRetry };
  enum class RunEnd { kRead, kWoken, kWriteFailed };

  void ServeFile() override;
  // Ends a wait on the server and the pause between two tries.
  void WakeServer() override {
    control_.Interrupt();
    clock_.Wake();
  }
  void ClearWake() override { control_.ClearInterrupt(); }

  // Connect, log in, SIZE and the writer, then the runs.
  Attempt TryOnce(std::string& reason);
  // Run after run until no block is missing.
  Attempt DownloadFile(std::string& reason);
  // The data of run first..last from the data connection into the writer.
  RunEnd ReadRun(uint32_t first, uint32_t last, int& blocksWritten);
  // Closes the data and control connections.
  void EndConnection();
  // The file leaves with a reason, the connections closed first.
  Attempt GiveUp(const std::string& reason);

  platform::Clock& clock_;
  FtpControl control_;
  std::atomic<int> lastResult_{0};
  bool answered_ = false;  // SIZE answered for the file in progress
  std::vector<uint8_t> block_;
};

// The anonymous log-in's password: five letters, three digits, "@", four letters, ".com".
std::string AnonymousFtpPassword();
