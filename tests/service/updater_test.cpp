// The updater against the stand-in version server (signing with a test key): the version check,
// the verified download, the installation up to the hand-over, every refusal, what is remembered
// across restarts (no version twice, none older), and the thread's rounds on the stepped clock.
// The desktop program closing first: updater_handover_test.cpp.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "devnet/update_web_server.h"
#include "platform/file_system.h"
#include "service/command/update_history.h"
#include "service/command/version_protocol.h"
#include "service/foundation/config_defaults.h"
#include "tests/service/scripted_server.h"
#include "tests/service/updater_fixture.h"
#include "tests/support/free_port.h"
#include "tests/support/thread_state.h"
#include "tests/support/wait_until.h"

using namespace svcxml;
using updaterfixture::Contains;
using updaterfixture::NewVersionNotice;
using updaterfixture::RecordingSink;
using updaterfixture::RefusalNotice;
using updaterfixture::UpdatedNotice;
using updaterfixture::UpdaterTest;

namespace {

TEST_F(UpdaterTest, CheckVersionReadsTheAnswer) {
  ScriptedServer scripted;
  ASSERT_TRUE(scripted.Start(0));
  UseServerPort(scripted.Port());
  Updater& u = MakeUpdater();
  struct Case {
    const char* answer;
    bool found;
    const char* version;
  };
  const Case cases[] = {
      {"<UpVers>900</UpVers>\n", true, "900"},
      {"<NoUp/>\n<UpVers>900</UpVers>\n", false, ""},  // "NoUp" wins over "UpVers"
      {"<UpVers>900</UpVers>\n", true, "900"},
      {"<UpVers></UpVers>\n", false, ""},  // an empty "UpVers" is no update
      {"<UpVers>806.0.1</UpVers>\n", true, "806.0.1"},
      {"<Anything/>\n", false, ""},
      {"<UpVers>806</UpVers>\n", false, ""},  // the installed version
      {"<UpVers>101</UpVers>\n", false, ""},  // an older one
      {"<UpVers>806.0</UpVers>\n", false, ""},
      {"<UpVers>9x</UpVers>\n", false, ""},  // no version
  };
  for (const Case& c : cases) {
    scripted.SetAnswer(c.answer);
    EXPECT_TRUE(Captured([&] { return u.CheckVersion(); })) << c.answer;
    EXPECT_EQ(u.NewVersionFound(), c.found) << c.answer;
    EXPECT_EQ(u.NewVersionText(), c.version) << c.answer;
    EXPECT_EQ(Contains(console, GBK("发现新版本")), c.found) << c.answer;
  }
  EXPECT_EQ(scripted.Requests().back(),
            std::string("<Cmd>CheckVersion</Cmd>\n<CurVer>") + kConfigVersion + "</CurVer>\n");
  EXPECT_TRUE(sink.Texts().empty());
}

TEST_F(UpdaterTest, AnUnreachableOrSilentServerKeepsAnAnnouncedVersion) {
  server.Offer("900", {{"app.tar.gz", archive}});
  Updater& u = MakeUpdater();
  ASSERT_TRUE(Captured([&] { return u.CheckVersion(); }));
  ASSERT_TRUE(u.NewVersionFound());

  UseServerPort(testsupport::FreePort(SOCK_STREAM));
  EXPECT_FALSE(Captured([&] { return u.CheckVersion(); }));
  EXPECT_TRUE(Contains(console, GBK("无法连接版本服务器...")));
  EXPECT_TRUE(u.NewVersionFound());

  ScriptedServer silent;  // closes without answering
  ASSERT_TRUE(silent.Start(0));
  UseServerPort(silent.Port());
  EXPECT_FALSE(Captured([&] { return u.CheckVersion(); }));
  EXPECT_TRUE(Contains(console, GBK("连接版本服务器时发生超时错误...")));
  EXPECT_TRUE(u.NewVersionFound());
  EXPECT_EQ(u.NewVersionText(), "900");
}

TEST_F(UpdaterTest, AVerifiedUpdateIsUnpackedAndHandedToTheInstaller) {
  server.Offer("900", {{"app.tar.gz", archive}});
  sink.connected = false;
  Updater& u = MakeUpdater();
  Round();
  EXPECT_EQ(sink.Texts(), (std::vector<std::string>{NewVersionNotice(), UpdatedNotice()}));
  EXPECT_FALSE(u.Announced());  // no desktop program took the notice
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(Staged("VornSvr"), "new program");
  EXPECT_EQ(Staged("data/words.en"), "new words");
  EXPECT_EQ(Staged(UpdateHistory::kInstalledFile), "900\n") << "the version goes with the files";
  EXPECT_FALSE(Exists("Update/app.tar.gz"));
  EXPECT_FALSE(u.NewVersionFound());
  EXPECT_EQ(server.Requests("DownUpdateFiles"), 1);
  // A second install has nothing to install.
  EXPECT_FALSE(u.Install());
  EXPECT_EQ(sink.Texts().size(), 2u);
}

TEST_F(UpdaterTest, NoUpdateWhenTheServerHasNone) {
  Updater& u = MakeUpdater();
  Round();
  EXPECT_FALSE(u.NewVersionFound());
  EXPECT_TRUE(sink.Texts().empty());
  EXPECT_EQ(server.Requests("CheckVersion"), 1);
  EXPECT_EQ(server.Requests("GetUpdateFiles"), 0);
  EXPECT_FALSE(u.Install());
  EXPECT_TRUE(sink.Texts().empty());
}

TEST_F(UpdaterTest, AnythingThatDoesNotVerifyRefusesTheWholeUpdate) {
  struct Case {
    const char* what;
    std::function<void(VersionServer&)> breakIt;
    std::string reason;
    int downloads;
  };
  const std::string second = updatetest::MakeTarGz({{"other", "x"}});
  std::string tampered = archive;
  tampered[tampered.size() / 2] ^= 0x55;
  const std::vector<Case> cases = {
      {"tampered file", [&](VersionServer& s) { s.SetSentBytes("b.tar.gz", tampered); },
       GBK("更新文件不完整或已被改动，自动更新失败"), 1},
      {"short download", [&](VersionServer& s) { s.SetSentBytes("b.tar.gz", archive.substr(0, 10)); },
       GBK("更新文件不完整或已被改动，自动更新失败"), 1},
      {"wrong signature", [&](VersionServer& s) { s.SetSigningKey(NewUpdateSigningKey()); },
       GBK("更新文件列表的签名不对，自动更新失败"), 0},
      {"signed with the stand-in key while the setting names another",
       [&](VersionServer& s) { s.SetSigningKey(kStandInVersionKey); }, GBK("更新文件列表的签名不对，自动更新失败"), 0},
      {"an old list offered again under a newer version", [&](VersionServer& s) { s.SetSignedVersion("850"); },
       GBK("更新文件列表的签名不对，自动更新失败"), 0},
      {"unsafe name",
       [&](VersionServer& s) {
         s.Offer("900", {{"a.tar.gz", second}, {"../b.tar.gz", archive}});
       },
       GBK("更新文件名不合法，自动更新失败"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir caseHome;
    testsupport::ScopedEnv caseEnv("VORN_HOME", caseHome.path());
    ConfigStore caseConfig;
    Captured([&] { return caseConfig.Load(); });
    caseConfig.SetString("VerSvr", "127.0.0.1");
    caseConfig.SetString("VerSvrPubKey", UpdatePublicKeyOf(key));
    for (const char* url : {"RankUrl", "FilterUrl", "ForbidUrl"}) caseConfig.SetString(url, "");
    VersionServer fresh{key};
    ASSERT_TRUE(fresh.Start(0));
    caseConfig.SetInt("VerSvrPort", fresh.Port());
    fresh.Offer("900", {{"a.tar.gz", second}, {"b.tar.gz", archive}});
    c.breakIt(fresh);
    RecordingSink caseSink;
    UpdaterPaths casePaths = paths;
    casePaths.home = caseHome.path() + "/";
    int caseEnded = 0;
    Updater u(caseConfig, caseSink, noDesktop, clock, casePaths, [&] { ++caseEnded; });
    Captured([&] {
      u.UpdateRound();
      return true;
    });
    EXPECT_EQ(caseSink.Texts(), std::vector<std::string>{RefusalNotice(c.reason)});
    EXPECT_TRUE(Contains(console, c.reason));
    EXPECT_EQ(fresh.Requests("DownUpdateFiles"), c.downloads);
    EXPECT_EQ(caseEnded, 0);
    // Nothing of the update is left, nothing was unpacked and nothing landed outside "Update";
    // only the version tried is remembered.
    std::vector<platform::DirListEntry> left;
    platform::ListDir(caseHome / "Update", left);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].name, "tried-version");
    EXPECT_FALSE(platform::FileExists(caseHome / "b.tar.gz"));
    EXPECT_FALSE(u.Install());
    // The version is not tried again, in this run or the next: the refusal was said once.
    Updater restarted(caseConfig, caseSink, noDesktop, clock, casePaths, [&] { ++caseEnded; });
    for (Updater* round : {&u, &restarted}) {
      Captured([&] {
        round->UpdateRound();
        return true;
      });
    }
    EXPECT_EQ(caseSink.Texts().size(), 1u);
    EXPECT_EQ(fresh.Requests("GetUpdateFiles"), 1);
    EXPECT_EQ(fresh.Requests("CheckVersion"), 3);
  }
}

// There is no built-in key: without a usable "VerSvrPubKey" no version is even looked for, not
// even one signed with the local network's stand-in key; once the setting names the key, it is.
TEST_F(UpdaterTest, NoUpdateWithoutTheVersionServersKey) {
  VersionServer standIn;  // signs with the stand-in key
  ASSERT_TRUE(standIn.Start(0));
  UseServerPort(standIn.Port());
  standIn.Offer("900", {{"app.tar.gz", archive}});
  Updater& u = MakeUpdater();
  for (const char* setting : {"", "a2V5", "not a key!"}) {
    SCOPED_TRACE(setting);
    config.SetString("VerSvrPubKey", setting);
    Round();
    EXPECT_TRUE(Contains(console, GBK("没有版本服务器的公钥"))) << console;
    EXPECT_EQ(standIn.Requests("CheckVersion"), 0);
    EXPECT_FALSE(u.NewVersionFound());
    EXPECT_TRUE(sink.Texts().empty());
    EXPECT_EQ(ended, 0);
  }
  config.SetString("VerSvrPubKey", standIn.PublicKey());
  Round();
  EXPECT_EQ(ended, 1);
}

TEST_F(UpdaterTest, InstallChecksTheFilesAgain) {
  server.Offer("900", {{"app.tar.gz", archive}});
  Updater& u = MakeUpdater();
  ASSERT_TRUE(Captured([&] { return u.CheckVersion() && u.GetUpdateFiles() && u.DownUpdateFiles(); }));
  std::string changed = archive;
  changed[0] ^= 1;
  ASSERT_TRUE(platform::WriteFileAtomic(home / "Update/app.tar.gz", changed));
  EXPECT_FALSE(Captured([&] { return u.Install(); }));
  EXPECT_EQ(sink.Texts(), std::vector<std::string>{RefusalNotice(GBK("更新文件不完整或已被改动，自动更新失败"))});
  EXPECT_FALSE(Exists("Update/app.tar.gz"));
  EXPECT_FALSE(Exists("Update/files"));
  EXPECT_EQ(ended, 0);
}

TEST_F(UpdaterTest, AnUnpackFailureInstallsNothing) {
  struct Case {
    const char* what;
    const char* version;
    std::string unpacker;
    std::string bytes;
    std::string reason;
    double clockScale;
  };
  const std::vector<Case> cases = {
      {"missing unpacker", "901", "/nonexistent/tar", archive, GBK("解压更新文件失败，自动更新失败"), 1},
      {"not an archive", "902", "/bin/tar", "plain text, not gzip", GBK("解压更新文件失败，自动更新失败"), 1},
      // An unpacker that never ends: the minute passes on a fast clock.
      {"unpacker never ends", "903", VORN_STALLED_UNPACKER_PATH, archive, GBK("1分钟内没有完成解压任务，自动更新失败"),
       1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sink.texts.clear();
    paths.unpacker = c.unpacker;
    const std::string first = updatetest::MakeTarGz({{"first", "1"}});
    server.Offer(c.version, {{"first.tar.gz", first}, {"app.tar.gz", c.bytes}});
    Updater& u = MakeUpdater();
    ASSERT_TRUE(Captured([&] { return u.CheckVersion() && u.GetUpdateFiles() && u.DownUpdateFiles(); }));
    clock.SetScale(c.clockScale);
    EXPECT_FALSE(Captured([&] { return u.Install(); }));
    clock.Reset();
    EXPECT_EQ(sink.Texts(), std::vector<std::string>{RefusalNotice(c.reason)});
    EXPECT_FALSE(Exists("Update/files"));
    EXPECT_FALSE(Exists("Update/app.tar.gz"));
    EXPECT_FALSE(Exists("Update/first.tar.gz"));
    EXPECT_EQ(ended, 0);
  }
}

TEST_F(UpdaterTest, AMissingInstallerInstallsNothing) {
  paths.installer = home / "program/vorn-update";
  server.Offer("900", {{"app.tar.gz", archive}});
  Updater& u = MakeUpdater();
  ASSERT_TRUE(Captured([&] { return u.CheckVersion() && u.GetUpdateFiles() && u.DownUpdateFiles(); }));
  EXPECT_FALSE(Captured([&] { return u.Install(); }));
  EXPECT_EQ(sink.Texts(), std::vector<std::string>{RefusalNotice(GBK("无法启动安装程序，自动更新失败"))});
  EXPECT_FALSE(Exists("Update/files"));
  EXPECT_EQ(ended, 0);
}

// What an installation leaves behind decides the next start: a version that went in is reported
// to the version server and never installed again, nor anything older; one that did not go in is
// reported once and not tried again.
TEST_F(UpdaterTest, AVersionIsTriedOnceAndNeverInstalledOverANewerOne) {
  // Each start of the service: a new updater that runs two rounds.
  auto restart = [&] {
    sink.texts.clear();
    MakeUpdater();
    Round();
    Round();
  };
  server.Offer("900", {{"app.tar.gz", archive}});
  MakeUpdater();
  Round();
  ASSERT_EQ(ended, 1);
  // The installing program puts the unpacked files, the version among them, beside the program.
  ASSERT_TRUE(platform::MakeDirs(home / "program"));
  ASSERT_TRUE(platform::WriteFileAtomic(home / "program/installed-version", Staged("installed-version")));

  restart();
  EXPECT_EQ(updater->InstalledVersion(), "900");
  EXPECT_TRUE(sink.Texts().empty());
  EXPECT_EQ(ended, 1) << "the installed version is not installed again";
  EXPECT_EQ(server.Requests("CheckVersion"), 3);
  EXPECT_EQ(server.Requests("DownUpdateFiles"), 1);

  // A version server that offers an older version, or the installed one, is not followed.
  ScriptedServer scripted;
  ASSERT_TRUE(scripted.Start(0));
  UseServerPort(scripted.Port());
  for (const char* offered : {"850", "900", "806"}) {
    SCOPED_TRACE(offered);
    scripted.SetAnswer(std::string("<UpVers>") + offered + "</UpVers>\n");
    EXPECT_TRUE(Captured([&] { return updater->CheckVersion(); }));
    EXPECT_FALSE(updater->NewVersionFound());
    EXPECT_EQ(scripted.Requests().back(), VersionProtocol::Request("CheckVersion", "900"));
  }
  UseServerPort(server.Port());

  // The next version is handed over but does not go in: the next start says so once and does not
  // try it again, though the version server still offers it.
  server.Offer("901", {{"app.tar.gz", archive}});
  Round();
  ASSERT_EQ(ended, 2);
  restart();
  EXPECT_EQ(sink.Texts(), std::vector<std::string>{RefusalNotice(GBK("新版本没有装上，自动更新失败"))});
  restart();
  EXPECT_TRUE(sink.Texts().empty());
  EXPECT_EQ(ended, 2);
  EXPECT_EQ(server.Requests("DownUpdateFiles"), 2);
}

TEST_F(UpdaterTest, AnnouncementIsRepeatedUntilADesktopProgramTookIt) {
  server.Offer("900", {{"app.tar.gz", archive}});
  Updater& u = MakeUpdater();
  u.AnnounceNewVersion();
  EXPECT_TRUE(sink.Texts().empty());  // nothing known yet
  ASSERT_TRUE(Captured([&] { return u.CheckVersion(); }));
  sink.connected = false;
  u.AnnounceNewVersion();
  EXPECT_FALSE(u.Announced());
  sink.connected = true;
  u.AnnounceNewVersion();
  EXPECT_TRUE(u.Announced());
  u.AnnounceNewVersion();
  EXPECT_EQ(sink.Texts(), (std::vector<std::string>{NewVersionNotice(), NewVersionNotice()}));
}

TEST_F(UpdaterTest, TheThreadFetchesAStaleRankingFileAtOnce) {
  UpdateWebServer web;
  ASSERT_TRUE(web.Start(0));
  const std::string base = "http://127.0.0.1:" + std::to_string(web.Port());
  web.SetFile("/file/rank_10000", "ranks");
  web.SetFile("/file/filter_fixs.en", "filter");
  web.SetFile("/file/forbidden.en", "forbidden");
  config.SetString("RankUrl", base + "/file/rank_10000");
  config.SetString("FilterUrl", base + "/file/filter_fixs.en");
  config.SetString("ForbidUrl", base + "/file/forbidden.en");
  ASSERT_TRUE(platform::MakeDirs(home / "History"));
  ASSERT_TRUE(platform::WriteFileAtomic(home / "History/rank_10000", "stale"));
  ASSERT_TRUE(platform::SetModifiedTime(home / "History/rank_10000", clock.WallSeconds() - 2 * 86400));

  testsupport::LogSilencer quiet;
  Updater& u = MakeUpdater();
  ASSERT_TRUE(u.Start());
  EXPECT_TRUE(testsupport::WaitUntil([&] { return server.Requests("CheckVersion") == 1; }));
  u.Stop();
  EXPECT_EQ(testsupport::ReadBytes(home / "History/rank_10000"), "ranks");
  EXPECT_EQ(testsupport::ReadBytes(home / "data/filter_fixs.en"), "filter");
  EXPECT_EQ(testsupport::ReadBytes(home / "data/forbidden.en"), "forbidden");
}

TEST_F(UpdaterTest, RoundsRepeatEveryThreeHours) {
  clock.SetScale(0);
  testsupport::LogSilencer quiet;
  Updater& u = MakeUpdater();
  ASSERT_TRUE(u.Start());
  ASSERT_TRUE(testsupport::WaitUntil([&] { return server.Requests("CheckVersion") == 1; }));
  // A step counts only for a sleep already begun: wait for the round's pause first.
  ASSERT_TRUE(clock.WaitForSleepers(1, 10000));
  clock.Step(Updater::kRoundPeriodMs - 1000);
  ASSERT_TRUE(testsupport::WaitUntilIdle()) << "the updater has looked at the time and sleeps on";
  EXPECT_EQ(server.Requests("CheckVersion"), 1);
  ASSERT_TRUE(clock.WaitForSleepers(1, 10000));
  clock.Step(1000);
  EXPECT_TRUE(testsupport::WaitUntil([&] { return server.Requests("CheckVersion") == 2; }));
  u.Stop();
}

}  // namespace
