// A stand-in for the service program in the end-to-end update tests. Started from a folder of
// program files, it reads its mark from "probe-version.txt" beside it and records its life in
// "probe-runs.txt" of its program folder (VORN_HOME, or its own folder): "start V", then
// "handover V" when the updater hands over to vorn-update (the probe then ends as the service
// does), else "done V". Every start runs one updater round as the service would, up to the fourth
// start (so that an update installed over and over ends all the same).
//
// Started with "--desktop" it stands in for the desktop program of its program folder: it holds
// the program's instance lock, records "desktop start" and "desktop end" in "desktop-runs.txt"
// and ends on SIGTERM. The service-side probe closes it that way before a hand-over and starts it
// again with "--desktop".

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/process_utils.h"
#include "platform/file_system.h"
#include "platform/named_mutex.h"
#include "platform/process_table.h"
#include "platform/program_dir.h"
#include "platform/program_launcher.h"
#include "service/command/updater.h"
#include "service/foundation/config_store.h"

namespace {

void Record(const std::string& line, const char* file = "probe-runs.txt") {
  if (FILE* out = platform::OpenFile(GetProgramDir() + file, "ab")) {
    std::fputs((line + "\n").c_str(), out);
    std::fclose(out);
  }
}

class ConsoleNotices final : public UiSink {
 public:
  bool SendToUI(std::string text, UiKeeping) override {
    std::printf("probe notice: %s", text.c_str());
    return false;
  }
};

// The desktop stand-in of the program folder, found by its instance lock.
class LockedDesktopProgram final : public DesktopProgram {
 public:
  LockedDesktopProgram()
      : lockFile_(
            platform::NamedMutex::LockFilePath(LinkedDesktopProgram::kInstanceMutex, platform::ProgramDirNative())) {}
  bool Running() override { return ProcessId() != 0; }
  bool AskToClose(const std::string&) override {
    const int pid = ProcessId();
    return pid != 0 && ::kill(pid, SIGTERM) == 0;
  }
  int ProcessId() override { return platform::FindFlockHolder(lockFile_); }
  bool Start(const std::string& executable) override { return platform::SpawnDetached({executable, "--desktop"}); }

 private:
  const std::string lockFile_;
};

int RunDesktop() {
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  platform::NamedMutex instance;
  if (!instance.TryAcquire(LinkedDesktopProgram::kInstanceMutex, platform::ProgramDirNative())) return 1;
  Record("desktop start", "desktop-runs.txt");
  int signalNumber = 0;
  sigwait(&stop, &signalNumber);
  Record("desktop end", "desktop-runs.txt");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--desktop") return RunDesktop();

  const std::string program = platform::ExecutablePath();
  std::string version;
  platform::ReadWholeFile(program.substr(0, program.rfind('/') + 1) + "probe-version.txt", version);
  while (!version.empty() && (version.back() == '\n' || version.back() == '\r')) version.pop_back();

  std::string runs;
  platform::ReadWholeFile(GetProgramDir() + "probe-runs.txt", runs);
  size_t starts = 0;
  for (size_t at = runs.find("start "); at != std::string::npos; at = runs.find("start ", at + 1)) ++starts;
  Record("start " + version);
  if (starts >= 3) {
    Record("done " + version);
    return 0;
  }
  ConfigStore config;
  ConsoleNotices notices;
  LockedDesktopProgram desktop;
  platform::Clock clock;
  Updater updater(config, notices, desktop, clock, UpdaterPaths::ForService(), [&] {
    Record("handover " + version);
    std::fflush(stdout);
    std::_Exit(0);
  });
  updater.UpdateRound();
  Record("done " + version);
  return 0;
}
