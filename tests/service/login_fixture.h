#pragma once
// The log-in fixtures: the parts of the service that log in (configuration store, a command
// server that records the answers for the user interface, the node's identity, the server
// directory), in a program folder of the test's own, wired to each other for the test's life.
//   LoginFixture       the parts alone; the test brings its servers
//   UserServerFixture  and the stand-in user server in this process, with the default accounts
//   UserSvrFixture     and the user-server client for everything but the log-in

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/text_codec.h"
#include "devnet/devnet_log.h"
#include "devnet/user_server.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "service/foundation/config_store.h"
#include "service/foundation/server_directory.h"
#include "service/node/m_peer2_user_svr.h"
#include "service/node/node_identity.h"
#include "tests/support/card_text.h"
#include "tests/support/default_keys.h"
#include "tests/support/idle_admin_server.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

class LoginFixture : public ::testing::Test {
 protected:
  // Runs f with the console captured into console; f's result.
  template <typename F>
  auto Captured(F f) {
    return testsupport::CapturingLog(console, f);
  }

  void SetUp() override {
    SetDevnetLogSink([](const std::string&) {});
  }
  void TearDown() override { SetDevnetLogSink(nullptr); }

  // Loads the program folder's configuration and forgets the built-in server-file addresses, so
  // that nothing is fetched from outside.
  void LoadConfig() {
    Captured([&] { return config.Load(); });
    directory.SetBuiltInUpdateUrls({});
  }
  // Writes the server file with the given user-server section and loads the directory from it.
  void LoadServerFile(const std::string& userSection = "") {
    platform::MakeDirs(home / "Doc");
    platform::WriteFileAtomic(home / "Doc/vorn-svr.vrx", "<UserSvr>\n" + userSection + "</UserSvr>\n");
    Captured([&] {
      directory.Load();
      return true;
    });
  }
  void UseAccount(const std::string& uid, const std::string& email, const std::string& password) {
    config.SetString("UID", uid);
    config.SetString("Email", email);
    config.SetString("Pwd", testsupport::DefaultCodec().Encode(password));
  }

  testsupport::TempDir home;
  testsupport::ScopedEnv env{"VORN_HOME", home.path()};
  ConfigStore config;
  testsupport::IdleAdminServer admin{config, home.path()};
  NodeIdentity identity;  // the node's identity, as the log-in sets it
  std::atomic<bool> running{true};
  platform::Clock clock;  // the log-in's, the user-server client's and the stand-in servers'
  const TextCodec codec = testsupport::DefaultCodec();
  const CardCheck cardCheck = testsupport::DefaultCardCheck();
  ServerDirectory directory{config, admin, identity, codec, cardCheck, clock, running};
  std::string console;
};

class UserServerFixture : public LoginFixture {
 protected:
  void SetUp() override {
    LoginFixture::SetUp();
    for (const DevnetAccount& account : AccountBook::Defaults()) accounts.Add(account);
    ASSERT_TRUE(users.Start(0));
    LoadConfig();
    config.SetString("UserSvr", "127.0.0.1");
    config.SetInt("UserSvrPort", users.Port());
    config.SetInt("VornPort", 30999);
  }

  // The last request the user server received.
  std::string LastRequest() {
    const std::vector<std::string> requests = users.Requests();
    return requests.empty() ? std::string() : requests.back();
  }

  AccountBook accounts;
  UserServer users{accounts, clock};
};

class UserSvrFixture : public UserServerFixture {
 protected:
  void SetUp() override {
    UserServerFixture::SetUp();
    LoadServerFile();
    client = std::make_unique<MPeer2UserSvr>(config, admin, identity, directory, codec, clock);
  }
  void TearDown() override {
    client.reset();
    UserServerFixture::TearDown();
  }

  // Logs in as the account through the service's own log-in; 0 on success.
  int LoginAs(const std::string& uid, const std::string& password) {
    config.SetString("UID", uid);
    config.SetString("Pwd", testsupport::DefaultCodec().Encode(password));
    return Captured([&] { return directory.LoginUserServer(); });
  }

  // The last answer for the user interface ("" when none).
  std::string LastAnswer() {
    const std::vector<std::string> texts = admin.PendingTexts();
    return texts.empty() ? std::string() : texts.back();
  }
  // Waits (real time, bounded) until the user interface holds count answers.
  bool WaitForAnswers(size_t count) {
    return testsupport::WaitUntil([&] { return admin.PendingTexts().size() >= count; });
  }

  std::unique_ptr<MPeer2UserSvr> client;
};
