// The road of one download, as the desktop program takes it: the built VornUI2VornSvr.so loaded
// with dlopen connects to alice's real service (a VornSvr logged in to the local network, the
// bridge in her program folder, so it finds her command port and cookie), asks it with
// DownloadFile for a file that bob, a second real service, shares by its vorn:// URL, gets the
// download state every second with the progress, and TaskOver with STATE 1 and "下载完成！".
// The file alice wrote is bob's, byte for byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "platform/file_system.h"
#include "tests/bridge/loaded_bridge.h"
#include "tests/support/download_network.h"

namespace {

using servicetest::ServiceProcess;
using servicetest::WaitUntil;
using testsupport::DownloadNetwork;

constexpr uint64_t kSize = 10u * 1024 * 1024;
// About 2 MB a second from bob: the download takes seconds. His clock runs at real time, so that
// his time-outs (an admission within 10 s, 60 s of silence) are not fractions of a second that a
// loaded machine overruns.
constexpr uint32_t kBobLimit = 2000000;

// The DOWNLOADEDSIZE of the task in one download-state answer; false when it does not list it.
bool DownloadedSize(const std::string& payload, const std::string& localPath, uint32_t& size) {
  std::string rest = svcxml::XmlGetValue(payload, "DSTATES");
  for (std::string one = svcxml::XmlTakeValue(rest, "ONESTATE"); !one.empty();
       one = svcxml::XmlTakeValue(rest, "ONESTATE")) {
    if (svcxml::XmlGetValue(one, "LOCALPATH") != localPath) continue;
    size = StringToUInt(svcxml::XmlGetValue(one, "DOWNLOADEDSIZE"));
    return true;
  }
  return false;
}

// The bridge is loaded once VORN_HOME names alice's program folder, as the desktop program
// installed beside her service would find it.
class DownloadRoad : public ::testing::Test {
 protected:
  template <class Function>
  Function* Required(const char* name) const {
    return bridgetest::RequiredExport<Function>(*library_, name);
  }
  std::unique_ptr<testsupport::SharedLibrary> library_;
};

TEST_F(DownloadRoad, TheBridgeDrivesOneDownloadFromAPeerToTaskOver) {
  DownloadNetwork network;
  std::string why;
  DownloadNetwork::Options options;
  options.limitBps = kBobLimit;
  options.bobClockScale = "1";
  ASSERT_TRUE(network.Start(kSize, options, why)) << why;
  ServiceProcess alice(network.AliceHome(), network.AliceHome() + "/service.out", "1");
  ASSERT_TRUE(alice.Started());
  ASSERT_TRUE(network.WaitAliceOnline(alice)) << alice.Output();

  // The desktop program's side: its windows, the bridge in alice's program folder.
  testsupport::ScopedEnv env("VORN_HOME", network.AliceHome());
  bridgetest::WindowThread windowThread;
  bridgetest::RecordingWindows& windows = windowThread.windows();
  library_ = std::make_unique<testsupport::SharedLibrary>(VORN_BRIDGE_PATH);
  ASSERT_TRUE(library_->Loaded());
  CALL(SetMainFrm, windows.mainWindow());
  CALL(SetReqFileMd5HWnd, windows.fileDigestWindow());
  ASSERT_EQ(CALL(CommunicateWithVornSvr), 1);
  // The link is up once the polls are answered.
  ASSERT_TRUE(WaitUntil([&] { return windows.CountOf("GetDownloadState") >= 1; })) << alice.Output();

  const std::string target = network.Target();
  std::list<std::string> urls{DownloadNetwork::FileUrl()};
  const auto asked = std::chrono::steady_clock::now();
  CALL(DownloadFile, urls, target, "", "", false);
  const auto taskOver = [&] {
    for (const bridgetest::Delivery& delivery : windows.Deliveries()) {
      if (delivery.message == "TaskOver") return delivery.payload;
    }
    return std::string();
  };
  const bool over = WaitUntil([&] { return !taskOver().empty(); }, 60000);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
  CALL(SetExit);
  EXPECT_TRUE(library_->Close()) << "the library must unload";
  ASSERT_TRUE(over) << alice.Output();

  const std::string payload = taskOver();
  EXPECT_EQ(svcxml::XmlGetValue(payload, "LOCALPATH"), target);
  EXPECT_EQ(svcxml::XmlGetValue(payload, "STATE"), "1");
  EXPECT_EQ(svcxml::XmlGetValue(payload, "REASON"), GBK("下载完成！"));
  EXPECT_TRUE(testsupport::ReadBytes(target) == network.FileBytes()) << "the file differs from bob's";

  // The polls came about once a second, and those that listed the task showed it growing.
  std::vector<uint32_t> progress;
  size_t polls = 0;
  bool sawTaskOver = false;
  for (const bridgetest::Delivery& delivery : windows.Deliveries()) {
    if (delivery.message == "TaskOver") sawTaskOver = true;
    if (delivery.message != "GetDownloadState" || sawTaskOver) continue;
    ++polls;
    EXPECT_EQ(delivery.window, windows.mainWindow());
    uint32_t size = 0;
    if (DownloadedSize(delivery.payload, target, size)) progress.push_back(size);
  }
  EXPECT_GE(static_cast<double>(polls), seconds - 2) << "one state poll a second";
  ASSERT_GE(progress.size(), 2u) << "the state answers show the download under way";
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_GT(progress.back(), progress.front());
  EXPECT_LT(progress.front(), kSize);
}

}  // namespace
