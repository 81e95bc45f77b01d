// The real VornSvr program logs in to the stand-in servers started in this process.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "devnet/devnet.h"
#include "devnet/devnet_log.h"
#include "platform/file_system.h"
#include "service/foundation/config_store.h"
#include "service/messages/signed_card.h"
#include "tests/support/card_text.h"
#include "tests/support/free_port.h"
#include "tests/support/log_capture.h"
#include "tests/support/service_process.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace svcxml;
using servicetest::ReadBytes;
using servicetest::ServiceProcess;
using servicetest::WaitUntil;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The value of a key of the service's config.xml.
std::string ConfigValue(const std::string& home, const std::string& key) {
  return XmlGetValue(ReadBytes(home + "/config.xml"), key);
}

TEST(LoginEndToEnd, ServiceLogsInToTheLocalNetworkAndStoresTheUsersValues) {
  SetDevnetLogSink([](const std::string&) {});
  Devnet devnet;
  for (const DevnetAccount& account : AccountBook::Defaults()) devnet.Accounts().Add(account);
  ASSERT_TRUE(devnet.Start({}));
  testsupport::TempDir home;
  std::string error;
  testsupport::StartLogCapture();
  ASSERT_TRUE(devnet.WriteServiceFolder(home.path(), *devnet.Accounts().FindByUid(10003),
                                        testsupport::FreePort(SOCK_DGRAM), error))
      << error;
  {
    // One shared file, for the directory upload after the log-in.
    testsupport::ScopedEnv env("VORN_HOME", home.path());
    ConfigStore config;
    ASSERT_TRUE(config.SetString("PubRoot", home / "Pub"));
    ASSERT_TRUE(platform::MakeDirs(home / "Pub"));
    ASSERT_TRUE(platform::WriteFileAtomic(home / "Pub/shared.txt", "shared"));
  }
  testsupport::TakeLogCapture();
  // Only the id and the password: the rest comes from the log-in.
  ASSERT_EQ(ConfigValue(home.path(), "NickName"), "");
  ASSERT_EQ(ConfigValue(home.path(), "Card"), "");

  ServiceProcess service(home.path(), home / "service.out", "1");
  ASSERT_TRUE(service.Started());
  ASSERT_TRUE(WaitUntil([&] { return Contains(service.Output(), "VornSvr started"); })) << service.Output();
  const std::string output = service.Output();
  EXPECT_TRUE(Contains(output, GBK("登陆用户服务器和心跳服务器都成功，登陆成功！！！"))) << output;
  EXPECT_EQ(devnet.Users().LoginRequests(), 1);
  EXPECT_EQ(devnet.Heartbeat().OnlineUsers().count(10003), 1u) << "the ticket was accepted: state 0x80";

  const DevnetPorts ports = devnet.Ports();
  EXPECT_EQ(ConfigValue(home.path(), "UID"), "10003");
  EXPECT_EQ(ConfigValue(home.path(), "NickName"), "carol");
  EXPECT_EQ(ConfigValue(home.path(), "HeartSvr"), "127.0.0.1");
  EXPECT_EQ(ConfigValue(home.path(), "HeartSvrCardPort"), std::to_string(ports.card));
  EXPECT_EQ(ConfigValue(home.path(), "SearchCGI"),
            "http://127.0.0.1:" + std::to_string(ports.web) + "/cgi-bin/ftp_search.exe?");
  SignedCard card;
  ASSERT_EQ(card.FromBase64(ConfigValue(home.path(), "Card")), 0);
  EXPECT_EQ(card.UserId(), 10003u);
  EXPECT_TRUE(card.HasValidCheck(testsupport::DefaultCardCheck()));
  EXPECT_FALSE(Contains(output, ConfigValue(home.path(), "Card"))) << "no card on the console";
  EXPECT_FALSE(Contains(output, "carol-pass"));

  // Once logged in, the service uploads its listing to the directory server the log-in named.
  EXPECT_EQ(ConfigValue(home.path(), "DirSvrPort"), std::to_string(ports.dir));
  ASSERT_TRUE(WaitUntil([&] { return devnet.Directory().ListingOf(10003).has_value(); })) << service.Output();
  EXPECT_EQ(devnet.Directory().ListingOf(10003)->entries, 1u);
  EXPECT_EQ(devnet.Directory().ListingOf(10003)->total, 6u);
  EXPECT_EQ(devnet.Directory().Exchanges().at(0).frames, 3u);

  service.Signal(SIGTERM);
  const std::optional<int> status = service.WaitForExit();
  EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  SetDevnetLogSink(nullptr);
}

// After an update the log-in reports the installed version: the service program here runs from
// program files beside which an update recorded version 900.
TEST(LoginEndToEnd, AfterAnUpdateTheLogInReportsTheInstalledVersion) {
  SetDevnetLogSink([](const std::string&) {});
  Devnet devnet;
  for (const DevnetAccount& account : AccountBook::Defaults()) devnet.Accounts().Add(account);
  ASSERT_TRUE(devnet.Start({}));
  testsupport::TempDir home;
  testsupport::TempDir files;
  const std::string program = files / "VornSvr";
  if (::link(VORNSVR_PATH, program.c_str()) != 0) {
    ASSERT_TRUE(platform::WriteFileAtomic(program, ReadBytes(VORNSVR_PATH), 0755));
  }
  ASSERT_TRUE(platform::WriteFileAtomic(files / "installed-version", "900\n"));
  std::string error;
  testsupport::StartLogCapture();
  ASSERT_TRUE(devnet.WriteServiceFolder(home.path(), *devnet.Accounts().FindByUid(10003),
                                        testsupport::FreePort(SOCK_DGRAM), error))
      << error;
  testsupport::TakeLogCapture();

  // The program of the launcher's place runs (it takes no arguments: the built one's path is left over).
  ServiceProcess service(home.path(), home / "service.out", "1", {program});
  ASSERT_TRUE(service.Started());
  ASSERT_TRUE(WaitUntil([&] { return devnet.Users().LoginRequests() >= 1; })) << service.Output();
  std::string login;
  for (const std::string& request : devnet.Users().Requests()) {
    if (XmlGetValue(request, "Cmd") == "Login") login = request;
  }
  EXPECT_EQ(XmlGetValue(login, "Version"), "900") << login;
  EXPECT_EQ(ConfigValue(home.path(), "Version"), "806") << "the configuration's own version is no record of it";

  service.Signal(SIGTERM);
  const std::optional<int> status = service.WaitForExit();
  EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  SetDevnetLogSink(nullptr);
}

// A service started from the parent of its program folder with the folder named relatively (as a
// user types VORN_HOME=run) works in that folder although it enters it: it reads the settings
// there, logs in and keeps the user's values there, names the folder absolutely, and makes no
// folder of that name inside it.
TEST(LoginEndToEnd, AServiceWhoseFolderIsNamedRelativelyLogsInThere) {
  SetDevnetLogSink([](const std::string&) {});
  Devnet devnet;
  for (const DevnetAccount& account : AccountBook::Defaults()) devnet.Accounts().Add(account);
  ASSERT_TRUE(devnet.Start({}));
  testsupport::TempDir home;
  std::string error;
  testsupport::StartLogCapture();
  ASSERT_TRUE(devnet.WriteServiceFolder(home.path(), *devnet.Accounts().FindByUid(10003),
                                        testsupport::FreePort(SOCK_DGRAM), error))
      << error;
  testsupport::TakeLogCapture();
  const std::filesystem::path folder = std::filesystem::canonical(home.path());
  const std::string name = folder.filename().string();

  ServiceProcess service(name, home / "service.out", "1", {"/usr/bin/env", "-C", folder.parent_path().string()});
  ASSERT_TRUE(service.Started());
  // A service that does not find its settings waits for a user id for ever.
  ASSERT_TRUE(WaitUntil([&] {
    return Contains(service.Output(), "VornSvr started") || Contains(service.Output(), GBK("读不到用户ID"));
  })) << service.Output();
  const std::string output = service.Output();
  ASSERT_TRUE(Contains(output, "VornSvr started in " + folder.string() + "/")) << output;
  EXPECT_TRUE(Contains(output, GBK("登陆用户服务器和心跳服务器都成功，登陆成功！！！"))) << output;
  EXPECT_FALSE(Contains(output, GBK("无法打开配置文件"))) << output;
  EXPECT_EQ(devnet.Heartbeat().OnlineUsers().count(10003), 1u);
  EXPECT_EQ(ConfigValue(home.path(), "NickName"), "carol");
  EXPECT_FALSE(std::filesystem::exists(folder / name));

  service.Signal(SIGTERM);
  const std::optional<int> status = service.WaitForExit();
  EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  SetDevnetLogSink(nullptr);
}

}  // namespace
