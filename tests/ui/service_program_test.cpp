#include "ui/core/service_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/process_table.h"
#include "ui/views/core/program_service_launcher.h"
#include "tests/support/file_bytes.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/thread_state.h"
#include "tests/support/wait_until.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

// A stand-in service process started from a given file; ended and reaped when dropped.
class StandIn {
 public:
  StandIn(const std::string& program, const std::string& programDir, const std::string& readyFile) {
    std::vector<std::string> args = {program, programDir, readyFile};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (::posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
    testsupport::WaitUntil([&] { return testsupport::ReadBytes(readyFile) == "ready"; });
  }
  ~StandIn() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  int pid() const { return pid_; }
  // Collects the process once it has ended, so that it leaves no zombie.
  bool Reap() {
    int status = 0;
    const bool done = ::waitpid(pid_, &status, 0) == pid_;
    if (done) pid_ = -1;
    return done;
  }

 private:
  pid_t pid_ = -1;
};

class ServiceProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_ / "install/home");
    std::filesystem::create_directories(dir_ / "other");
    std::filesystem::copy_file(VORN_SERVICE_STAND_IN, Service());
    std::filesystem::copy_file(VORN_SERVICE_STAND_IN, dir_ / "other/VornSvr");
  }
  std::string Service() const { return dir_ / "install/VornSvr"; }
  std::string Home() const { return dir_ / "install/home/"; }

  testsupport::TempDir dir_;
};

TEST_F(ServiceProgramTest, FindsTheServiceOfThisFolderByItsFileAndLock) {
  EXPECT_EQ(FindServiceProcessId(Service(), Home()), 0);

  // A program of the same name elsewhere, even one holding this folder's lock, is not the service.
  {
    StandIn sameName(dir_ / "other/VornSvr", Home(), dir_ / "ready1");
    ASSERT_GT(sameName.pid(), 0);
    EXPECT_EQ(FindServiceProcessId(Service(), Home()), 0);
  }
  // The service program serving another folder is not this folder's service either.
  StandIn otherInstall(Service(), dir_ / "other/", dir_ / "ready2");
  ASSERT_GT(otherInstall.pid(), 0);
  EXPECT_EQ(FindServiceProcessId(Service(), Home()), 0);

  StandIn service(Service(), Home(), dir_ / "ready3");
  ASSERT_GT(service.pid(), 0);
  EXPECT_EQ(FindServiceProcessId(Service(), Home()), service.pid());
  // Started through another path to the same file, it is still found.
  std::filesystem::create_symlink(Service(), dir_ / "link");
  EXPECT_EQ(FindServiceProcessId(dir_ / "link", Home()), service.pid());

  EXPECT_TRUE(KillProcessById(service.pid(), 1000));
  EXPECT_TRUE(service.Reap());
  EXPECT_EQ(FindServiceProcessId(Service(), Home()), 0);
  EXPECT_TRUE(platform::ProcessExists(otherInstall.pid()));
}

TEST_F(ServiceProgramTest, ServiceProgramLiesBesideTheDesktopProgram) {
  const std::string path = ServiceExecutablePath();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(std::filesystem::path(path).filename(), "VornSvr");
  EXPECT_EQ(std::filesystem::path(path).parent_path(), std::filesystem::read_symlink("/proc/self/exe").parent_path());
}

TEST_F(ServiceProgramTest, AutoStartEntry) {
  testsupport::ScopedEnv config("XDG_CONFIG_HOME", dir_ / "config");
  const std::string entry = dir_ / "config/autostart/VornSvr.desktop";
  EXPECT_TRUE(SetAutoStart(false, "", Service()));  // nothing to remove
  EXPECT_FALSE(std::filesystem::exists(entry));

  const std::string spaced = dir_ / "Program Files/VornSvr";
  EXPECT_TRUE(SetAutoStart(true, "", spaced));
  EXPECT_TRUE(SetAutoStart(true, "", spaced));
  EXPECT_EQ(testsupport::ReadBytes(entry), "[Desktop Entry]\nType=Application\nName=VornSvr\nExec=\"" + spaced +
                                               "\"\nTerminal=false\nX-GNOME-Autostart-enabled=true\n");
  // The service it starts at the next log-in serves the program folder the entry was written for.
  EXPECT_TRUE(SetAutoStart(true, "/home/u/alice", spaced));
  EXPECT_EQ(testsupport::ReadBytes(entry),
            "[Desktop Entry]\nType=Application\nName=VornSvr\nExec=env "
            "\"VORN_HOME=/home/u/alice\" \"" +
                spaced + "\"\nTerminal=false\nX-GNOME-Autostart-enabled=true\n");
  size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_ / "config/autostart")) ++files;
  EXPECT_EQ(files, 1u);

  EXPECT_TRUE(SetAutoStart(false, "", spaced));
  EXPECT_FALSE(std::filesystem::exists(entry));
  EXPECT_FALSE(SetAutoStart(true, "", ""));
}

// The service the desktop program starts holds none of the program's files or sockets (the web
// view's among them): only standard input, output and error reach it. It runs in a session of
// its own, so it outlives the program and its terminal.
TEST_F(ServiceProgramTest, AServiceTheProgramStartsGetsNoDescriptorOfTheProgram) {
  const std::string pidFile = dir_ / "service.pid";
  const std::string script = dir_ / "install/VornSvr-script";
  std::ofstream(script) << "#!/bin/sh\necho $$ > '" << pidFile << "'\nexec sleep 60\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  // Descriptors of the program that a child would keep across exec unless they are closed.
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  const int file = ::open(script.c_str(), O_RDONLY);
  ASSERT_GE(file, 0);

  ProgramServiceLauncher launcher(script, Home());
  ASSERT_TRUE(launcher.Start());
  int pid = 0;
  ASSERT_TRUE(testsupport::WaitUntil([&] {
    pid = std::atoi(testsupport::ReadBytes(pidFile).c_str());
    // Once the shell has become sleep and sleeps (its start-up reads files of its own), its
    // descriptors are the ones the service would keep.
    std::error_code error;
    if (pid <= 0 || std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error).filename() != "sleep")
      return false;
    const long call = testsupport::ThreadSyscallOf(pid, pid);
    return call == SYS_clock_nanosleep || call == SYS_nanosleep;
  }));
  std::set<int> descriptors;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
    descriptors.insert(std::atoi(entry.path().filename().c_str()));
  }
  EXPECT_EQ(descriptors, (std::set<int>{0, 1, 2}));
  EXPECT_EQ(::getsid(pid), pid) << "the service leads a session of its own";
  EXPECT_TRUE(KillProcessById(pid, 1000));
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
  ::close(file);
}

// The service the desktop program starts (at its start, after its link to the service was lost,
// or from its restart command) writes where the run command's service writes: at the end of its
// program folder's VornSvr.log, nothing of it with the program's own output. Where that log
// cannot be written the service still starts, and the program says where its output went.
TEST_F(ServiceProgramTest, AServiceTheProgramStartsAppendsItsOutputToItsFoldersLog) {
  const std::string script = dir_ / "install/VornSvr-talks";
  std::ofstream(script) << "#!/bin/sh\necho \"started with $1\"\necho 'an error' >&2\necho done > '" << (dir_ / "done")
                        << "'\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  const std::string log = Home() + "VornSvr.log";
  std::ofstream(log) << "the run command's service\n";
  // The program folder as the program names it (ending in "/") and without its last "/".
  for (const std::string& folder : {Home(), dir_ / "install/home"}) {
    std::filesystem::remove(dir_ / "done");
    ProgramServiceLauncher launcher(script, folder);
    std::string console;
    ASSERT_TRUE(testsupport::CapturingLog(console, [&] { return launcher.Start(); }));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return testsupport::ReadBytes(dir_ / "done") == "done\n"; }));
    EXPECT_EQ(console, "");
  }
  EXPECT_EQ(testsupport::ReadBytes(log),
            "the run command's service\nstarted with /run\nan error\nstarted with /run\nan error\n");
  EXPECT_FALSE(std::filesystem::exists(Home() + "vorn.log"));

  const std::string quiet = dir_ / "install/VornSvr-quiet";
  std::ofstream(quiet) << "#!/bin/sh\necho done > '" << (dir_ / "done") << "'\n";
  std::filesystem::permissions(quiet, std::filesystem::perms::owner_all);
  std::filesystem::remove(log);
  std::filesystem::create_directory(log);
  std::filesystem::remove(dir_ / "done");
  ProgramServiceLauncher launcher(quiet, Home());
  std::string console;
  ASSERT_TRUE(testsupport::CapturingLog(console, [&] { return launcher.Start(); }));
  EXPECT_TRUE(testsupport::WaitUntil([&] { return testsupport::ReadBytes(dir_ / "done") == "done\n"; }));
  EXPECT_EQ(console,
            "Vorn: the service's log " + log + " cannot be written; the service's output goes with this program's\n");
  EXPECT_FALSE(ProgramServiceLauncher(dir_ / "install/missing", Home()).Start());
}

}  // namespace
