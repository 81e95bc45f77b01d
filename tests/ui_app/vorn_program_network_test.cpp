// The program Vorn on the local network (under a display, as vorn_program_test.cpp): it logs in,
// finds another user online, takes his chat and shows and logs a server broadcast; laid out as
// scripts/run.sh lays it out, it links to alice's running service, searches from its top pane,
// downloads a peer's file from a link typed into its address row and a file of the network's web
// server from a web link.

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// The program's layout rules before Xlib's headers, whose macros (None, ...) would clash with them.
#include "tests/support/top_pane_places.h"

#include "common/gbk_text.h"
#include "common/http_get.h"
#include "devnet/broadcast_server.h"
#include "tests/service/command_test_support.h"
#include "tests/support/file_bytes.h"
#include "tests/support/process_scan.h"
#include "tests/support/run_layout.h"
#include "tests/support/service_process.h"
#include "tests/support/temp_dir.h"
#include "tests/ui_app/vorn_program_fixture.h"
#include "ui/core/service_program.h"

namespace {

namespace fs = std::filesystem;
using programtest::kBin;
using programtest::kDeadlineMs;
using programtest::VornProgramTest;

// On the local network of stand-ins: the program starts the service of its program folder, the
// service logs in as the folder's user and the status line says the user is online; closing the
// program stops the service, as the settings ask.
TEST_F(VornProgramTest, OnTheLocalNetworkStartsItsServiceLogsInAndShowsTheUserOnline) {
  CUISettings settings = DefaultUISettings({1280, 1024});
  settings.options.autoStartFlash = 0;
  settings.options.closeSvrWhenClose = 1;
  SaveUISettings(settings, home_.path(), "");
  testsupport::DesktopProcess devnet(DevnetArgs(), {});
  ASSERT_TRUE(devnet.WaitForOutput("ready;", kDeadlineMs)) << devnet.Output();
  // The broadcast library talks to the stand-in broadcast server from a port of its own.
  const std::string brocastAt = "broadcast server 127.0.0.1:";
  const size_t at = devnet.Output().find(brocastAt);
  ASSERT_NE(at, std::string::npos) << devnet.Output();
  PointBroadcastsAt(static_cast<uint16_t>(std::atoi(devnet.Output().c_str() + at + brocastAt.size())));

  auto vorn = StartVorn("", VORN_SERVICE);
  const std::string online = GBK("状态: 联机");
  EXPECT_TRUE(vorn->WaitForOutput(online, kDeadlineMs)) << vorn->Output();
  // The first log-in started the broadcasts: the library logged in to the broadcast server.
  EXPECT_TRUE(devnet.WaitForOutput("log-in of user 10001", kDeadlineMs)) << devnet.Output();
  EXPECT_NE(vorn->Output().find("Vorn: main window painted"), std::string::npos);
  EXPECT_NE(FindServiceProcessId(VORN_SERVICE, home_.path()), 0) << "the service of this program folder runs";
  // The service writes into its folder's VornSvr.log, not with the program's output; no second log.
  EXPECT_NE(testsupport::ReadBytes(home_ / "VornSvr.log").find("VornSvr started in " + home_.path()),
            std::string::npos);
  EXPECT_EQ(vorn->Output().find("VornSvr started"), std::string::npos) << vorn->Output();
  EXPECT_FALSE(fs::exists(home_ / "vornsvr.log"));
  CloseVorn(*vorn);
  EXPECT_TRUE(
      testsupport::WaitUntil([&] { return FindServiceProcessId(VORN_SERVICE, home_.path()) == 0; }, kDeadlineMs))
      << "the close path stops the service";
  if (const int left = FindServiceProcessId(VORN_SERVICE, home_.path())) KillProcessById(left);
  ::kill(devnet.Pid(), SIGTERM);
  EXPECT_TRUE(devnet.WaitForExit(kDeadlineMs).has_value());
}

// Alice's program beside Bob's service on the local network: Bob is among the neighbours the
// program asks for after the log-in; his chat waits for Alice and, as the display has no tray to
// blink, opens its window at once; a broadcast of the stand-in broadcast server comes up in the
// pop-up and is logged with CR LF line ends; the close with the chat window open ends the program.
TEST_F(VornProgramTest, OnTheLocalNetworkFindsBobOnlineTakesHisChatAndShowsAndLogsABroadcast) {
  CUISettings settings = DefaultUISettings({1280, 1024});
  settings.options.autoStartFlash = 0;
  settings.options.closeSvrWhenClose = 1;
  SaveUISettings(settings, home_.path(), "");
  testsupport::TempDir bobHome;
  const uint16_t bobCommandPort = testsupport::FreePort(SOCK_STREAM);
  std::vector<std::string> devnetArgs = DevnetArgs();
  devnetArgs.insert(devnetArgs.end(), {"--write-config", bobHome.path(), "--as", "10002", "--peer-port",
                                       std::to_string(testsupport::FreePort(SOCK_DGRAM)), "--admin-port",
                                       std::to_string(bobCommandPort)});
  testsupport::DesktopProcess devnet(devnetArgs, {});
  ASSERT_TRUE(devnet.WaitForOutput("ready;", kDeadlineMs)) << devnet.Output();
  BroadcastServer broadcasts;
  ASSERT_TRUE(broadcasts.Start(0));
  PointBroadcastsAt(broadcasts.Port());

  // Bob is online before Alice logs in, so her neighbour list holds him.
  servicetest::ServiceProcess bob(bobHome.path(), bobHome / "service.out", "20");
  ASSERT_TRUE(bob.Started());
  ASSERT_TRUE(devnet.WaitForOutput("user 10002 online", kDeadlineMs)) << devnet.Output() << bob.Output();
  auto vorn = StartVorn("", VORN_SERVICE);
  ASSERT_TRUE(vorn->WaitForOutput(GBK("状态: 联机"), kDeadlineMs)) << vorn->Output();
  ASSERT_TRUE(vorn->WaitForOutput("Vorn: user list", kDeadlineMs)) << vorn->Output();
  const std::string& output = vorn->Output();
  const size_t list = output.find("Vorn: user list");
  EXPECT_NE(output.substr(list, output.find('\n', list) - list).find(" 10002"), std::string::npos) << output;

  // Bob's service sends a chat as his program's bridge would.
  ASSERT_TRUE(devnet.WaitForOutput("user 10001 online", kDeadlineMs)) << devnet.Output();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return fs::exists(bobHome / "Doc/admin.cookie"); })) << bob.Output();
  commandtest::LinkClient bobLink;
  ASSERT_TRUE(bobLink.Connect(bobCommandPort) && bobLink.SendCookie(bobHome.path())) << bob.Output();
  ASSERT_TRUE(bobLink.SendCommand("<Cmd>MSG</Cmd>\n<SID>0</SID>\n<MSGTYPE>Chat</MSGTYPE>\n<UID>10001</UID>\n<MSG>" +
                                  GBK("你好") + " alice</MSG>\n"));
  EXPECT_TRUE(vorn->WaitForOutput("Vorn: message of kind 0 waits (1 waiting)", kDeadlineMs))
      << vorn->Output() << bob.Output();
  EXPECT_TRUE(vorn->WaitForOutput("Vorn: chat with 10002: 1 waiting messages shown", kDeadlineMs)) << vorn->Output();

  // A broadcast once the program's broadcast library has logged in.
  ASSERT_TRUE(testsupport::WaitUntil([&] {
    const std::vector<uint32_t> online = broadcasts.OnlineUsers();
    return std::find(online.begin(), online.end(), 10001u) != online.end();
  })) << vorn->Output();
  const std::string news = GBK("本地网络的广播") + " 1";
  EXPECT_EQ(broadcasts.Broadcast("BROCONTENT", news), 1);
  EXPECT_TRUE(vorn->WaitForOutput("Vorn: broadcast pop-up shown", kDeadlineMs)) << vorn->Output();
  std::string log;
  EXPECT_TRUE(testsupport::WaitUntil([&] {
    std::ifstream file(home_ / "Chat/SysMsg.txt", std::ios::binary);
    log.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return log.find(news) != std::string::npos;
  })) << vorn->Output();
  EXPECT_NE(log.find("\r\n" + news + "\r\n\r\n"), std::string::npos) << log;
  for (size_t at = log.find('\n'); at != std::string::npos; at = log.find('\n', at + 1)) {
    ASSERT_GT(at, 0u);
    EXPECT_EQ(log[at - 1], '\r') << "a bare line end at " << at;
  }

  CloseVorn(*vorn);
  EXPECT_TRUE(
      testsupport::WaitUntil([&] { return FindServiceProcessId(VORN_SERVICE, home_.path()) == 0; }, kDeadlineMs));
  if (const int left = FindServiceProcessId(VORN_SERVICE, home_.path())) KillProcessById(left);
  broadcasts.Stop();
  ::kill(devnet.Pid(), SIGTERM);
  EXPECT_TRUE(devnet.WaitForExit(kDeadlineMs).has_value());
}

// The middle of the top pane's keyword box and of its address row.
PixelPoint KeywordBox(int width, const std::string& skin) {
  return testsupport::MiddleOf(testsupport::TopPaneOf(kBin, width, skin).keywordBox);
}
PixelPoint AddressBoxMiddle(int width, const std::string& skin) {
  return testsupport::MiddleOf(testsupport::TopPaneOf(kBin, width, skin).addressBox);
}

// The programs as scripts/run.sh lays them out (scripts/local_network.sh, here on ports the
// system picks): the desktop program finds its libraries, skins and pages in the build's bin/,
// links to alice's running service (it neither stops it nor starts another), logs in and shows her
// online with her status line and fetches the download dialog's advertisement page from the
// network's web site into her folder; no box tells of a missing library and no page fails to
// open; a search typed in the top pane opens the web search in the desktop's browser. Bob's desktop
// program beside it links to his service and shows him online in a window of its own. The
// run's stop ends every program with code 0 and leaves nothing behind, not even a session or
// accessibility bus the toolkit would have started.
TEST_F(VornProgramTest, LaidOutAsTheRunCommandLaysItOutLinksToAlicesServiceShowsHerOnlineAndSearches) {
  testsupport::RunLayout run(kBin, VORN_SOURCE_DIR);
  std::string why;
  ASSERT_TRUE(run.StartNetworkAndServices(why)) << why;
  const int alice = run.AliceService().Pid();
  ASSERT_EQ(FindServiceProcessId(VORN_SERVICE, run.AliceHome()), alice);

  // The desktop's opener of web addresses records what it is asked to open.
  const fs::path opener = user_ / "opener";
  fs::create_directories(opener);
  const fs::path opened = user_ / "opened.txt";
  std::ofstream(opener / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened.string() << "'\n";
  fs::permissions(opener / "xdg-open", fs::perms::owner_all);
  const char* path = std::getenv("PATH");
  testsupport::DesktopProcess& vorn = run.StartDesktop({}, {"PATH=" + opener.string() + ":" + (path ? path : "")});
  testsupport::DesktopProcess& bobs = run.StartBobDesktop();
  EXPECT_TRUE(vorn.WaitForOutput(GBK("Vorn: status 10001(alice),  状态: 联机"), kDeadlineMs)) << vorn.Output();
  EXPECT_NE(vorn.Output().find(GBK("Vorn: status Vorn后台共享服务已启动")), std::string::npos) << vorn.Output();
  EXPECT_TRUE(vorn.WaitForOutput("Vorn: main window painted", kDeadlineMs)) << vorn.Output();
  EXPECT_TRUE(bobs.WaitForOutput(GBK("Vorn: status 10002(bob),  状态: 联机"), kDeadlineMs)) << bobs.Output();
  EXPECT_TRUE(bobs.WaitForOutput("Vorn: main window painted", kDeadlineMs)) << bobs.Output();
  EXPECT_TRUE(WindowOf(bobs, "OrvikVorn")) << "bob's main window";
  // The download dialog's advertisement page, fetched from the network's web site into her folder.
  const std::string strip = run.AliceHome() + "/flash/vorn_flash_local.html";
  EXPECT_TRUE(testsupport::WaitUntil([&] {
    return testsupport::ReadBytes(strip).find(GBK("本地网络用户的共享目录")) != std::string::npos;
  })) << strip;
  // Each service is the one the run started, and the only one of its folder.
  EXPECT_FALSE(run.AliceService().WaitForExit(0).has_value()) << run.AliceService().Output();
  EXPECT_EQ(FindServiceProcessId(VORN_SERVICE, run.AliceHome()), alice);
  EXPECT_EQ(FindServiceProcessId(VORN_SERVICE, run.BobHome()), run.BobService().Pid());
  size_t services = 0;
  for (const int pid : run.Leftovers()) {
    std::error_code error;
    if (fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error) == fs::path(VORN_SERVICE)) ++services;
  }
  EXPECT_EQ(services, 2u) << "alice's and bob's, no third";
  for (const std::string& told : {GBK("找不到"), GBK("无法装载"), std::string("Vorn: page failed")}) {
    EXPECT_EQ(vorn.Output().find(told), std::string::npos) << vorn.Output();
  }
  for (const std::string& told : {GBK("找不到"), GBK("无法装载")}) {
    EXPECT_EQ(bobs.Output().find(told), std::string::npos) << bobs.Output();
  }

  // A search typed in the top pane opens the local network's web search, which lists bob's files
  // with links for the program. Both windows open in the middle of the screen: alice's is raised
  // over bob's first, as the user would bring it forward.
  const std::optional<Window> window = WindowOf(vorn, "OrvikVorn");
  ASSERT_TRUE(window);
  const PixelPoint box = KeywordBox(x_.Width(*window), "sea");
  testsupport::DesktopProcess typing(
      {"/usr/bin/xdotool", "windowraise", std::to_string(*window), "mousemove", "--window", std::to_string(*window),
       std::to_string(box.x), std::to_string(box.y), "click", "1", "type", "sample"},
      {});
  ASSERT_EQ(typing.WaitForExit(kDeadlineMs), 0) << typing.Output();
  ASSERT_TRUE(Type(*window, "Return"));
  std::string address;
  ASSERT_TRUE(testsupport::WaitUntil([&] {
    std::ifstream in(opened);
    return static_cast<bool>(std::getline(in, address));
  })) << vorn.Output();
  EXPECT_NE(address.find("sample"), std::string::npos) << address;
  const std::string page = user_ / "search.html";
  std::string listed;
  EXPECT_TRUE(testsupport::WaitUntil([&] {
    listed.clear();
    if (HttpGetToFile(address, page, std::time(nullptr))) {
      std::ifstream in(page);
      listed.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return listed.find("sample-1MB.bin") != std::string::npos;
  })) << address
      << "\n"
      << listed;
  EXPECT_NE(listed.find("vorn://"), std::string::npos) << listed;

  EXPECT_TRUE(run.Stop());
  for (testsupport::DesktopProcess* program : {&vorn, &bobs, &run.AliceService(), &run.BobService(), &run.Network()}) {
    EXPECT_EQ(program->WaitForExit(0), 0) << program->Output();
  }
  // The run's folders leave the user's autostart entry and link handler alone.
  EXPECT_FALSE(fs::exists(run.UserConfig() + "/autostart"));
  EXPECT_FALSE(fs::exists(run.UserData() + "/applications"));
  std::vector<int> left;
  EXPECT_TRUE(testsupport::WaitUntil([&] {
    left = run.Leftovers();
    return left.empty();
  })) << testsupport::DescribeProcesses(left);
}

// On the local network as the run command lays it out: bob's file link typed into alice's address
// row downloads his sample into her save folder (her share when none is chosen): the download
// list shows the service's states as they come, then "下载完成", and the file is bob's byte for byte.
TEST_F(VornProgramTest, LaidOutAsTheRunCommandLaysItOutAPeerFileLinkTypedIntoTheAddressRowDownloads) {
  testsupport::RunLayout run(kBin, VORN_SOURCE_DIR);
  std::string why;
  ASSERT_TRUE(run.StartNetworkAndServices(why)) << why;
  testsupport::DesktopProcess& vorn = run.StartDesktop();
  ASSERT_TRUE(vorn.WaitForOutput(GBK("Vorn: status 10001(alice),  状态: 联机"), kDeadlineMs)) << vorn.Output();
  // Bob's service holds his share once his listing went to the directory server.
  const std::optional<Window> window = WindowOf(vorn, "OrvikVorn");
  ASSERT_TRUE(window);

  const PixelPoint address = AddressBoxMiddle(x_.Width(*window), "sea");
  const std::string link = "vorn://010002/sample-10MB.bin";
  testsupport::DesktopProcess typing(
      {"/usr/bin/xdotool", "mousemove", "--window", std::to_string(*window), std::to_string(address.x),
       std::to_string(address.y), "click", "1", "key", "--clearmodifiers", "ctrl+a", "type", "--delay", "20", link},
      {});
  ASSERT_EQ(typing.WaitForExit(kDeadlineMs), 0) << typing.Output();
  ASSERT_TRUE(Type(*window, "Return"));

  const std::string local = run.AliceShare() + "/sample-10MB.bin";
  ASSERT_TRUE(vorn.WaitForOutput("Vorn: download of " + link + " to " + local, kDeadlineMs)) << vorn.Output();
  const std::string done = "Vorn: download " + local + " 100% ";
  ASSERT_TRUE(vorn.WaitForOutput(GBK("下载完成"), 3 * kDeadlineMs)) << vorn.Output() << run.AliceService().Output();
  const std::string& output = vorn.Output();
  const size_t complete = output.find(done);
  ASSERT_NE(complete, std::string::npos) << output;
  // Before the end the list showed the service's states as they came, a second apart: the
  // progress grew over several of them with the source at work.
  std::set<std::string> progress;
  for (size_t at = output.find("Vorn: download " + local + " "); at < complete;
       at = output.find("Vorn: download " + local + " ", at + 1)) {
    const std::string line = output.substr(at, output.find('\n', at) - at);
    if (line.find(GBK("1下载/")) != std::string::npos) progress.insert(line.substr(0, line.find('%')));
  }
  EXPECT_GE(progress.size(), 3u) << output;
  EXPECT_TRUE(testsupport::WaitUntil([&] {
    return fs::exists(local) &&
           testsupport::ReadBytes(local).size() == fs::file_size(run.BobShare() + "/sample-10MB.bin");
  })) << run.AliceService().Output();
  EXPECT_TRUE(testsupport::ReadBytes(local) == testsupport::ReadBytes(run.BobShare() + "/sample-10MB.bin"))
      << "the file is bob's byte for byte";
  EXPECT_TRUE(run.Stop());
}

// Laid out as the run command lays it out, the services started by the run command itself: when
// alice's service dies (SIGKILL) her program starts it again, and the new service writes where
// the run command's wrote, at the end of her folder's VornSvr.log, which keeps what it held;
// nothing of it goes with the program's own output (the run command's vorn.log), and no second,
// empty log lies beside it. The run's stop ends the service the program started with the rest.
TEST_F(VornProgramTest, AServiceTheProgramStartsAgainAppendsToItsFoldersVornSvrLog) {
  testsupport::RunLayout run(kBin, VORN_SOURCE_DIR);
  std::string why;
  ASSERT_TRUE(run.StartRunCommand(why)) << why;
  const std::string log = run.AliceHome() + "/VornSvr.log";
  const std::string started = "VornSvr started in " + run.AliceHome() + "/";
  const int first = FindServiceProcessId(VORN_SERVICE, run.AliceHome());
  ASSERT_NE(first, 0);
  testsupport::DesktopProcess& vorn = run.StartDesktop();
  const std::string online = GBK("Vorn: status 10001(alice),  状态: 联机");
  ASSERT_TRUE(vorn.WaitForOutput(online, kDeadlineMs)) << vorn.Output();
  // The log only grows: what it holds now is what it starts with later.
  const std::string before = testsupport::ReadBytes(log);
  ASSERT_NE(before.find(started), std::string::npos) << before;

  const size_t mark = vorn.Output().size();
  ASSERT_EQ(::kill(first, SIGKILL), 0);
  const std::string starting = GBK("Vorn: status 后台正在启动中,请稍候...");
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] {
        vorn.ReadMore(100);
        const size_t at = vorn.Output().find(starting, mark);
        return at != std::string::npos && vorn.Output().find(online, at) != std::string::npos;
      },
      kDeadlineMs))
      << vorn.Output().substr(mark);
  const int second = FindServiceProcessId(VORN_SERVICE, run.AliceHome());
  EXPECT_NE(second, 0);
  EXPECT_NE(second, first);
  std::string after;
  EXPECT_TRUE(testsupport::WaitUntil([&] {
    after = testsupport::ReadBytes(log);
    return after.find(started, before.size()) != std::string::npos;
  })) << after.substr(std::min(before.size(), after.size()));
  EXPECT_EQ(after.compare(0, before.size(), before), 0) << "the log keeps what it held";
  EXPECT_EQ(vorn.Output().find("VornSvr started"), std::string::npos) << vorn.Output();
  EXPECT_FALSE(fs::exists(run.AliceHome() + "/vornsvr.log"));

  EXPECT_TRUE(run.Stop());
  EXPECT_EQ(run.RunCommand().WaitForExit(0), 0) << run.RunCommand().Output();
  std::vector<int> left;
  EXPECT_TRUE(testsupport::WaitUntil([&] {
    left = run.Leftovers();
    return left.empty();
  })) << testsupport::DescribeProcesses(left);
}

// On the local network as the run command lays it out: a "vorn://http_" link to a file of the
// network's web server, handed to alice's program as the desktop's link handler hands it a link
// clicked in a web browser (a second start with the link), opens the download dialog for that one
// web source; Return there downloads it by HTTP (the size asked with HEAD, the bytes fetched by
// runs), and the file is the web server's byte for byte.
TEST_F(VornProgramTest, LaidOutAsTheRunCommandLaysItOutAWebLinkToAFileOfTheNetworkDownloadsByHttp) {
  testsupport::RunLayout run(kBin, VORN_SOURCE_DIR);
  std::string why;
  ASSERT_TRUE(run.StartNetworkAndServices(why)) << why;
  testsupport::DesktopProcess& vorn = run.StartDesktop();
  ASSERT_TRUE(vorn.WaitForOutput(GBK("Vorn: status 10001(alice),  状态: 联机"), kDeadlineMs)) << vorn.Output();
  const std::optional<int> port = run.WebPort();
  ASSERT_TRUE(port) << run.Network().Output();
  const std::string address = "http://127.0.0.1:" + std::to_string(*port) + "/file/vorn-svr.vrx";

  auto second =
      run.StartDesktopAgain({"vorn://http_127.0.0.1:" + std::to_string(*port) + "/file/vorn-svr.vrx_ovcode1234"});
  EXPECT_EQ(second->WaitForExit(kDeadlineMs), 0) << second->Output();
  ASSERT_TRUE(vorn.WaitForOutput("Vorn: download dialog for " + address, kDeadlineMs)) << vorn.Output();
  const std::optional<Window> dialog = WindowOf(vorn, " 下载属性 ");
  ASSERT_TRUE(dialog) << vorn.Output();
  ASSERT_TRUE(Type(*dialog, "Return"));

  const std::string local = run.AliceShare() + "/vorn-svr.vrx";
  ASSERT_TRUE(vorn.WaitForOutput("Vorn: download " + local + " 100% ", kDeadlineMs))
      << vorn.Output() << run.AliceService().Output();
  ASSERT_TRUE(vorn.WaitForOutput(GBK("下载完成"), kDeadlineMs)) << vorn.Output();
  // What the web server serves, fetched apart.
  testsupport::TempDir fetched;
  ASSERT_TRUE(HttpGetToFile(address, fetched / "served", std::time(nullptr)));
  const std::string served = testsupport::ReadBytes(fetched / "served");
  ASSERT_FALSE(served.empty());
  EXPECT_TRUE(testsupport::WaitUntil([&] { return fs::exists(local) && testsupport::ReadBytes(local) == served; }))
      << "the file is the web server's byte for byte";
  // The web server's log: the size asked with HEAD, the file fetched as one run of bytes.
  testsupport::DesktopProcess& network = run.Network();
  EXPECT_TRUE(network.WaitForOutput("web: HEAD /file/vorn-svr.vrx from ", kDeadlineMs)) << network.Output();
  EXPECT_TRUE(network.WaitForOutput("-> 206 (bytes 0-" + std::to_string(served.size() - 1) + " of ", kDeadlineMs))
      << network.Output();
  EXPECT_TRUE(run.Stop());
}

}  // namespace
