#pragma once
// The programs started exactly as scripts/run.sh lays them out, on ports the system picks so that
// a test runs beside run.sh and other tests: scripts/local_network.sh (the same description run.sh
// uses) makes alice's program folder, bob's beside it and their shares and runs vorn-devnet, which
// writes both folders' settings; two VornSvr from the build's bin/ with VORN_HOME, and the desktop
// program Vorn from the build's bin/ with VORN_HOME of alice's folder, and another with bob's
// (run.sh starts both where a display is set). Nothing is linked or copied
// into a program folder: the programs find their libraries, skins and pages where the build put
// them. Apart from run.sh's, each program's environment names the UPnP discovery port of this
// network's gateway (run.sh's is the system's), and the desktop program gets the test's own user
// folders (XDG_*, the same for both desktop programs, as for two programs of one user), debug
// lines (VORN_DEBUG) and the sanitizers' suppressions of the toolkit. Like
// a desktop program started by run.sh on a bare display, it gets no session bus and no word
// about the accessibility bridge (the test display's NO_AT_BRIDGE is taken away).
//
// Every process of a layout carries a marker in its environment: Stop ends them in run.sh's order
// (the desktop programs, the services, the local network last) and Leftovers finds any that
// remain, however they were started (the toolkit's helpers too). The layout's folders go once
// all of them have ended: the web engine's processes outlive the desktop program a moment and
// write the user's data folder meanwhile.
//
// StartRunCommand starts the local network and both services through the run command itself
// (scripts/run_programs.sh, as run.sh runs it once it has built, here without a display and on
// ports the system picks): the desktop programs started afterwards carry the run's VORN_RUN, as
// those the run command starts do, so that its stop counts them and what they start as its own.

#include <signal.h>
#include <sys/socket.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/desktop_process.h"
#include "tests/support/free_port.h"
#include "tests/support/process_scan.h"
#include "tests/support/temp_dir.h"
#include "tests/support/toolkit_suppressions.h"
#include "tests/support/wait_until.h"

namespace testsupport {

class RunLayout {
 public:
  // The programs' starts, log-ins and ends are waited for as long as any event of the suite: the
  // bound only ends a test whose event never comes.
  static constexpr int kDeadlineMs = kWaitBoundMs;

  // bin: the build's bin/ (the install folder); source: the repository (for the scripts).
  RunLayout(std::string bin, std::string source)
      : bin_(std::move(bin)), source_(std::move(source)), marker_(ProcessMarker()), reaper_(marker_) {
    std::ofstream(dir_ / "leaks.supp") << kToolkitLeakSuppressions;
    std::ofstream(dir_ / "races.supp") << kToolkitRaceSuppressions;
  }
  ~RunLayout() { Stop(); }
  RunLayout(const RunLayout&) = delete;
  RunLayout& operator=(const RunLayout&) = delete;

  // Alice's program folder (run.sh's run/), bob's (run/peer/) and their shares.
  std::string AliceHome() const { return dir_ / "run"; }
  std::string BobHome() const { return dir_ / "run/peer"; }
  std::string AliceShare() const { return dir_ / "run/share"; }
  std::string BobShare() const { return dir_ / "run/peer-share"; }
  // The test's own user folders, given to the desktop program as XDG_CONFIG_HOME, XDG_DATA_HOME
  // and XDG_RUNTIME_DIR (where its instance socket is, made private by the program).
  std::string UserConfig() const { return dir_ / "user/config"; }
  std::string UserData() const { return dir_ / "user/data"; }
  std::string UserRuntime() const { return dir_ / "user-run"; }
  // The marker entry every process of the layout carries ("NAME=value").
  const std::string& Marker() const { return marker_; }

  DesktopProcess& Network() { return *network_; }
  DesktopProcess& RunCommand() { return *runCommand_; }
  DesktopProcess& AliceService() { return *alice_; }
  DesktopProcess& BobService() { return *bob_; }
  DesktopProcess& Desktop() { return *desktop_; }
  DesktopProcess& BobDesktop() { return *bobDesktop_; }

  // The local network and both services, each service once logged in ("VornSvr started"). why
  // says what did not start.
  bool StartNetworkAndServices(std::string& why) {
    std::vector<std::string> networkEnvironment{marker_};
    if (!presenceSeconds_.empty()) networkEnvironment.push_back("VORN_PRESENCE_SECONDS=" + presenceSeconds_);
    network_ =
        std::make_unique<DesktopProcess>(std::vector<std::string>{"/bin/bash", source_ + "/scripts/local_network.sh",
                                                                  bin_, AliceHome(), "--picked-ports"},
                                         networkEnvironment);
    if (!network_->WaitForOutput("ready;", kDeadlineMs)) return Fail(why, "vorn-devnet", *network_);
    const std::optional<int> ssdp = PortAfter(network_->Output(), "SSDP on 127.0.0.1:");
    if (!ssdp) return Fail(why, "the gateway's SSDP port", *network_);
    ssdpPort_ = std::to_string(*ssdp);
    alice_ = LaunchService(AliceHome());
    bob_ = LaunchService(BobHome());
    for (DesktopProcess* service : {alice_.get(), bob_.get()}) {
      if (!service->WaitForOutput("VornSvr started", kDeadlineMs)) return Fail(why, "a service", *service);
    }
    return true;
  }

  // The run command without a display: the local network and both services, each service once
  // logged in ("VornSvr started" in its folder's log). why says what did not start.
  bool StartRunCommand(std::string& why) {
    std::vector<std::string> environment{marker_, "DISPLAY"};
    if (!logBytes_.empty()) environment.push_back("VORN_LOG_BYTES=" + logBytes_);
    runCommand_ =
        std::make_unique<DesktopProcess>(std::vector<std::string>{"/bin/bash", source_ + "/scripts/run_programs.sh",
                                                                  bin_, AliceHome(), "--picked-ports"},
                                         environment);
    for (const std::string& home : {AliceHome(), BobHome()}) {
      const bool started = WaitUntil(
          [&] {
            runCommand_->ReadMore(0);
            return ServiceLog(home).find("VornSvr started") != std::string::npos;
          },
          kDeadlineMs);
      if (!started) return Fail(why, "the service of " + home, *runCommand_);
    }
    const std::optional<int> ssdp = PortAfter(NetworkOutput(), "SSDP on 127.0.0.1:");
    if (!ssdp) return Fail(why, "the gateway's SSDP port", *runCommand_);
    ssdpPort_ = std::to_string(*ssdp);
    for (const int pid : Leftovers()) {
      const std::string entry = EnvironmentEntry(pid, "VORN_RUN=");
      if (!entry.empty()) runEntry_ = entry;
    }
    if (runEntry_.empty()) return Fail(why, "a process with the run's VORN_RUN", *runCommand_);
    return true;
  }

  // Alice's service ended with SIGTERM and started again in her folder, as a user restarts it;
  // true once the new one is logged in ("VornSvr started").
  bool RestartAliceService(std::string& why) {
    return StopService(alice_, "alice's service", why) && StartService(alice_, AliceHome(), "alice's service", why);
  }
  // Bob's service ended with SIGTERM, as a user stops it; true once it has ended.
  bool StopBobService(std::string& why) { return StopService(bob_, "bob's service", why); }
  // Bob's service started again in his folder; true once it is logged in ("VornSvr started").
  bool StartBobService(std::string& why) { return StartService(bob_, BobHome(), "bob's service", why); }

  // Before StartNetworkAndServices: both services run on a clock scale times as fast as real
  // time, so their heartbeats come scale times as often, and the heartbeat server takes a user
  // silent for presenceSeconds for offline (through local_network.sh's VORN_PRESENCE_SECONDS): a
  // stopped service is offline within seconds instead of minutes.
  void QuickenPresence(int scale, int presenceSeconds) {
    clockScale_ = std::to_string(scale);
    presenceSeconds_ = std::to_string(presenceSeconds);
  }

  // Before StartRunCommand: the services of the run command keep their logs under bytes (through
  // VORN_LOG_BYTES) instead of 16 MiB.
  void LimitServiceLogs(size_t bytes) { logBytes_ = std::to_string(bytes); }

  // What a program folder's service wrote into its log file and the one moved aside before it
  // (VornSvr.log.1, then VornSvr.log), in the order written.
  static std::string ServiceLog(const std::string& home) {
    return ReadText(home + "/VornSvr.log.1") + ReadText(home + "/VornSvr.log");
  }

  // The broadcast server's port, from the local network's output; nothing before it is ready.
  std::optional<int> BroadcastPort() const { return PortAfter(NetworkOutput(), "broadcast server 127.0.0.1:"); }
  // The update web server's port, from the local network's output.
  std::optional<int> WebPort() const { return PortAfter(NetworkOutput(), "update web server http://127.0.0.1:"); }

  // The desktop program for alice's folder, as run.sh starts it; its broadcast library talks to
  // this network's broadcast server (the user folders' registry names it) from a port of its own.
  // extra: NAME=value entries (or NAME to take one away) beside DesktopEnvironment's.
  DesktopProcess& StartDesktop(const std::vector<std::string>& arguments = {},
                               const std::vector<std::string>& extra = {}) {
    desktop_ = StartDesktopFor(AliceHome(), arguments, extra);
    return *desktop_;
  }

  // The desktop program for alice's folder started once more with arguments (a link), as the
  // desktop's link handler starts it: it hands them to the program already running and ends.
  std::unique_ptr<DesktopProcess> StartDesktopAgain(const std::vector<std::string>& arguments) const {
    return StartDesktopFor(AliceHome(), arguments, {});
  }

  // The desktop program for bob's folder, as run.sh starts it beside alice's, with the same user
  // folders.
  DesktopProcess& StartBobDesktop(const std::vector<std::string>& arguments = {},
                                  const std::vector<std::string>& extra = {}) {
    bobDesktop_ = StartDesktopFor(BobHome(), arguments, extra);
    return *bobDesktop_;
  }

  // The environment a desktop program for the program folder home gets beside the test's: see the
  // top of this file.
  std::vector<std::string> DesktopEnvironment(const std::string& home) const {
    std::vector<std::string> environment = {marker_,
                                            "NO_AT_BRIDGE",
                                            "DBUS_SESSION_BUS_ADDRESS",
                                            "VORN_HOME=" + home,
                                            "VORN_DEBUG=1",
                                            "VORN_UPNP_SSDP_PORT=" + ssdpPort_,
                                            "XDG_CONFIG_HOME=" + UserConfig(),
                                            "XDG_DATA_HOME=" + UserData(),
                                            "XDG_RUNTIME_DIR=" + UserRuntime(),
                                            WithSuppressions("LSAN_OPTIONS", dir_ / "leaks.supp"),
                                            WithSuppressions("TSAN_OPTIONS", dir_ / "races.supp")};
    if (!runEntry_.empty()) environment.push_back(runEntry_);
    return environment;
  }

  // Ends the programs in run.sh's order, with SIGTERM, each once the one before it has ended: the
  // desktop programs (alice's, bob's), the services, the local network. True when each ended
  // within the deadline.
  bool Stop() {
    bool ended = true;
    for (DesktopProcess* program :
         {desktop_.get(), bobDesktop_.get(), alice_.get(), bob_.get(), network_.get(), runCommand_.get()}) {
      if (!program) continue;
      if (!program->WaitForExit(0)) ::kill(program->Pid(), SIGTERM);
      ended &= program->WaitForExit(kDeadlineMs).has_value();
    }
    return ended;
  }

  // The processes of the layout still running (after Stop: none should be).
  std::vector<int> Leftovers() const { return ProcessesWithEnvironment(marker_); }

 private:
  std::unique_ptr<DesktopProcess> LaunchService(const std::string& home) const {
    std::vector<std::string> environment{marker_, "VORN_HOME=" + home, "VORN_UPNP_SSDP_PORT=" + ssdpPort_};
    if (!clockScale_.empty()) environment.push_back("VORN_CLOCK_SCALE=" + clockScale_);
    return std::make_unique<DesktopProcess>(std::vector<std::string>{bin_ + "/VornSvr"}, environment);
  }

  // Ends a service with SIGTERM (nothing when it has ended); true once it has.
  bool StopService(const std::unique_ptr<DesktopProcess>& service, const std::string& name, std::string& why) {
    if (!service) return Fail(why, name + " (never started)", *network_);
    if (!service->WaitForExit(0)) ::kill(service->Pid(), SIGTERM);
    if (!service->WaitForExit(kDeadlineMs)) return Fail(why, "the end of " + name, *service);
    return true;
  }

  // A new service in home in place of one that has ended; true once it is logged in.
  bool StartService(std::unique_ptr<DesktopProcess>& service, const std::string& home, const std::string& name,
                    std::string& why) {
    service = LaunchService(home);
    if (!service->WaitForOutput("VornSvr started", kDeadlineMs)) return Fail(why, name, *service);
    return true;
  }

  // A desktop program for the program folder home. The user folders' registry names this
  // network's broadcast server and a port of the user's own for the broadcast library; written by
  // the first desktop program's start, read by both.
  std::unique_ptr<DesktopProcess> StartDesktopFor(const std::string& home, const std::vector<std::string>& arguments,
                                                  const std::vector<std::string>& extra) const {
    const std::string registry = UserConfig() + "/vorn/registry.ini";
    const std::optional<int> broadcast = BroadcastPort();
    if (broadcast && !std::filesystem::exists(registry)) {
      const std::string own = std::to_string(FreePort(SOCK_DGRAM));
      std::filesystem::create_directories(UserConfig() + "/vorn");
      std::ofstream(registry) << "[VornBrocast]\nServerPort=" << *broadcast << "\nLocalPort=" << own
                              << "\nPeerPort=" << own << "\n";
    }
    std::vector<std::string> argv{bin_ + "/Vorn"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment = DesktopEnvironment(home);
    environment.insert(environment.end(), extra.begin(), extra.end());
    return std::make_unique<DesktopProcess>(argv, environment);
  }

  // What the local network wrote: its output, or the run command's log of it.
  std::string NetworkOutput() const {
    if (network_) return network_->Output();
    return runCommand_ ? ReadText(AliceHome() + "/devnet.log") : std::string();
  }

  static std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  // The entry of the process's environment that starts with prefix ("NAME="); "" for none.
  static std::string EnvironmentEntry(int pid, const std::string& prefix) {
    const std::string environment = ReadText("/proc/" + std::to_string(pid) + "/environ");
    for (size_t at = 0; at < environment.size();) {
      size_t next = environment.find('\0', at);
      if (next == std::string::npos) next = environment.size();
      if (environment.compare(at, prefix.size(), prefix) == 0) return environment.substr(at, next - at);
      at = next + 1;
    }
    return {};
  }

  static bool Fail(std::string& why, const std::string& what, const DesktopProcess& process) {
    why = what + " did not start:\n" + process.Output();
    return false;
  }

  // The number after the first occurrence of label in text.
  static std::optional<int> PortAfter(const std::string& text, const std::string& label) {
    const size_t at = text.find(label);
    if (at == std::string::npos) return std::nullopt;
    const int port = std::atoi(text.c_str() + at + label.size());
    return port > 0 ? std::optional<int>(port) : std::nullopt;
  }

  // NAME=value: the sanitizer options of this process with the toolkit's suppressions added.
  static std::string WithSuppressions(const char* name, const std::string& file) {
    const char* options = std::getenv(name);
    return std::string(name) + "=" + (options ? std::string(options) + " " : "") + "suppressions=" + file;
  }

  const std::string bin_;
  const std::string source_;
  TempDir dir_;
  const std::string marker_;
  MarkedProcessesReaper reaper_;  // after dir_: what is left of the layout ends before it goes
  std::string ssdpPort_ = "0";
  std::string clockScale_;       // empty: the services' clocks run in real time
  std::string presenceSeconds_;  // empty: the heartbeat server's own presence time
  std::string logBytes_;         // empty: the services' logs have their own bound
  std::string runEntry_;         // VORN_RUN=... of the run command's run; empty without one
  std::unique_ptr<DesktopProcess> network_;
  std::unique_ptr<DesktopProcess> alice_;
  std::unique_ptr<DesktopProcess> bob_;
  std::unique_ptr<DesktopProcess> desktop_;
  std::unique_ptr<DesktopProcess> bobDesktop_;
  std::unique_ptr<DesktopProcess> runCommand_;
};

}  // namespace testsupport
