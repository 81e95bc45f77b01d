// The updater's hand-over: a running desktop program is asked to close and waited for (its link,
// its lock and its process), a try put off while programs run from the program files is offered
// again, and the desktop program closed for the hand-over is started again.

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "platform/file_system.h"
#include "platform/named_mutex.h"
#include "platform/process_table.h"
#include "platform/spawn_process.h"
#include "service/command/admin_server.h"
#include "tests/service/command_test_support.h"
#include "tests/service/updater_fixture.h"
#include "tests/support/wait_until.h"

using namespace svcxml;
using updaterfixture::Contains;
using updaterfixture::NewVersionNotice;
using updaterfixture::RefusalNotice;
using updaterfixture::UpdaterTest;

namespace {

// A desktop program run by a process started from a program file, which ends when it is asked to
// close (unless told to stay); its starts are recorded.
class ProcessDesktop final : public DesktopProgram {
 public:
  explicit ProcessDesktop(std::string program) : program_(std::move(program)) {
    pid_ = platform::SpawnProcess({program_, "300"}, {false, true});
    testsupport::WaitUntil([&] { return platform::ExecutableOf(pid_) == program_; });
  }
  ~ProcessDesktop() override { End(); }
  bool Running() override {
    // A program that lingers has let its instance lock go while its process still runs; the
    // process ends at the second look after that.
    if (released_ && ++looksSinceRelease_ == 2) End();
    return pid_ > 0 && !released_;
  }
  bool AskToClose(const std::string&) override {
    if (onAsk) onAsk();
    if (lingers) {
      released_ = true;
    } else if (!stays) {
      End();
    }
    return true;
  }
  int ProcessId() override { return pid_ > 0 ? pid_ : 0; }
  bool Start(const std::string& executable) override {
    started.push_back(executable);
    return true;
  }
  void End() {
    if (pid_ > 0) platform::KillProcess(pid_);
    pid_ = -1;
  }

  bool stays = false;
  bool lingers = false;         // lets its lock go at once when asked, its process ending a little later
  std::function<void()> onAsk;  // when asked to close
  std::vector<std::string> started;

 private:
  const std::string program_;
  pid_t pid_ = -1;
  bool released_ = false;
  int looksSinceRelease_ = 0;
};

// Before the hand-over a running desktop program is asked to close and waited for; one that stays
// keeps its files: nothing is installed.
TEST_F(UpdaterTest, ARunningDesktopProgramClosesBeforeTheHandOver) {
  struct Case {
    const char* what;
    bool linked;    // connected on the command link
    bool lockHeld;  // holding its instance lock
    bool closes;    // lets go once asked
  };
  const Case cases[] = {
      {"connected, closes when asked", true, false, true},
      {"connected and holding its lock, closes when asked", true, true, true},
      {"holding its lock only, ends", false, true, true},
      {"connected, stays", true, false, false},
  };
  server.Offer("900", {{"app.tar.gz", archive}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A program folder of its own for each case: no pending notice or earlier try carries over.
    testsupport::TempDir caseHome;
    testsupport::ScopedEnv caseEnv("VORN_HOME", caseHome.path());
    ConfigStore caseConfig;
    Captured([&] { return caseConfig.Load(); });
    caseConfig.SetString("VerSvr", "127.0.0.1");
    caseConfig.SetInt("VerSvrPort", server.Port());
    caseConfig.SetString("VerSvrPubKey", UpdatePublicKeyOf(key));
    caseConfig.SetString("AdminPort", "0");
    for (const char* url : {"RankUrl", "FilterUrl", "ForbidUrl"}) caseConfig.SetString(url, "");
    UpdaterPaths casePaths = paths;
    casePaths.home = caseHome.path() + "/";
    commandtest::RecordingServerLinks links;
    CommandTable table;
    AdminServer admin(caseConfig, links, table, caseHome.path(), clock);
    ASSERT_TRUE(admin.Start());
    LinkedDesktopProgram desktop(admin, caseHome.path());
    platform::NamedMutex instance;
    if (c.lockHeld) {
      ASSERT_TRUE(instance.TryAcquire(LinkedDesktopProgram::kInstanceMutex, caseHome.path()));
    }
    commandtest::LinkClient client;
    if (c.linked) {
      ASSERT_TRUE(client.Connect(admin.Port()));
      ASSERT_TRUE(client.SendCookie(caseHome.path()));
      ASSERT_TRUE(testsupport::WaitUntil([&] { return desktop.Running(); }));
    }
    std::atomic<bool> runningAtHandOver{true};
    int caseEnded = 0;
    Updater u(caseConfig, admin, desktop, clock, casePaths, [&] {
      runningAtHandOver = desktop.Running();
      ++caseEnded;
    });
    std::thread round([&] {
      Captured([&] {
        u.UpdateRound();
        return true;
      });
    });
    if (c.linked) {
      // The notices the desktop program sees: the new version, then the request to close.
      std::vector<std::string> seen;
      const std::string close =
          XmlMakeElement("Cmd", "CLOSE") + XmlMakeElement("TEXT", GBK("vorn即将重起以完成自动更新"));
      while (seen.empty() || seen.back() != close) {
        const std::optional<std::string> text = client.Receive();
        if (!text) break;
        seen.push_back(*text);
      }
      EXPECT_EQ(seen, (std::vector<std::string>{NewVersionNotice(), close}));
      // The minute a program that stays is given passes on a fast clock, from the request on (the
      // unpacking before it has a minute of its own, which a fast clock would cut short).
      if (!c.closes) clock.SetScale(1000);
    } else {
      // It is waited for once the update is unpacked.
      EXPECT_TRUE(
          testsupport::WaitUntil([&] { return platform::FileExists(caseHome / "Update/files/installed-version"); }));
    }
    if (c.closes) {
      instance.Release();
      client.Close();
    }
    round.join();
    clock.Reset();
    if (c.closes) {
      EXPECT_EQ(caseEnded, 1);
      EXPECT_FALSE(runningAtHandOver.load()) << "handed over while the desktop program ran";
    } else {
      EXPECT_EQ(caseEnded, 0);
      EXPECT_EQ(client.Receive(), RefusalNotice(GBK("1分钟内没有close window，自动更新失败")));
      EXPECT_FALSE(platform::FileExists(caseHome / "Update/files"));
    }
    admin.Stop();
  }
}

// A try put off is no refusal: a desktop program that does not close within the minute, or a
// program of another program folder running a file the update replaces, keeps the files as they
// are, is said once per round, and the version is offered again at the next round. A program of
// the program files that the update does not touch holds nothing up.
TEST_F(UpdaterTest, AVersionPutOffIsOfferedAgainAtTheNextRound) {
  ASSERT_TRUE(platform::MakeDirs(home / "program"));
  ASSERT_TRUE(platform::WriteFileAtomic(home / "program/Vorn", testsupport::ReadBytes("/bin/sleep"), 0755));
  // The running service of another program folder: a file the update replaces.
  ASSERT_TRUE(platform::WriteFileAtomic(home / "program/VornSvr", testsupport::ReadBytes("/bin/sleep"), 0755));
  server.Offer("900", {{"app.tar.gz", archive}});
  const std::string stayed = GBK("1分钟内没有close window，自动更新失败");
  {
    SCOPED_TRACE("the desktop program stays");
    ProcessDesktop desktop(home / "program/Vorn");
    desktop.stays = true;
    desktop.onAsk = [this] { clock.SetScale(1000); };  // the minute it is given passes on a fast clock
    updater = std::make_unique<Updater>(config, sink, desktop, clock, paths, [this] { ++ended; });
    Round();
    clock.Reset();
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(sink.Texts().back(), RefusalNotice(stayed));
    EXPECT_EQ(testsupport::ReadBytes(home / "Update/tried-version"), "900\npostponed\n");
    EXPECT_FALSE(Exists("Update/files"));
    EXPECT_FALSE(Exists("Update/app.tar.gz"));
    updater.reset();
  }
  {
    SCOPED_TRACE("a program of another program folder runs a file the update replaces");
    sink.texts.clear();
    const pid_t other = platform::SpawnProcess({home / "program/VornSvr", "300"}, {false, true});
    ASSERT_TRUE(testsupport::WaitUntil([&] { return platform::ExecutableOf(other) == home / "program/VornSvr"; }));
    MakeUpdater();
    Round();
    platform::KillProcess(other);
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(sink.Texts(),
              (std::vector<std::string>{NewVersionNotice(), RefusalNotice(Updater::ProgramFilesInUseText())}));
    EXPECT_TRUE(Contains(console, "/program/VornSvr")) << console;
    EXPECT_EQ(testsupport::ReadBytes(home / "Update/tried-version"), "900\npostponed\n");
    EXPECT_FALSE(Exists("Update/files"));
  }
  // Once the other program has ended, the next round installs; a program running a file the
  // update leaves as it is does not hold it up.
  const pid_t untouched = platform::SpawnProcess({home / "program/Vorn", "300"}, {false, true});
  ASSERT_TRUE(testsupport::WaitUntil([&] { return platform::ExecutableOf(untouched) == home / "program/Vorn"; }));
  Round();
  platform::KillProcess(untouched);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(server.Requests("DownUpdateFiles"), 3);
  EXPECT_EQ(testsupport::ReadBytes(home / "Update/tried-version"), "900\nhanded-over\n");
}

// A desktop program lets its instance lock go before its process has ended, and while it ends it
// still runs from the program files: the hand-over waits for the process itself, not taking the
// closing program for one of another program folder (which would put the update off).
TEST_F(UpdaterTest, TheHandOverWaitsForTheClosingProgramsProcessNotOnlyItsLock) {
  ASSERT_TRUE(platform::MakeDirs(home / "program"));
  const std::string program = home / "program/VornSvr";  // a file the update replaces
  ASSERT_TRUE(platform::WriteFileAtomic(program, testsupport::ReadBytes("/bin/sleep"), 0755));
  server.Offer("900", {{"app.tar.gz", archive}});
  ProcessDesktop desktop(program);
  desktop.lingers = true;
  updater = std::make_unique<Updater>(config, sink, desktop, clock, paths, [this] { ++ended; });
  Round();
  EXPECT_EQ(ended, 1) << console;
  EXPECT_EQ(testsupport::ReadBytes(home / "Update/tried-version"), "900\nhanded-over\n");
  EXPECT_FALSE(Contains(console, "uses program files")) << console;
}

// The desktop program closed for the hand-over (its own process runs from the program files and
// does not hold the installation up) is started again by the next start of the service, once.
TEST_F(UpdaterTest, TheDesktopProgramClosedForTheHandOverIsStartedAgain) {
  ASSERT_TRUE(platform::MakeDirs(home / "program"));
  const std::string program = home / "program/Vorn";
  ASSERT_TRUE(platform::WriteFileAtomic(program, testsupport::ReadBytes("/bin/sleep"), 0755));
  server.Offer("900", {{"app.tar.gz", archive}});
  ProcessDesktop desktop(program);
  updater = std::make_unique<Updater>(config, sink, desktop, clock, paths, [this] { ++ended; });
  Round();
  ASSERT_EQ(ended, 1);
  EXPECT_FALSE(desktop.Running());
  EXPECT_TRUE(desktop.started.empty()) << "not while the service hands over";

  for (int start = 0; start < 2; ++start) {
    updater = std::make_unique<Updater>(config, sink, desktop, clock, paths, [this] { ++ended; });
    Round();
  }
  EXPECT_EQ(desktop.started, std::vector<std::string>{program}) << "started again by the next start only";

  // A record naming a program outside the program files starts nothing.
  ASSERT_TRUE(platform::WriteFileAtomic(home / "Update/restart-program", "/bin/sleep\n"));
  Round();
  EXPECT_EQ(desktop.started.size(), 1u);
  EXPECT_FALSE(Exists("Update/restart-program"));
}

}  // namespace
