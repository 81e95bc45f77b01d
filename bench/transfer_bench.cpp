// A peer-to-peer download between two services on loopback against curl fetching the same file
// from nginx (with sendfile) on loopback, in the same run. Bob, a VornSvr sharing a file of
// pattern bytes without a send limit, serves alice, a second VornSvr that the built bridge asks
// for the file by its vorn:// URL, as the desktop program would; the stand-in servers run in this
// process. Rounds alternate curl and the peer download; each download is checked byte for byte.
//
// A peer download is timed twice: the whole road a user waits through, from the DownloadFile call
// (DOWNLOADFILE) to the "TaskOver" message on the desktop program's window, set-up included; and
// the transfer alone, from the moment its ".map" file appears (the file size has arrived and the
// first run is asked for) to the moment the finished file is moved onto its target. The time from
// the command to the ".map" (queueing through the heartbeat server, the connection) is given
// apart. curl is timed from its start to its end. CPU seconds per GiB are those of the uploading
// and downloading processes over the transfer (nginx and curl over their whole run).
//
// Usage: transfer_bench [folder] [MiB] [rounds]   (defaults: $TMPDIR or /tmp, 1024, 3)

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <list>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/alice_desktop.h"
#include "bench/bridge_driver.h"
#include "platform/file_system.h"
#include "tests/support/download_network.h"
#include "tests/support/real_servers.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr double kGiB = 1024.0 * 1024 * 1024;
constexpr int kTaskTimeoutMs = 600000;

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

pid_t ReadPid(const std::string& path) {
  pid_t pid = -1;
  std::ifstream(path) >> pid;
  return pid;
}

struct Round {
  bool ok = false;
  double road = 0;       // the command until TaskOver (peer downloads only)
  double seconds = 0;    // the transfer
  double setup = 0;      // the command until the transfer began (peer downloads only)
  double serverCpu = 0;  // nginx, or the uploading service
  double clientCpu = 0;  // curl, or the downloading service
};

Round CurlRound(const std::string& url, const std::string& target, pid_t nginx, const std::string& original) {
  Round round;
  const double before = bench::ProcessCpuSeconds(nginx);
  const bench::ProgramRun run = bench::RunProgram({"curl", "-sS", "--fail", "-o", target, url});
  round.serverCpu = bench::ProcessCpuSeconds(nginx) - before;
  round.seconds = run.seconds;
  round.clientCpu = run.cpuSeconds;
  round.ok = run.ok && bench::SameBytes(target, original);
  platform::RemoveFile(target);
  return round;
}

Round PeerRound(bench::BridgeDriver& bridge, const std::string& target, pid_t uploader, pid_t downloader,
                const std::string& original) {
  Round round;
  auto* download = bridge.Export<decltype(::DownloadFile)>("DownloadFile");
  if (download == nullptr) return round;
  const size_t over = bridge.Count("TaskOver");
  const std::string map = target + ".map";
  std::list<std::string> urls{testsupport::DownloadNetwork::FileUrl()};
  const auto asked = bench::SteadyClock::now();
  download(urls, target, "", "", false);
  bench::SteadyClock::time_point began{};
  double uploaderBefore = 0, downloaderBefore = 0;
  bool moved = false;
  const bool ended = bridge.PumpUntil(
      [&] {
        if (began == bench::SteadyClock::time_point{} && Exists(map)) {
          began = bench::SteadyClock::now();
          uploaderBefore = bench::ProcessCpuSeconds(uploader);
          downloaderBefore = bench::ProcessCpuSeconds(downloader);
        }
        if (!moved && began != bench::SteadyClock::time_point{} && Exists(target)) {
          moved = true;
          round.seconds = bench::SecondsSince(began);
          round.serverCpu = bench::ProcessCpuSeconds(uploader) - uploaderBefore;
          round.clientCpu = bench::ProcessCpuSeconds(downloader) - downloaderBefore;
        }
        return bridge.Count("TaskOver") > over;
      },
      kTaskTimeoutMs, 1);
  round.road = bench::SecondsSince(asked);
  round.setup = std::chrono::duration<double>(began - asked).count();
  round.ok = ended && moved && bridge.LastTaskOver().find("<STATE>1</STATE>") != std::string::npos &&
             bench::SameBytes(target, original);
  if (!round.ok) std::fprintf(stderr, "peer round failed: %s\n", bridge.LastTaskOver().c_str());
  platform::RemoveFile(target);
  return round;
}

}  // namespace

int main(int argc, char** argv) {
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder = argc > 1 ? argv[1] : (tmp != nullptr ? tmp : "/tmp");
  const uint64_t mib = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1024;
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
  if (mib == 0 || rounds <= 0) {
    std::fprintf(stderr, "usage: transfer_bench [folder] [MiB] [rounds]\n");
    return 2;
  }
  // Every program folder, the shared file and the downloads go into the folder given.
  ::setenv("TMPDIR", folder.c_str(), 1);
  const uint64_t size = mib << 20;
  bench::FigureOutput out;
  out.Machine();

  testsupport::DownloadNetwork network;
  testsupport::DownloadNetwork::Options options;
  options.limitBps = 0;
  options.bobClockScale = "1";
  options.keepBytes = false;
  std::string why;
  if (!network.Start(size, options, why)) {
    std::fprintf(stderr, "the local network did not start: %s\n", why.c_str());
    return 1;
  }
  const std::string shared = network.SharedFile();
  testsupport::TempDir work;
  testsupport::NginxServer nginx;
  if (!nginx.Start(std::filesystem::path(shared).parent_path().string(), work.path(), "sendfile on; tcp_nopush on;",
                   why)) {
    std::fprintf(stderr, "nginx did not start: %s\n", why.c_str());
    return 1;
  }
  const pid_t nginxPid = ReadPid(work / "nginx.pid");
  const std::string url = nginx.Url("/" + std::filesystem::path(shared).filename().string());

  bench::AliceDesktop alice(network);
  if (!alice.Start(why)) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return 1;
  }
  bench::BridgeDriver& bridge = alice.Bridge();

  bench::Samples curlRate, peerRate, roadRate, nginxCpu, curlCpu, uploaderCpu, downloaderCpu, setup;
  const double gib = static_cast<double>(size) / kGiB;
  for (int i = 0; i < rounds; ++i) {
    const Round curl = CurlRound(url, work / "curl.bin", nginxPid, shared);
    const Round peer = PeerRound(bridge, network.AliceHome() + "/downloads/round" + std::to_string(i) + ".bin",
                                 network.Bob().Pid(), alice.Service().Pid(), shared);
    if (!curl.ok || !peer.ok) {
      std::fprintf(stderr, "round %d failed (curl %s, peer %s)\nbob:\n%s\n", i, curl.ok ? "ok" : "failed",
                   peer.ok ? "ok" : "failed", network.Bob().Output().substr(0, 4000).c_str());
      return 1;
    }
    curlRate.Add(static_cast<double>(mib) / curl.seconds);
    peerRate.Add(static_cast<double>(mib) / peer.seconds);
    roadRate.Add(static_cast<double>(mib) / peer.road);
    nginxCpu.Add(curl.serverCpu / gib);
    curlCpu.Add(curl.clientCpu / gib);
    uploaderCpu.Add(peer.serverCpu / gib);
    downloaderCpu.Add(peer.clientCpu / gib);
    setup.Add(peer.setup);
  }
  out.Figure("file_mib", static_cast<double>(mib), 0);
  out.Figure("rounds", rounds, 0);
  out.BestAndMedian("curl_mib_per_s", curlRate, true);
  out.BestAndMedian("peer_road_mib_per_s", roadRate, true);
  out.Figure("road_ratio_best", roadRate.Max() / curlRate.Max(), 2);
  out.Figure("road_ratio_median", roadRate.Median() / curlRate.Median(), 2);
  out.BestAndMedian("peer_mib_per_s", peerRate, true);
  out.Figure("ratio_best", peerRate.Max() / curlRate.Max(), 2);
  out.Figure("ratio_median", peerRate.Median() / curlRate.Median(), 2);
  out.Figure("nginx_cpu_s_per_gib_median", nginxCpu.Median(), 2);
  out.Figure("curl_cpu_s_per_gib_median", curlCpu.Median(), 2);
  out.Figure("uploader_cpu_s_per_gib_median", uploaderCpu.Median(), 2);
  out.Figure("downloader_cpu_s_per_gib_median", downloaderCpu.Median(), 2);
  out.Figure("peer_setup_s_median", setup.Median(), 2);
  out.LoadAtEnd();
  return 0;
}
