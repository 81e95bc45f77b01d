// Starts the real VornSvr program in a program folder of its own, whose servers are ports of the
// test's own that nobody answers on.

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/log_capture.h"
#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "service/foundation/config_store.h"
#include "tests/service/command_test_support.h"
#include "tests/service/quiet_program_folder.h"
#include "tests/support/free_port.h"
#include "tests/support/other_user.h"
#include "tests/support/service_process.h"
#include "tests/support/temp_dir.h"

namespace {

using servicetest::QuietProgramFolder;
using servicetest::ReadBytes;
using servicetest::ServiceProcess;
using servicetest::WaitUntil;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Takes the raw wait status. An empty status or a process killed by a signal gives false, whatever
// the code asked for.
bool ExitedWith(const std::optional<int>& status, int code) {
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

// Follows one service from its wait for a user to an ordered end, while a second one tries the
// same folder. The first must stay alive throughout, as its lock is what turns the second away.
TEST(ServiceStartup, SecondServiceLeavesAtOnceAndTheFirstWaitsForAUser) {
  testsupport::TempDir home;
  const QuietProgramFolder folder(home.path());
  ASSERT_TRUE(folder.Ready());
  ServiceProcess first(home.path(), home / "first.out");
  ASSERT_TRUE(first.Started());
  // The service writes this message in GBK bytes, so the literal is converted before the search.
  // Once it shows, config.xml is ready to be compared.
  ASSERT_TRUE(WaitUntil([&] { return Contains(first.Output(), GBK("读不到用户ID")); })) << first.Output();
  EXPECT_TRUE(first.Running());
  // The defaults with the folder's servers, and the upload kinds of its server directory (no
  // NatLog).
  std::string expected = ReadBytes(VORN_TEST_DATA_DIR "/config_default.xml");
  // The expected file is the default one with the folder's keys written over it, and the
  // comparison below is byte for byte, so a new default must be added to the test data too.
  for (const auto& [key, value] : folder.Keys()) ASSERT_TRUE(svcxml::XmlSetValue(expected, key, value)) << key;
  const std::string natLogOn = "<NatLog>y</NatLog>";
  // The default file must contain this element: if find returned npos, replace would throw
  // std::out_of_range.
  expected.replace(expected.find(natLogOn), natLogOn.size(), "<NatLog>n</NatLog>");
  EXPECT_EQ(ReadBytes(home / "config.xml"), expected);
  struct stat vodLog {};
  EXPECT_EQ(::stat((home / "vodlog.txt").c_str(), &vodLog), 0);
  EXPECT_EQ(vodLog.st_size, 0);
  // Its output is its standard output alone, which whoever started it appends to the folder's
  // VornSvr.log: it makes no log of that name, nor an empty one whose name differs in case.
  for (const char* log : {"vornsvr.log", "VornSvr.log"}) EXPECT_FALSE(std::filesystem::exists(home / log)) << log;

  // The inode number tells a file that was replaced by a new one of the same name, even when both
  // hold identical bytes.
  struct stat before {};
  ASSERT_EQ(::stat((home / "config.xml").c_str(), &before), 0);
  {
    ServiceProcess second(home.path(), home / "second.out");
    ASSERT_TRUE(second.Started());
    EXPECT_TRUE(ExitedWith(second.WaitForExit(), 0));
    // Compared for equality, so one further line of output from the second service fails the test.
    EXPECT_EQ(second.Output(), "VornSvr: not started: the lock file " + home / ".VornSvr.lock" +
                                   " is held by process " + std::to_string(first.Pid()) + " of user " +
                                   testsupport::UserNameOf(::geteuid()) + "\n")
        << "the second service says why it leaves, and does nothing";
  }
  struct stat after {};
  ASSERT_EQ(::stat((home / "config.xml").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the second service left config.xml alone";
  EXPECT_TRUE(first.Running());
  EXPECT_FALSE(Contains(first.Output(), "VornSvr started")) << "no user, so start-up waits";

  // The user interface's log-in stores a user id; the waiting service goes on.
  {
    // The variable has to be set before the ConfigStore is built, so that this process writes to
    // the service's folder; the block ends both before the test goes on.
    testsupport::ScopedEnv env("VORN_HOME", home.path());
    ConfigStore config;
    ASSERT_TRUE(config.SetInt("UID", 1234));
  }
  // The user id was stored by another process, so the running service has to notice the change in
  // its folder by itself.
  ASSERT_TRUE(WaitUntil([&] { return Contains(first.Output(), "VornSvr started"); })) << first.Output();

  first.Signal(SIGTERM);
  // Exit code 0 shows that the signal was handled; a process killed by SIGTERM has no exit code
  // and fails here.
  EXPECT_TRUE(ExitedWith(first.WaitForExit(), 0));
  EXPECT_TRUE(Contains(first.Output(), "VornSvr ends (0)")) << first.Output();
}

// An Email without a UID is enough for start-up to go on, and SIGINT must end the service as
// SIGTERM does in the test before.
TEST(ServiceStartup, ConfiguredUserStartsWithoutWaitingAndInterruptEndsIt) {
  testsupport::TempDir home;
  const QuietProgramFolder folder(home.path());
  ASSERT_TRUE(folder.Ready());
  {
    testsupport::ScopedEnv env("VORN_HOME", home.path());
    ConfigStore config;
    testsupport::StartLogCapture();
    config.SetString("Email", "ann@example.org");
    testsupport::TakeLogCapture();
  }
  ServiceProcess service(home.path(), home / "service.out");
  ASSERT_TRUE(service.Started());
  ASSERT_TRUE(WaitUntil([&] { return Contains(service.Output(), "VornSvr started"); })) << service.Output();
  // Looked for only after the started line, so a wait during start-up would already have left its
  // message in the output.
  EXPECT_FALSE(Contains(service.Output(), GBK("读不到用户ID")));
  service.Signal(SIGINT);
  EXPECT_TRUE(ExitedWith(service.WaitForExit(), 0));
}

TEST(ServiceStartup, StopServiceOverTheCommandLinkEndsTheServiceInOrder) {
  testsupport::TempDir home;
  const QuietProgramFolder folder(home.path());
  ASSERT_TRUE(folder.Ready());
  // The port is picked here and stored in the folder's settings before the service starts, so the
  // test knows where to connect.
  const uint16_t port = testsupport::FreePort(SOCK_STREAM);
  {
    testsupport::ScopedEnv env("VORN_HOME", home.path());
    ConfigStore config;
    testsupport::StartLogCapture();
    config.SetString("Email", "ann@example.org");
    config.SetInt("AdminPort", port);
    testsupport::TakeLogCapture();
  }
  ServiceProcess service(home.path(), home / "service.out");
  ASSERT_TRUE(service.Started());
  ASSERT_TRUE(WaitUntil([&] { return Contains(service.Output(), "VornSvr started"); })) << service.Output();

  // Without the cookie the command is never read.
  commandtest::LinkClient stranger;
  ASSERT_TRUE(stranger.Connect(port));
  ASSERT_TRUE(stranger.SendCommand("<Cmd>STOPSERVICE</Cmd>\n"));
  // Waiting for the close comes first: the check that the service still runs then follows its
  // handling of this link, where an earlier check could pass too soon.
  EXPECT_TRUE(stranger.ClosedByServer());
  EXPECT_TRUE(service.Running());

  commandtest::LinkClient client;
  ASSERT_TRUE(client.Connect(port));
  // The cookie is taken from the program folder and has to go out before the command; the same
  // command without it got the link above closed.
  ASSERT_TRUE(client.SendCookie(home.path()));
  ASSERT_TRUE(client.SendCommand("<Cmd>STOPSERVICE</Cmd>\n"));
  // The exit is awaited before the output is searched, so the closing line has been written by
  // then.
  EXPECT_TRUE(ExitedWith(service.WaitForExit(), 0)) << service.Output();
  EXPECT_TRUE(Contains(service.Output(), "VornSvr ends (0)")) << "the ordered end, exit hooks first";
  // The service has ended by now, so an answer it had sent would be waiting to be read here.
  EXPECT_FALSE(client.Receive(1000).has_value()) << "no answer";
}

// A regular file stands where the program folder should be. The output goes beside it in the
// temporary folder, so the error can still be read.
TEST(ServiceStartup, UnusableProgramFolderIsAnError) {
  testsupport::TempDir home;
  std::ofstream(home / "file") << "x";
  ServiceProcess service(home / "file", home / "service.out");
  // This holds even though the service is about to fail: the process is launched, and the failure
  // shows only in its exit code 1.
  ASSERT_TRUE(service.Started());
  EXPECT_TRUE(ExitedWith(service.WaitForExit(), 1)) << service.Output();
  EXPECT_TRUE(Contains(service.Output(), "program folder")) << service.Output();
}

}  // namespace
