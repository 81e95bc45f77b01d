#pragma once
// A service core against the stand-in user server in this process: configuration store,
// command server (recording the answers for the user interface), the node's identity, server
// directory and the user-server client, wired to each other for the test's life.

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/log_capture.h"
#include "common/text_codec.h"
#include "devnet/devnet_log.h"
#include "devnet/user_server.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "tests/support/idle_admin_server.h"
#include "service/foundation/config_store.h"
#include "service/foundation/server_directory.h"
#include "service/node/m_peer2_user_svr.h"
#include "service/node/node_identity.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

class UserSvrFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDevnetLogSink([](const std::string&) {});
    for (const DevnetAccount& account : AccountBook::Defaults()) accounts.Add(account);
    ASSERT_TRUE(users.Start(0));
    testsupport::StartLogCapture();
    config.Load();
    testsupport::TakeLogCapture();
    directory.SetBuiltInUpdateUrls({});
    platform::MakeDirs(home / "Doc");
    platform::WriteFileAtomic(home / "Doc/vorn-svr.vrx", "<UserSvr>\n</UserSvr>\n");
    config.SetString("UserSvr", "127.0.0.1");
    config.SetInt("UserSvrPort", users.Port());
    config.SetInt("VornPort", 30999);
    testsupport::StartLogCapture();
    directory.Load();
    testsupport::TakeLogCapture();
    client = std::make_unique<MPeer2UserSvr>(config, admin, identity, directory);
  }
  void TearDown() override {
    client.reset();
    SetDevnetLogSink(nullptr);
  }

  // Logs in as the account through the service's own log-in; 0 on success.
  int LoginAs(const std::string& uid, const std::string& password) {
    config.SetString("UID", uid);
    config.SetString("Pwd", EncodeText(password));
    testsupport::StartLogCapture();
    const int result = directory.LoginUserServer();
    console = testsupport::TakeLogCapture();
    return result;
  }

  // Runs f with the console captured into console.
  template <typename F>
  auto Captured(F f) {
    testsupport::StartLogCapture();
    auto result = f();
    console = testsupport::TakeLogCapture();
    return result;
  }

  // The last answer for the user interface ("" when none).
  std::string LastAnswer() {
    const std::vector<std::string> texts = admin.PendingTexts();
    return texts.empty() ? std::string() : texts.back();
  }
  // The last request the user server received.
  std::string LastRequest() {
    const std::vector<std::string> requests = users.Requests();
    return requests.empty() ? std::string() : requests.back();
  }
  // Waits (real time, bounded) until the user interface holds count answers.
  bool WaitForAnswers(size_t count) {
    return testsupport::WaitUntil([&] { return admin.PendingTexts().size() >= count; });
  }

  AccountBook accounts;
  UserServer users{accounts};
  testsupport::TempDir home;
  testsupport::ScopedEnv env{"VORN_HOME", home.path()};
  ConfigStore config;
  testsupport::IdleAdminServer admin{config, home.path()};
  NodeIdentity identity;  // the node's identity, as the log-in sets it
  std::atomic<bool> running{true};
  ServerDirectory directory{config, admin, identity, running};
  std::unique_ptr<MPeer2UserSvr> client;
  std::string console;
};
