// Many services at once on loopback, in two parts, with the stand-in servers in this process and
// every service a real VornSvr in a program folder of its own, commanded through its command
// link as the desktop program commands it (the DOWNLOADFILE command; the download is over once
// the file is in place):
//   - sources: one downloading service fetches one file from 1, 4 and 8 uploading services at once
//     (one vorn:// URL each, the same file), interleaved rounds;
//   - scale: one uploading service serves 1, 4 and 16 downloading services that fetch its file at
//     the same moment.
// Each is timed over the whole road (the command until the file is in place). Figures, best and
// median over the rounds: the aggregate MiB/s, the uploaders' CPU seconds per GiB sent (all of
// them together) and the downloaders' likewise; for the scale part the uploader's resident memory
// at the end and at its peak (VmRSS, VmHWM).
//
// Usage: swarm_bench [folder] [sources MiB] [scale MiB] [rounds]
//        (defaults: $TMPDIR or /tmp, 1024, 100, 3)

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "common/admin_cookie.h"
#include "common/net/local_peer.h"
#include "common/net/net_io.h"
#include "devnet/devnet.h"
#include "devnet/devnet_log.h"
#include "platform/file_system.h"
#include "service/command/command_frames.h"
#include "tests/support/block_pattern.h"
#include "tests/support/free_port.h"
#include "tests/support/log_capture.h"
#include "tests/support/service_process.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr double kGiB = 1024.0 * 1024 * 1024;
constexpr uint32_t kFirstUid = 20001;
// The wait for a round: three minutes and two seconds a MiB (a round that takes longer has hung;
// its downloaders' logs are printed).
constexpr int kRoundBaseMs = 180000;
constexpr int kRoundMsPerMiB = 2000;
const char* const kSharedPath = "films/swarm.bin";

// One VornSvr with its program folder and its command link.
struct Peer {
  DevnetAccount account;
  testsupport::TempDir home;
  uint16_t admin = 0;
  std::unique_ptr<servicetest::ServiceProcess> process;
  net::UniqueFd link;

  std::string Target(const std::string& name) const { return home / ("downloads/" + name); }
};

// Resident memory of the process in MiB: now (VmRSS) or at its peak (VmHWM).
double MemoryMiB(pid_t pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(field + ":", 0) == 0) {
      std::istringstream value(line.substr(field.size() + 1));
      double kib = 0;
      value >> kib;
      return kib / 1024;
    }
  }
  return 0;
}

class Swarm {
 public:
  Swarm() {
    SetDevnetLogSink([](const std::string&) {});
  }
  ~Swarm() {
    peers_.clear();
    devnet_.Stop();
    SetDevnetLogSink(nullptr);
  }

  bool Start(std::string& why) {
    for (const DevnetAccount& account : AccountBook::Defaults()) devnet_.Accounts().Add(account);
    if (!devnet_.Start({})) {
      why = "the stand-in servers did not start";
      return false;
    }
    return true;
  }

  // A service logged in with an account of its own, sharing the file of pattern bytes of that
  // size (as a link to one copy) when share is set, sending without limit.
  Peer* Add(bool share, const std::string& sharedCopy, std::string& why) {
    auto peer = std::make_unique<Peer>();
    peer->account = {kFirstUid + static_cast<uint32_t>(peers_.size()),
                     "swarm" + std::to_string(peers_.size()) + "@vorn.test",
                     "swarm" + std::to_string(peers_.size()),
                     "swarm-pass",
                     3,
                     1000000};
    devnet_.Accounts().Add(peer->account);
    ServiceFolderSettings settings;
    settings.peerPort = testsupport::FreePort(SOCK_DGRAM);
    settings.adminPort = peer->admin = testsupport::FreePort(SOCK_STREAM);
    if (share) {
      settings.shareRoot = peer->home / "share";
      platform::MakeDirs(settings.shareRoot + "/films");
      if (::link(sharedCopy.c_str(), (settings.shareRoot + "/" + kSharedPath).c_str()) != 0) {
        why = "cannot link the shared file into " + settings.shareRoot;
        return nullptr;
      }
    }
    platform::MakeDirs(peer->home / "downloads");
    {
      testsupport::LogSilencer quiet;
      if (!devnet_.WriteServiceFolder(peer->home.path(), peer->account, settings, why) ||
          !servicetest::SetServiceConfig(peer->home.path(), "LimitBPS", "0")) {
        return nullptr;
      }
    }
    peer->process = std::make_unique<servicetest::ServiceProcess>(peer->home.path(), peer->home / "service.out", "1");
    if (!peer->process->Started()) {
      why = "a VornSvr did not start";
      return nullptr;
    }
    peers_.push_back(std::move(peer));
    return peers_.back().get();
  }

  // Waits until every service is online and has its command link.
  bool Ready(std::string& why) {
    for (auto& peer : peers_) {
      const bool online = servicetest::WaitUntil(
          [&] {
            return devnet_.Heartbeat().OnlineUsers().count(peer->account.uid) == 1 &&
                   platform::FileExists(peer->home / "Doc/admin.cookie");
          },
          60000);
      if (!online) {
        why = peer->account.email + " did not come online:\n" + peer->process->Output();
        return false;
      }
      peer->link = net::OpenSocket(SOCK_STREAM, true);
      const std::string cookie = AdminCookieFrame(ReadAdminCookie(peer->home.path()));
      const std::string frame = FrameText(cookie.substr(0, cookie.size() - 1));
      std::string owner;
      if (!net::ConnectWithDeadline(peer->link.Get(), testsupport::LoopbackAddress(peer->admin),
                                    net::Deadline::RealTime(5000)) ||
          !net::ConfirmLocalPeerIsOwnUser(peer->link.Get(), owner) ||
          !net::SendAll(peer->link.Get(), frame.data(), frame.size(), net::Deadline::RealTime(5000))) {
        why = "no command link to " + peer->account.email + (owner.empty() ? "" : ": " + owner);
        return false;
      }
    }
    return true;
  }

  // Asks the downloader for the file from these uploaders into target.
  static bool Download(Peer& downloader, const std::vector<Peer*>& uploaders, const std::string& target) {
    std::string urls;
    for (const Peer* uploader : uploaders) {
      urls += "<URL>vorn://" + std::to_string(uploader->account.uid) + "/" + kSharedPath + "</URL>\n";
    }
    const std::string command =
        FrameText("<Cmd>DOWNLOADFILE</Cmd>\n<URLS>" + urls + "</URLS>\n<LOCALPATH>" + target + "</LOCALPATH>\n");
    return net::SendAll(downloader.link.Get(), command.data(), command.size(), net::Deadline::RealTime(5000));
  }

  // How many of the downloader's tasks for that file have ended as failed (state 6) so far.
  static size_t Failures(const Peer& downloader, const std::string& name) {
    const std::string output = downloader.process->Output();
    const std::string line = "task " + downloader.Target(name) + " over: state 6";
    size_t count = 0;
    for (size_t at = output.find(line); at != std::string::npos; at = output.find(line, at + line.size())) ++count;
    return count;
  }

  static bool Arrived(const std::string& target, uint64_t size) {
    return !platform::FileExists(target + ".map") && platform::FileExists(target) &&
           platform::StatFile(target).size == size;
  }

 private:
  Devnet devnet_;
  std::vector<std::unique_ptr<Peer>> peers_;
};

double CpuOf(const std::vector<Peer*>& peers) {
  double total = 0;
  for (const Peer* peer : peers) total += bench::ProcessCpuSeconds(peer->process->Pid());
  return total;
}

struct Outcome {
  bool ok = false;
  double seconds = 0;
  double uploaderCpu = 0;
  double downloaderCpu = 0;
};

// Every downloader fetches the file from the uploaders at once; the span until the last is in.
Outcome Round(const std::vector<Peer*>& downloaders, const std::vector<Peer*>& uploaders, const std::string& original,
              uint64_t size, const std::string& name) {
  Outcome outcome;
  for (Peer* downloader : downloaders) platform::RemoveFile(downloader->Target(name));
  const double uploadersBefore = CpuOf(uploaders);
  const double downloadersBefore = CpuOf(downloaders);
  const auto start = bench::SteadyClock::now();
  // A task that fails (a queue request or its answer lost on the way: "排队出错") is asked for
  // again, as the desktop program starts failed tasks again; at most kRetries times each.
  constexpr int kRetries = 5;
  std::vector<size_t> failedBefore;
  std::vector<int> retries(downloaders.size(), 0);
  for (const Peer* downloader : downloaders) failedBefore.push_back(Swarm::Failures(*downloader, name));
  for (Peer* downloader : downloaders) {
    if (!Swarm::Download(*downloader, uploaders, downloader->Target(name))) return outcome;
  }
  const bool done = servicetest::WaitUntil(
      [&] {
        bool all = true;
        for (size_t i = 0; i < downloaders.size(); ++i) {
          Peer& downloader = *downloaders[i];
          if (Swarm::Arrived(downloader.Target(name), size)) continue;
          all = false;
          if (retries[i] < kRetries && Swarm::Failures(downloader, name) > failedBefore[i] + retries[i]) {
            ++retries[i];
            std::fprintf(stderr, "%s: the task of %u failed, asked again\n", name.c_str(), downloader.account.uid);
            Swarm::Download(downloader, uploaders, downloader.Target(name));
          }
        }
        return all;
      },
      kRoundBaseMs + kRoundMsPerMiB * static_cast<int>(std::min<uint64_t>(size >> 20, 1u << 20)));
  if (!done) {
    for (Peer* downloader : downloaders) {
      if (Swarm::Arrived(downloader->Target(name), size)) continue;
      const std::string output = downloader->process->Output();
      std::fprintf(stderr, "%s: %u has not got the file; the end of its service's output:\n%s\n", name.c_str(),
                   downloader->account.uid, output.substr(output.size() > 4000 ? output.size() - 4000 : 0).c_str());
    }
  }
  outcome.seconds = bench::SecondsSince(start);
  outcome.uploaderCpu = CpuOf(uploaders) - uploadersBefore;
  outcome.downloaderCpu = CpuOf(downloaders) - downloadersBefore;
  outcome.ok = done;
  for (Peer* downloader : downloaders) {
    if (done && !bench::SameBytes(downloader->Target(name), original)) outcome.ok = false;
    platform::RemoveFile(downloader->Target(name));
  }
  return outcome;
}

struct Series {
  bench::Samples rate, uploaderCpu, downloaderCpu;
  void Add(const Outcome& outcome, double mib, size_t copies) {
    const double gib = mib * static_cast<double>(copies) / 1024;
    rate.Add(mib * static_cast<double>(copies) / outcome.seconds);
    uploaderCpu.Add(outcome.uploaderCpu / gib);
    downloaderCpu.Add(outcome.downloaderCpu / gib);
  }
  void Print(const bench::FigureOutput& out, const std::string& prefix) const {
    out.BestAndMedian(prefix + "_mib_per_s", rate, true);
    out.Figure(prefix + "_uploaders_cpu_s_per_gib_median", uploaderCpu.Median(), 2);
    out.Figure(prefix + "_downloaders_cpu_s_per_gib_median", downloaderCpu.Median(), 2);
  }
};

bool Fail(const std::string& why) {
  std::fprintf(stderr, "%s\n", why.c_str());
  return false;
}

// The sources part: one downloader, rounds from 1, 4 and 8 uploaders of the large file.
bool MeasureSources(const std::string& large, uint64_t sourcesMib, int rounds, std::map<size_t, Series>& sources) {
  const std::vector<size_t> sourceCounts = {1, 4, 8};
  std::string why;
  Swarm swarm;
  if (!swarm.Start(why)) {
    return Fail(why);
  }
  std::vector<Peer*> uploaders;
  for (size_t i = 0; i < sourceCounts.back(); ++i) {
    Peer* peer = swarm.Add(true, large, why);
    if (peer == nullptr) {
      return Fail(why);
    }
    uploaders.push_back(peer);
  }
  Peer* downloader = swarm.Add(false, "", why);
  if (downloader == nullptr || !swarm.Ready(why)) {
    return Fail(why);
  }
  for (int round = 0; round < rounds; ++round) {
    for (size_t count : sourceCounts) {
      const std::vector<Peer*> from(uploaders.begin(), uploaders.begin() + static_cast<std::ptrdiff_t>(count));
      const Outcome outcome = Round({downloader}, from, large, sourcesMib << 20, "sources.bin");
      if (!outcome.ok) {
        std::fprintf(stderr, "the download from %zu sources failed\n", count);
        return false;
      }
      std::fprintf(stderr, "round %d, %zu sources: %.2f s\n", round, count, outcome.seconds);
      sources[count].Add(outcome, static_cast<double>(sourcesMib), 1);
    }
  }
  return true;
}

struct ScaleFigures {
  std::map<size_t, Series> series;
  double peakMiB = 0, residentMiB = 0;
};

// The scale part: one uploader of the small file, rounds to 1, 4 and 16 downloaders at once.
bool MeasureScale(const std::string& small, uint64_t scaleMib, int rounds, ScaleFigures& scale) {
  const std::vector<size_t> downloaderCounts = {1, 4, 16};
  std::string why;
  Swarm swarm;
  if (!swarm.Start(why)) {
    return Fail(why);
  }
  Peer* uploader = swarm.Add(true, small, why);
  std::vector<Peer*> downloaders;
  for (size_t i = 0; uploader != nullptr && i < downloaderCounts.back(); ++i) {
    Peer* peer = swarm.Add(false, "", why);
    if (peer == nullptr) break;
    downloaders.push_back(peer);
  }
  if (uploader == nullptr || downloaders.size() != downloaderCounts.back() || !swarm.Ready(why)) {
    return Fail(why);
  }
  for (int round = 0; round < rounds; ++round) {
    for (size_t count : downloaderCounts) {
      const std::vector<Peer*> to(downloaders.begin(), downloaders.begin() + static_cast<std::ptrdiff_t>(count));
      const Outcome outcome = Round(to, {uploader}, small, scaleMib << 20, "scale.bin");
      if (!outcome.ok) {
        std::fprintf(stderr, "the download to %zu services failed\n", count);
        return false;
      }
      std::fprintf(stderr, "round %d, %zu downloaders: %.2f s\n", round, count, outcome.seconds);
      scale.series[count].Add(outcome, static_cast<double>(scaleMib), count);
    }
  }
  scale.peakMiB = MemoryMiB(uploader->process->Pid(), "VmHWM");
  scale.residentMiB = MemoryMiB(uploader->process->Pid(), "VmRSS");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder = argc > 1 ? argv[1] : (tmp != nullptr ? tmp : "/tmp");
  const uint64_t sourcesMib = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1024;
  const uint64_t scaleMib = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 100;
  const int rounds = argc > 4 ? std::atoi(argv[4]) : 3;
  if (sourcesMib == 0 || scaleMib == 0 || rounds <= 0) {
    std::fprintf(stderr, "usage: swarm_bench [folder] [sources MiB] [scale MiB] [rounds]\n");
    return 2;
  }
  ::setenv("TMPDIR", folder.c_str(), 1);
  bench::FigureOutput out;
  out.Machine();

  // One copy of each file; every uploader shares a link to it (one page cache for all).
  testsupport::TempDir files;
  const std::string large = files / "large.bin";
  const std::string small = files / "small.bin";
  if (!testsupport::WritePatternFile(large, sourcesMib << 20) ||
      !testsupport::WritePatternFile(small, scaleMib << 20)) {
    std::fprintf(stderr, "cannot write the shared files into %s\n", folder.c_str());
    return 1;
  }

  std::map<size_t, Series> sources;
  ScaleFigures scale;
  if (!MeasureSources(large, sourcesMib, rounds, sources) || !MeasureScale(small, scaleMib, rounds, scale)) return 1;

  out.Figure("sources_file_mib", static_cast<double>(sourcesMib), 0);
  out.Figure("scale_file_mib", static_cast<double>(scaleMib), 0);
  out.Figure("rounds", rounds, 0);
  for (const auto& [count, series] : sources) series.Print(out, "sources_" + std::to_string(count));
  for (const auto& [count, series] : scale.series) {
    series.Print(out, "scale_" + std::to_string(count) + "_downloaders");
  }
  out.Figure("scale_uploader_resident_mib", scale.residentMiB, 1);
  out.Figure("scale_uploader_peak_resident_mib", scale.peakMiB, 1);
  out.LoadAtEnd();
  return 0;
}
