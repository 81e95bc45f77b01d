// Wake-ups of the desktop program and its service left idle on the run command's network: the
// stand-in servers of vorn-devnet (its UPnP gateway and broadcast server included) on ports the
// system picks, bob's VornSvr sharing a file, and alice's desktop program Vorn, which starts her
// VornSvr, logs in and shows her online. Once both services have mapped their peer port on the
// gateway, the log-in notice (a pop-up with a web page, 12 seconds after the main window opened)
// has come and gone and things settled, nothing is asked of anyone for the span, while the driver
// counts the wake-ups of every thread of the three processes (bench/thread_wakeups.h). The notice
// is a start-up's, not idleness: its window slides and its page loads in a browser view of its
// own, some hundred wake-ups within two seconds, which a span that met it would count.
//
// Figures: the wake-ups a second of the desktop program (desktop_*), of alice's service with the
// desktop program linked (linked_service_*) and of bob's (service_*), each with its busiest thread
// and its thread count. `--threads` lists every thread that woke on standard error. Runs on
// $DISPLAY, or on an Xvfb of its own when there is none.
//
// Usage: desktop_idle_bench [seconds] [--threads]   (default: 20)

#include <signal.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/display.h"
#include "bench/thread_wakeups.h"
#include "common/gbk_text.h"
#include "tests/support/desktop_process.h"
#include "tests/support/free_port.h"
#include "tests/support/process_sandbox.h"
#include "tests/support/process_scan.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"
#include "ui/core/service_program.h"

namespace {

namespace fs = std::filesystem;

// The programs' starts, log-ins and ends are waited for as long as any event of the test suite:
// the bound only ends a run whose event never comes.
constexpr int kDeadlineMs = testsupport::kWaitBoundMs;

// The port that follows text in the output; 0 when the text is not there.
uint16_t PortAfter(const std::string& output, const std::string& text) {
  const size_t at = output.find(text);
  return at == std::string::npos ? 0 : static_cast<uint16_t>(std::atoi(output.c_str() + at + text.size()));
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

bool Fail(const std::string& why) {
  std::fprintf(stderr, "%s\n", why.c_str());
  return false;
}

// Alice's program folder as the run command lays it out (the skins, sounds and pictures of the
// build), and bob's share.
void LayOutFolders(const testsupport::TempDir& alice, const testsupport::TempDir& share) {
  // Alice has a share root of her own, so no first-start question waits for an answer.
  fs::create_directories(alice / "share");
  const std::string bin = VORN_BIN;
  fs::create_directories(alice / "Doc");
  for (const char* shared : {"skin", "res", "sound"}) fs::create_directory_symlink(bin + "/" + shared, alice / shared);
  fs::create_symlink(bin + "/Doc/skinControl.vrx", alice / "Doc/skinControl.vrx");
  // The desktop program loads its libraries from its program folder.
  for (const auto& entry : fs::directory_iterator(bin)) {
    if (entry.path().extension() == ".so") fs::create_symlink(entry.path(), alice / entry.path().filename());
  }
  std::ofstream(share / "sample.bin") << std::string(1 << 20, 'v');
}

std::vector<std::string> DevnetArgs(const testsupport::TempDir& alice, const testsupport::TempDir& bob,
                                    const testsupport::TempDir& share) {
  std::vector<std::string> args = {VORN_DEVNET,
                                   "--write-config",
                                   alice.path(),
                                   "--share",
                                   alice / "share",
                                   "--peer-port",
                                   std::to_string(testsupport::FreePort(SOCK_DGRAM)),
                                   "--admin-port",
                                   std::to_string(testsupport::FreePort(SOCK_STREAM)),
                                   "--write-config",
                                   bob.path(),
                                   "--as",
                                   "10002",
                                   "--peer-port",
                                   std::to_string(testsupport::FreePort(SOCK_DGRAM)),
                                   "--admin-port",
                                   std::to_string(testsupport::FreePort(SOCK_STREAM)),
                                   "--share",
                                   share.path()};
  for (const char* server : {"web", "user", "card", "fun", "seed", "version", "dir", "broadcast", "log", "gateway",
                             "ssdp", "download-sink", "ping-sink"}) {
    args.insert(args.end(), {std::string("--") + server + "-port", "0"});
  }
  args.insert(args.end(), {"--checker-ports", "0,0,0,0"});
  return args;
}

// The broadcast library talks to the stand-in broadcast server from a port of its own.
void WriteBroadcastSettings(const testsupport::TempDir& user, uint16_t broadcastPort) {
  const std::string ownPort = std::to_string(testsupport::FreePort(SOCK_DGRAM));
  fs::create_directories(user / "config/vorn");
  std::ofstream(user / "config/vorn/registry.ini")
      << "[VornBrocast]\nServerPort=" << broadcastPort << "\nLocalPort=" << ownPort << "\nPeerPort=" << ownPort << "\n";
}

// The three programs whose output is read while they run.
struct Programs {
  testsupport::DesktopProcess& devnet;
  testsupport::DesktopProcess& bob;
  testsupport::DesktopProcess& vorn;

  // Until then, meanwhile and during the span the output is read, so that no program waits for
  // room in its pipe.
  void DrainUntil(double forSeconds, const std::function<bool()>& done) {
    const auto end = bench::SteadyClock::now() + std::chrono::duration<double>(forSeconds);
    while (bench::SteadyClock::now() < end && !done()) {
      for (testsupport::DesktopProcess* program : {&devnet, &bob}) program->ReadMore(0);
      vorn.ReadMore(100);
    }
  }
  void Drain(double forSeconds) {
    DrainUntil(forSeconds, [] { return false; });
  }
};

// The desktop program online with both services' peer ports mapped, the log-in notice come and
// gone and the log-in's exchanges settled; alice's service's process id, 0 when it did not come.
int SettleOnline(Programs& programs, const std::string& aliceHome) {
  testsupport::DesktopProcess& devnet = programs.devnet;
  testsupport::DesktopProcess& vorn = programs.vorn;
  const bool up = vorn.WaitForOutput("Vorn: main window painted", kDeadlineMs) &&
                  vorn.WaitForOutput(GBK("状态: 联机"), kDeadlineMs) &&
                  devnet.WaitForOutput("log-in of user 10001", kDeadlineMs);
  // Both services have mapped their peer port (UDP and TCP each).
  const bool mapped = up && testsupport::WaitUntil(
                                [&] {
                                  devnet.ReadMore(100);
                                  return Occurrences(devnet.Output(), ": Add TCP") >= 2;
                                },
                                kDeadlineMs);
  const int aliceService = FindServiceProcessId(VORNSVR_PATH, aliceHome);
  if (!up || !mapped || aliceService == 0) {
    if (aliceService != 0) KillProcessById(aliceService);
    Fail("the desktop program did not come online with both services mapped:\n" + vorn.Output() + "\n" +
         devnet.Output());
    return 0;
  }
  // The log-in notice comes and goes (its sliding window, its page).
  const auto noticeGone = [&] { return vorn.Output().find("Vorn: pop-up closed") != std::string::npos; };
  programs.DrainUntil(kDeadlineMs / 1000.0, noticeGone);
  if (!noticeGone()) {
    KillProcessById(aliceService);
    Fail("the log-in notice did not come and go:\n" + vorn.Output());
    return 0;
  }
  // The log-in's exchanges settle.
  programs.Drain(5);
  return aliceService;
}

// The wake-ups of the three processes over the idle span.
void MeasureIdle(bench::FigureOutput& out, Programs& programs, int aliceService, double seconds, bool perThread) {
  const pid_t desktop = programs.vorn.Pid();
  const pid_t bobPid = programs.bob.Pid();
  const auto desktopBefore = bench::SleepCounts(desktop);
  const auto aliceBefore = bench::SleepCounts(aliceService);
  const auto bobBefore = bench::SleepCounts(bobPid);
  const auto start = bench::SteadyClock::now();
  programs.Drain(seconds);
  const double span = bench::SecondsSince(start);
  const auto desktopAfter = bench::SleepCounts(desktop);
  const auto aliceAfter = bench::SleepCounts(aliceService);
  const auto bobAfter = bench::SleepCounts(bobPid);

  const bench::Wakeups d = bench::MeasureWakeups(desktop, desktopBefore, desktopAfter, span, "desktop", perThread);
  const bench::Wakeups a = bench::MeasureWakeups(aliceService, aliceBefore, aliceAfter, span, "alice", perThread);
  const bench::Wakeups b = bench::MeasureWakeups(bobPid, bobBefore, bobAfter, span, "bob", perThread);
  out.Figure("span_s", span, 1);
  for (const auto& [name, w] :
       {std::pair<const char*, const bench::Wakeups&>{"desktop", d}, {"linked_service", a}, {"service", b}}) {
    out.Figure(std::string(name) + "_wakeups_per_s", w.perSecond, 1);
    out.Figure(std::string(name) + "_busiest_thread_wakeups_per_s", w.busiestPerSecond, 1);
    out.Text(std::string(name) + "_busiest_thread", w.busiest.empty() ? "-" : w.busiest);
    out.Figure(std::string(name) + "_threads", static_cast<double>(w.threads), 0);
  }
  out.LoadAtEnd();
}

// The desktop program ends on a close request; its service, bob's and the network on SIGTERM.
void EndAll(Programs& programs, int aliceService) {
  ::kill(programs.vorn.Pid(), SIGTERM);
  programs.vorn.WaitForExit(kDeadlineMs);
  KillProcessById(aliceService);
  ::kill(programs.bob.Pid(), SIGTERM);
  programs.bob.WaitForExit(kDeadlineMs);
  ::kill(programs.devnet.Pid(), SIGTERM);
  programs.devnet.WaitForExit(kDeadlineMs);
}

}  // namespace

int main(int argc, char** argv) {
  // The toolkit and the programs it starts keep their files in the user's folders: here those
  // of a child process, removed once everything it started has ended.
  testsupport::RunInUserFolderSandbox();
  const std::optional<bench::IdleSpan> asked = bench::ReadIdleSpan(argc, argv, 20, "desktop_idle_bench");
  if (!asked) return 2;
  const double seconds = asked->seconds;
  const bool perThread = asked->perThread;
  bench::FigureOutput out;
  out.Machine();

  std::unique_ptr<testsupport::VirtualDisplay> xvfb;
  if (!bench::StartDisplay(xvfb, kDeadlineMs)) return Fail("Xvfb did not start: " + xvfb->Output()), 1;

  // Alice's program folder, bob's with his share, and the user's own configuration folder.
  testsupport::TempDir alice, bob, share, user;
  LayOutFolders(alice, share);
  testsupport::DesktopProcess devnet(DevnetArgs(alice, bob, share), {});
  if (!devnet.WaitForOutput("ready;", kDeadlineMs)) return Fail("vorn-devnet did not start: " + devnet.Output()), 1;
  const uint16_t ssdp = PortAfter(devnet.Output(), "SSDP on 127.0.0.1:");
  const uint16_t broadcastPort = PortAfter(devnet.Output(), "broadcast server 127.0.0.1:");
  if (ssdp == 0 || broadcastPort == 0) return Fail("no gateway or broadcast server: " + devnet.Output()), 1;
  WriteBroadcastSettings(user, broadcastPort);
  const std::string gateway = "VORN_UPNP_SSDP_PORT=" + std::to_string(ssdp);

  testsupport::DesktopProcess bobService({VORNSVR_PATH}, {"VORN_HOME=" + bob.path(), gateway});
  // Every process of the desktop program carries the marker (its web engine's, which write the
  // user's data folder until a moment after the program has ended): the folders go once all of
  // them have.
  const std::string marker = testsupport::ProcessMarker();
  testsupport::MarkedProcessesReaper reaper(marker);
  // The desktop program starts alice's service itself, as on the run command's network.
  testsupport::DesktopProcess vorn(
      {VORN_PROGRAM},
      {marker, "VORN_HOME=" + alice.path(), "VORN_DEBUG=1", "NO_AT_BRIDGE=1",
       "VORN_SERVICE_PROGRAM=" + std::string(VORNSVR_PATH), gateway, "XDG_CONFIG_HOME=" + (user / "config"),
       "XDG_DATA_HOME=" + (user / "data"), "XDG_RUNTIME_DIR=" + (user / "run")});
  Programs programs{devnet, bobService, vorn};
  const int aliceService = SettleOnline(programs, alice.path());
  if (aliceService == 0) return 1;
  MeasureIdle(out, programs, aliceService, seconds, perThread);
  EndAll(programs, aliceService);
  return 0;
}
