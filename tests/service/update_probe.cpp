// A stand-in for the service program in the end-to-end update test. Started from a program
// folder (its own folder: no VORN_HOME), it reads its mark from "probe-version.txt" beside it
// and records its life in "probe-runs.txt": "start V", then "handover V" when the updater hands
// over to vorn-update (the probe then ends as the service does), else "done V". Every start runs
// one updater round as the service would, up to the third start (so that an update installed
// over and over ends all the same).

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/process_utils.h"
#include "platform/file_system.h"
#include "service/command/updater.h"
#include "service/foundation/config_store.h"

namespace {

void Record(const std::string& line) {
  if (FILE* file = platform::OpenFile(GetProgramDir() + "probe-runs.txt", "ab")) {
    std::fputs((line + "\n").c_str(), file);
    std::fclose(file);
  }
}

class ConsoleNotices final : public UiSink {
 public:
  bool SendToUI(std::string text, UiKeeping) override {
    std::printf("probe notice: %s", text.c_str());
    return false;
  }
};

class NoDesktopProgram final : public DesktopProgram {
 public:
  bool Running() override { return false; }
  bool AskToClose(const std::string&) override { return false; }
};

}  // namespace

int main() {
  std::string version;
  platform::ReadWholeFile(GetProgramDir() + "probe-version.txt", version);
  while (!version.empty() && (version.back() == '\n' || version.back() == '\r')) version.pop_back();

  std::string runs;
  platform::ReadWholeFile(GetProgramDir() + "probe-runs.txt", runs);
  size_t starts = 0;
  for (size_t at = runs.find("start "); at != std::string::npos; at = runs.find("start ", at + 1)) ++starts;
  Record("start " + version);
  if (starts >= 2) {
    Record("done " + version);
    return 0;
  }
  ConfigStore config;
  ConsoleNotices notices;
  NoDesktopProgram desktop;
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
