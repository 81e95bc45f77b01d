#pragma once
// The local network of a download test: the stand-in servers in this process (with the sink of
// the download reports), bob (the second default account) as a real VornSvr in a program folder
// of its own sharing one file, and the program folder of alice (the first default account), the
// service that downloads it. Every
// service has peer and command ports of its own, so tests run side by side. Bob's uploads are
// slowed down by his send limit ("LimitBPS", in his clock's bytes per second) so that a test can
// stop a download half-way; the transfer benchmark lets him send unlimited at real-time speed.
//
// A file that includes this defines VORNSVR_PATH (the built VornSvr).

#include <sys/socket.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "devnet/devnet.h"
#include "devnet/devnet_log.h"
#include "devnet/log_servers.h"
#include "platform/file_system.h"
#include "tests/support/block_pattern.h"
#include "tests/support/file_bytes.h"
#include "tests/support/free_port.h"
#include "tests/support/log_capture.h"
#include "tests/support/service_process.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

class DownloadNetwork {
 public:
  static constexpr uint32_t kAlice = 10001;
  static constexpr uint32_t kBob = 10002;
  // Bob's clock runs this much faster than real time (his start-up pauses are short).
  static constexpr const char* kBobClockScale = "20";

  DownloadNetwork() {
    SetDevnetLogSink([](const std::string&) {});
  }
  ~DownloadNetwork() {
    bob_.reset();
    reports_.Stop();
    devnet_.Stop();
    SetDevnetLogSink(nullptr);
  }
  DownloadNetwork(const DownloadNetwork&) = delete;
  DownloadNetwork& operator=(const DownloadNetwork&) = delete;

  struct Options {
    uint32_t limitBps = 0;  // bob's send limit, bytes a second of his clock; 0: none
    std::string bobClockScale = kBobClockScale;
    bool keepBytes = true;  // false: the file is written block by block, FileBytes() stays empty
    // Further files bob shares: path under his share root and size (pattern bytes).
    std::vector<std::pair<std::string, uint64_t>> moreFiles;
  };

  // Starts the stand-ins and bob sharing "films/ten.bin" of fileSize pattern bytes, sending at
  // most limitBps bytes a second of his clock (0: no limit), and prepares alice's folder. False
  // with the reason when something did not start; bob is online when it returns true.
  bool Start(uint64_t fileSize, uint32_t limitBps, std::string& why) {
    Options options;
    options.limitBps = limitBps;
    return Start(fileSize, options, why);
  }
  bool Start(uint64_t fileSize, const Options& options, std::string& why) {
    for (const DevnetAccount& account : AccountBook::Defaults()) devnet_.Accounts().Add(account);
    if (!devnet_.Start({})) return Fail("the stand-in servers did not start", why);
    if (!reports_.Start(0)) return Fail("the report sink did not start", why);
    devnet_.AddServerFileText("<YZC>127.0.0.1:" + std::to_string(reports_.Port()) + "</YZC>\n");
    const std::string share = bobHome_ / "share";
    if (!platform::MakeDirs(share + "/films")) return Fail("cannot make " + share, why);
    if (options.keepBytes) {
      bytes_ = PatternFile(fileSize);
      WriteBytes(SharedFile(), bytes_);
    } else if (!WritePatternFile(SharedFile(), fileSize)) {
      return Fail("cannot write " + SharedFile(), why);
    }
    for (const auto& [path, size] : options.moreFiles) {
      if (!WritePatternFile(share + "/" + path, size)) return Fail("cannot write " + share + "/" + path, why);
    }

    alicePorts_ = ServicePorts();
    bobPorts_ = ServicePorts();
    const ServicePorts& bobPorts = bobPorts_;
    {
      LogSilencer quiet;
      if (!Prepare(aliceHome_.path(), kAlice, alicePorts_, "", why) ||
          !Prepare(bobHome_.path(), kBob, bobPorts, share, why)) {
        return false;
      }
      if (!servicetest::SetServiceConfig(bobHome_.path(), "LimitBPS", std::to_string(options.limitBps))) {
        return Fail("cannot set bob's send limit", why);
      }
    }
    bob_ =
        std::make_unique<servicetest::ServiceProcess>(bobHome_.path(), bobHome_ / "service.out", options.bobClockScale);
    if (!bob_->Started()) return Fail("bob's VornSvr did not start", why);
    if (!servicetest::WaitUntil([&] { return devnet_.Heartbeat().OnlineUsers().count(kBob) == 1; })) {
      return Fail("bob did not come online:\n" + bob_->Output(), why);
    }
    return true;
  }

  Devnet& Net() { return devnet_; }
  // The download reports the services sent.
  std::vector<std::string> Reports() { return reports_.Received(); }
  servicetest::ServiceProcess& Bob() { return *bob_; }
  std::string AliceHome() const { return aliceHome_.path(); }
  uint16_t AliceAdminPort() const { return alicePorts_.admin; }
  // Waits until alice's service, started in her program folder, has logged in and said so.
  bool WaitAliceOnline(servicetest::ServiceProcess& alice) {
    return servicetest::WaitUntil([&] {
      return devnet_.Heartbeat().OnlineUsers().count(kAlice) == 1 &&
             alice.Output().find("VornSvr started") != std::string::npos;
    });
  }
  std::string BobHome() const { return bobHome_.path(); }
  // Bob's peer port: his datagrams and his file server ("VornPort").
  uint16_t BobPeerPort() const { return bobPorts_.peer; }
  uint16_t BobAdminPort() const { return bobPorts_.admin; }
  // The shared file as peers name it, and its bytes.
  static std::string FileUrl() { return "vorn://010002/films/ten.bin"; }
  const std::string& FileBytes() const { return bytes_; }
  std::string SharedFile() const { return bobHome_ / "share/films/ten.bin"; }
  // A file under bob's share root.
  std::string BobShared(const std::string& path) const { return bobHome_ / ("share/" + path); }
  // Where alice's download goes.
  std::string Target() const { return aliceHome_ / "downloads/ten.bin"; }

 private:
  struct ServicePorts {
    ServicePorts() : peer(FreePort(SOCK_DGRAM)), admin(FreePort(SOCK_STREAM)) {}
    uint16_t peer;
    uint16_t admin;
  };

  static bool Fail(const std::string& reason, std::string& why) {
    why = reason;
    return false;
  }

  bool Prepare(const std::string& home, uint32_t uid, const ServicePorts& ports, const std::string& share,
               std::string& why) {
    ServiceFolderSettings settings;
    settings.peerPort = ports.peer;
    settings.adminPort = ports.admin;
    settings.shareRoot = share;
    std::string error;
    if (!devnet_.WriteServiceFolder(home, *devnet_.Accounts().FindByUid(uid), settings, error)) return Fail(error, why);
    return true;
  }

  Devnet devnet_;
  ReportSink reports_{"download-report-sink"};
  TempDir aliceHome_;
  TempDir bobHome_;
  ServicePorts alicePorts_;
  ServicePorts bobPorts_;
  std::string bytes_;
  std::unique_ptr<servicetest::ServiceProcess> bob_;
};

}  // namespace testsupport
