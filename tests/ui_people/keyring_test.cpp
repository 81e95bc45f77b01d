// The keeper of a registration's password against real session buses of the test's own: none, one
// without a Secret Service, and one with gnome-keyring's. The keeper runs in a probe process (a
// process keeps the first session bus it reaches). Skips with one line where dbus-daemon or
// gnome-keyring-daemon is missing (scripts/setup.sh installs both).

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/desktop_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

namespace {

namespace fs = std::filesystem;
constexpr int kDeadlineMs = 20000;
const char kBusDaemon[] = "/usr/bin/dbus-daemon";
const char kKeyringDaemon[] = "/usr/bin/gnome-keyring-daemon";

class KeyringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"run", "data", "config", "home"}) fs::create_directories(dir_ / folder);
    fs::permissions(dir_ / "run", fs::perms::owner_all, fs::perm_options::replace);
  }

  // The environment of the processes on the test's bus (empty address: no bus at all).
  std::vector<std::string> Env() const {
    return {"DBUS_SESSION_BUS_ADDRESS=" + address_, "HOME=" + (dir_ / "home"),
            "XDG_RUNTIME_DIR=" + (dir_ / "run"),    "XDG_DATA_HOME=" + (dir_ / "data"),
            "XDG_CONFIG_HOME=" + (dir_ / "config"), "DISPLAY="};
  }

  // Starts a session bus of the test's own.
  bool StartBus() {
    bus_ = std::make_unique<testsupport::DesktopProcess>(
        std::vector<std::string>{kBusDaemon, "--session", "--nofork", "--nopidfile", "--print-address=1"}, Env());
    if (!bus_->WaitForOutput("\n", kDeadlineMs)) return false;
    const std::string& out = bus_->Output();
    const size_t start = out.find("unix:");
    if (start == std::string::npos) return false;
    address_ = out.substr(start, out.find('\n', start) - start);
    return true;
  }

  // The probe's one line for the program folder.
  std::string Probe(const std::vector<std::string>& args, const std::string& folder = "") {
    std::vector<std::string> argv = {VORN_KEYRING_PROBE, folder.empty() ? dir_.path() : folder};
    argv.insert(argv.end(), args.begin(), args.end());
    testsupport::DesktopProcess probe(argv, Env());
    if (probe.WaitForExit(kDeadlineMs) != 0) return "failed: " + probe.Output();
    std::string line = probe.Output();
    return line.substr(0, line.find('\n'));
  }

  void TearDown() override {
    for (auto* process : {keyring_.get(), bus_.get()}) {
      if (process) {
        ::kill(process->Pid(), SIGTERM);
        process->WaitForExit(kDeadlineMs);
      }
    }
  }

  testsupport::TempDir dir_;
  std::string address_;
  std::unique_ptr<testsupport::DesktopProcess> bus_;
  std::unique_ptr<testsupport::DesktopProcess> keyring_;
};

TEST_F(KeyringTest, WithoutASessionBusNothingIsKept) {
  EXPECT_EQ(Probe({"running"}), "running 0");
  EXPECT_EQ(Probe({"keep", "secret1"}), "not kept");
  EXPECT_EQ(Probe({"take"}), "none");
}

TEST_F(KeyringTest, ABusWithoutASecretServiceKeepsNothingAndStartsNone) {
  if (::access(kBusDaemon, X_OK) != 0) GTEST_SKIP() << "needs dbus-daemon";
  ASSERT_TRUE(StartBus()) << bus_->Output();
  EXPECT_EQ(Probe({"running"}), "running 0");
  EXPECT_EQ(Probe({"keep", "secret1"}), "not kept");
  // Keeping did not have the bus start a keyring by its name.
  EXPECT_EQ(Probe({"running"}), "running 0");
}

TEST_F(KeyringTest, TheSecretServiceKeepsThePasswordInMemoryUntilItIsTakenOnce) {
  if (::access(kBusDaemon, X_OK) != 0 || ::access(kKeyringDaemon, X_OK) != 0)
    GTEST_SKIP() << "needs dbus-daemon and gnome-keyring-daemon";
  ASSERT_TRUE(StartBus()) << bus_->Output();
  keyring_ = std::make_unique<testsupport::DesktopProcess>(
      std::vector<std::string>{kKeyringDaemon, "--foreground", "--components=secrets"}, Env());
  ASSERT_TRUE(testsupport::WaitUntil([&] { return Probe({"running"}) == "running 1"; }, kDeadlineMs))
      << keyring_->Output();

  testsupport::TempDir other;
  EXPECT_EQ(Probe({"keep", "typed-secret"}), "kept");
  EXPECT_EQ(Probe({"take"}, other.path()), "none") << "another program folder keeps its own";
  EXPECT_EQ(Probe({"take"}), "taken typed-secret");
  EXPECT_EQ(Probe({"take"}), "none") << "taken once";

  // The session collection is held in memory: nothing of it was written below the user's folders.
  EXPECT_EQ(Probe({"keep", "typed-secret"}), "kept");
  for (const auto& entry : fs::recursive_directory_iterator(dir_.path())) {
    if (!entry.is_regular_file()) continue;
    std::ifstream file(entry.path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes.find("typed-secret"), std::string::npos) << entry.path();
  }
}

}  // namespace
