/*
 * Runs an Updater inside the test process against a local version server, so that a test can offer
 * a version, run a round and look at the files, notices and log text it leaves. SetUp starts the
 * server, points the settings at its port and key and fills in the paths; the updater itself must
 * be made by the test before its first Round. The hand-over callback only counts in ended, so the
 * test goes on after a hand-over.
 */
#pragma once
// What the updater's tests share: a program folder of their own with the stand-in version server
// (signing with a test key), a recording of what reaches the desktop program, no desktop program,
// and the notices the updater sends.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/tagged_text.h"
#include "devnet/devnet_log.h"
#include "devnet/update_signing.h"
#include "devnet/version_server.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "service/command/desktop_program.h"
#include "service/command/updater.h"
#include "service/foundation/config_store.h"
#include "tests/service/update_test_support.h"
#include "tests/support/file_bytes.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace updaterfixture {

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class RecordingSink final : public UiSink {
 public:
  // The text is kept even when connected is false, so a test can still see a notice whose sending
  // was answered with false.
  bool SendToUI(std::string text, UiKeeping) override {
    std::lock_guard<std::mutex> guard(lock);
    texts.push_back(text);
    return connected;
  }
  std::vector<std::string> Texts() {
    std::lock_guard<std::mutex> guard(lock);
    return texts;
  }

  std::mutex lock;
  std::vector<std::string> texts;
  bool connected = true;
};

// No desktop program runs.
class NoDesktop final : public DesktopProgram {
 public:
  bool Running() override { return false; }
  bool AskToClose(const std::string&) override { return false; }
  int ProcessId() override { return 0; }
  bool Start(const std::string&) override { return false; }
};

inline std::string UpdatedNotice() { return svcxml::XmlMakeElement("Cmd", "Updated"); }
inline std::string NewVersionNotice() { return svcxml::XmlMakeElement("Cmd", "NewVersion"); }
// A refusal carries the same command as UpdatedNotice; only the added Err element tells the two
// apart.
inline std::string RefusalNotice(const std::string& reason) {
  return svcxml::XmlMakeElement("Cmd", "Updated") + svcxml::XmlMakeElement("Err", reason);
}

class UpdaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDevnetLogSink([](const std::string&) {});
    testsupport::CapturingLog(console, [this] { return config.Load(); });
    ASSERT_TRUE(server.Start(0));
    // Port 0 leaves the choice of port to the system, so the port can be read only after the
    // start.
    UseServerPort(server.Port());
    config.SetString("VerSvrPubKey", UpdatePublicKeyOf(key));
    // No data file is fetched unless a test names a web server.
    for (const char* url : {"RankUrl", "FilterUrl", "ForbidUrl"}) config.SetString(url, "");
    archive = updatetest::MakeTarGz({{"VornSvr", "new program"}, {"data/words.en", "new words"}});
    ASSERT_FALSE(archive.empty());
    paths.home = home.path() + "/";
    paths.programFiles = home / "program/";
    paths.serviceProgram = home / "program/VornSvr";
    // This program does nothing and exits with 0, so no program file is replaced, while unpacking
    // runs the real tar.
    paths.installer = "/bin/true";
    paths.unpacker = "/bin/tar";
  }
  void TearDown() override { SetDevnetLogSink(nullptr); }

  void UseServerPort(uint16_t port) {
    config.SetString("VerSvr", "127.0.0.1");
    config.SetInt("VerSvrPort", port);
  }
  Updater& MakeUpdater() {
    // The new updater is built before the assignment destroys the old one, so both exist for a
    // moment.
    updater = std::make_unique<Updater>(config, sink, noDesktop, clock, paths, [this] { ++ended; });
    return *updater;
  }
  template <typename F>
  auto Captured(F f) {
    return testsupport::CapturingLog(console, f);
  }
  void Round() {
    Captured([this] {
      updater->UpdateRound();
      return true;
    });
  }
  std::string Staged(const std::string& name) { return testsupport::ReadBytes(home / ("Update/files/" + name)); }
  bool Exists(const std::string& name) { return platform::FileExists(home / name); }

  testsupport::TempDir home;
  // Must stay below home, whose path it takes, and above config, so that the variable is set
  // before the settings are created and loaded.
  testsupport::ScopedEnv env{"VORN_HOME", home.path()};
  platform::Clock clock;
  ConfigStore config;
  std::string key = NewUpdateSigningKey();
  VersionServer server{key};
  RecordingSink sink;
  NoDesktop noDesktop;
  UpdaterPaths paths;
  std::string archive;
  int ended = 0;
  // Declared after the objects it is built from, so it is destroyed before them.
  std::unique_ptr<Updater> updater;
  std::string console;
};

}  // namespace updaterfixture
