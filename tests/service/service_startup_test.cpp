// Starts the real VornSvr program in a program folder of its own.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "service/foundation/config_store.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace {

constexpr int kDeadlineMs = 30000;

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs = kDeadlineMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// One VornSvr process with its output in a file; killed when the test leaves it running.
class ServiceProcess {
 public:
  ServiceProcess(const std::string& home, const std::string& outputPath) : output_(outputPath) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      std::string entry = *e;
      if (entry.rfind("VORN_HOME=", 0) != 0 && entry.rfind("VORN_CLOCK_SCALE=", 0) != 0) env.push_back(entry);
    }
    env.push_back("VORN_HOME=" + home);
    env.push_back("VORN_CLOCK_SCALE=100");  // the 5-second pauses take 50 ms
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = VORNSVR_PATH;
    char* argv[] = {program.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~ServiceProcess() {
    if (pid_ > 0 && !status_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  bool Started() const { return pid_ > 0; }
  std::string Output() const { return ReadBytes(output_); }
  bool Running() {
    Poll();
    return !status_;
  }
  // The exit status once the process has ended within the time.
  std::optional<int> WaitForExit(int timeoutMs = kDeadlineMs) {
    WaitUntil([this] { return !Running(); }, timeoutMs);
    return status_;
  }
  void Signal(int sig) { ::kill(pid_, sig); }

 private:
  void Poll() {
    if (status_ || pid_ <= 0) return;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
  }

  std::string output_;
  pid_t pid_ = -1;
  std::optional<int> status_;
};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

bool ExitedWith(const std::optional<int>& status, int code) {
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

TEST(ServiceStartup, SecondServiceLeavesAtOnceAndTheFirstWaitsForAUser) {
  testsupport::TempDir home;
  ServiceProcess first(home.path(), home / "first.out");
  ASSERT_TRUE(first.Started());
  ASSERT_TRUE(WaitUntil([&] { return Contains(first.Output(), GBK("读不到用户ID")); })) << first.Output();
  EXPECT_TRUE(first.Running());
  // The defaults, with the upload kinds of the built-in server directory (no NatLog).
  std::string expected = ReadBytes(VORN_TEST_DATA_DIR "/config_default.xml");
  const std::string natLogOn = "<NatLog>y</NatLog>";
  expected.replace(expected.find(natLogOn), natLogOn.size(), "<NatLog>n</NatLog>");
  EXPECT_EQ(ReadBytes(home / "config.xml"), expected);
  for (const char* log : {"vornsvr.log", "vodlog.txt"}) {
    struct stat st {};
    EXPECT_EQ(::stat((home / log).c_str(), &st), 0) << log;
    EXPECT_EQ(st.st_size, 0) << log;
  }

  struct stat before {};
  ASSERT_EQ(::stat((home / "config.xml").c_str(), &before), 0);
  {
    ServiceProcess second(home.path(), home / "second.out");
    ASSERT_TRUE(second.Started());
    EXPECT_TRUE(ExitedWith(second.WaitForExit(), 0));
    EXPECT_EQ(second.Output(), "") << "the second service says and does nothing";
  }
  struct stat after {};
  ASSERT_EQ(::stat((home / "config.xml").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the second service left config.xml alone";
  EXPECT_TRUE(first.Running());
  EXPECT_FALSE(Contains(first.Output(), "VornSvr started")) << "no user, so start-up waits";

  // The user interface's log-in stores a user id; the waiting service goes on.
  {
    testsupport::ScopedEnv env("VORN_HOME", home.path());
    ConfigStore config;
    ASSERT_TRUE(config.SetInt("UID", 1234));
  }
  ASSERT_TRUE(WaitUntil([&] { return Contains(first.Output(), "VornSvr started"); })) << first.Output();

  first.Signal(SIGTERM);
  EXPECT_TRUE(ExitedWith(first.WaitForExit(), 0));
  EXPECT_TRUE(Contains(first.Output(), "VornSvr ends (0)")) << first.Output();
}

TEST(ServiceStartup, ConfiguredUserStartsWithoutWaitingAndInterruptEndsIt) {
  testsupport::TempDir home;
  {
    testsupport::ScopedEnv env("VORN_HOME", home.path());
    ConfigStore config;
    testing::internal::CaptureStdout();
    config.SetString("Email", "ann@example.org");
    testing::internal::GetCapturedStdout();
  }
  ServiceProcess service(home.path(), home / "service.out");
  ASSERT_TRUE(service.Started());
  ASSERT_TRUE(WaitUntil([&] { return Contains(service.Output(), "VornSvr started"); })) << service.Output();
  EXPECT_FALSE(Contains(service.Output(), GBK("读不到用户ID")));
  service.Signal(SIGINT);
  EXPECT_TRUE(ExitedWith(service.WaitForExit(), 0));
}

TEST(ServiceStartup, UnusableProgramFolderIsAnError) {
  testsupport::TempDir home;
  std::ofstream(home / "file") << "x";
  ServiceProcess service(home / "file", home / "service.out");
  ASSERT_TRUE(service.Started());
  EXPECT_TRUE(ExitedWith(service.WaitForExit(), 1)) << service.Output();
  EXPECT_TRUE(Contains(service.Output(), "program folder")) << service.Output();
}

}  // namespace
