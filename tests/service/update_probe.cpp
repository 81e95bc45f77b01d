// A stand-in for the service program in the end-to-end update test. Started from a program
// folder (its own folder: no VORN_HOME), it reads its version from "probe-version.txt" beside it
// and records its life in "probe-runs.txt": "start V", then "handover V" when the updater hands
// over to vorn-update (the probe then ends as the service does), else "done V". Version "1" runs
// one updater round as the service would; a later one stands for the installed program and only
// records that it was started (the version the service reports is built into the program, so a
// probe cannot report a newer one).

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

}  // namespace

int main() {
  std::string version;
  platform::ReadWholeFile(GetProgramDir() + "probe-version.txt", version);
  while (!version.empty() && (version.back() == '\n' || version.back() == '\r')) version.pop_back();

  Record("start " + version);
  if (version != "1") {
    Record("done " + version);
    return 0;
  }
  ConfigStore config;
  ConsoleNotices notices;
  Updater updater(config, notices, UpdaterPaths::ForService(), [&] {
    Record("handover " + version);
    std::fflush(stdout);
    std::_Exit(0);
  });
  updater.UpdateRound();
  Record("done " + version);
  return 0;
}
