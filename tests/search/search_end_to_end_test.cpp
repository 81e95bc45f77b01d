// Searching on the local network as the desktop program does: bob, a real VornSvr, shares
// "sample-10MB.bin" and uploads his listing to the directory server; for alice's program folder
// the search client loads the built search.so from where the build put it, searches "sample" at the address the server
// directory names and gets bob's file with its vorn:// address and MD5; the bridge binding then
// has alice's real service download it from bob, and a search by that MD5 finds the same file.

#include <gtest/gtest.h>

#include <filesystem>
#include <list>
#include <string>
#include <vector>

#include "common/gbk_text.h"
#include "common/md5.h"
#include "common/tagged_text.h"
#include "service/transfer/file_quick_digest.h"
#include "tests/bridge/bridge_test_windows.h"
#include "tests/support/download_network.h"
#include "tests/ui/message_boxes.h"
#include "ui/core/remote_ui_settings.h"
#include "ui/link/bridge_binding.h"
#include "ui/link/search_client.h"

namespace {

using servicetest::ServiceProcess;
using servicetest::WaitUntil;
using testsupport::DownloadNetwork;

constexpr char kSample[] = "sample-10MB.bin";
constexpr uint64_t kSampleSize = 10u * 1024 * 1024;

const SearchResultItem* Find(const SearchResultSet& set, const std::string& name) {
  for (const SearchResultItem& item : set.items)
    if (item.name == name) return &item;
  return nullptr;
}

TEST(SearchEndToEnd, FindsBobsFileAndDownloadsItThroughTheBridge) {
  DownloadNetwork network;
  DownloadNetwork::Options options;
  options.moreFiles = {{kSample, kSampleSize}};
  std::string why;
  ASSERT_TRUE(network.Start(1000, options, why)) << why;
  // Bob's service sends his listing once he is logged in.
  ASSERT_TRUE(WaitUntil([&] {
    const auto listing = network.Net().Directory().ListingOf(DownloadNetwork::kBob);
    return listing && listing->site.find(kSample) != std::string::npos;
  })) << network.Bob().Output();

  ServiceProcess alice(network.AliceHome(), network.AliceHome() + "/service.out", "1");
  ASSERT_TRUE(alice.Started());
  ASSERT_TRUE(network.WaitAliceOnline(alice)) << alice.Output();

  // The desktop program as installed: its libraries where the build put them, alice's program
  // folder named by VORN_HOME.
  const std::string program = network.AliceHome();
  const std::string installed = std::filesystem::path(VORN_SEARCH_LIBRARY).parent_path().string();
  ASSERT_EQ(installed, std::filesystem::path(VORN_BRIDGE_LIBRARY).parent_path().string());
  testsupport::ScopedEnv env("VORN_HOME", program);
  testsupport::MessageBoxes boxes;
  RemoteUISettings settings;

  CSearchClient search(installed, program, settings, boxes);
  search.SetSearchURL(network.Net().SearchUrl());
  search.SetSearchMD5URL(network.Net().SearchUrl());
  SearchQuery byKeyword;
  byKeyword.keyword = "sample";
  SearchResultSet found;
  ASSERT_TRUE(search.QueryFile(byKeyword, &found)) << found.message;
  EXPECT_EQ(found.status, 0);
  EXPECT_EQ(found.message, kQueryDoneMessage);
  const SearchResultItem* sample = Find(found, kSample);
  ASSERT_NE(sample, nullptr);
  EXPECT_EQ(sample->size, kSampleSize);
  EXPECT_EQ(sample->sources, std::vector<std::string>{"vorn://010002/sample-10MB.bin"});
  MD5Digest digest;
  ASSERT_TRUE(ComputeQuickDigest(network.BobShared(kSample), true, digest));
  EXPECT_EQ(sample->md5, digest.ToHex()) << "the digest bob's listing gives the file";

  // Alice's service downloads it from bob through the bridge.
  bridgetest::WindowThread windowThread;
  bridgetest::RecordingWindows& windows = windowThread.windows();
  BridgeBinding bridge(installed, boxes);
  ASSERT_TRUE(bridge.LoadBridgeLibrary());
  EXPECT_TRUE(bridge.BridgeSetMainFrm(windows.mainWindow()));
  ASSERT_EQ(bridge.BridgeCommunicateWithVornSvr(), 1);
  ASSERT_TRUE(WaitUntil([&] { return windows.CountOf("GetDownloadState") >= 1; })) << alice.Output();
  const std::string target = program + "/downloads/" + kSample;
  EXPECT_TRUE(
      bridge.BridgeDownloadFile({sample->sources.begin(), sample->sources.end()}, target, "", sample->md5, false));
  const auto taskOver = [&] {
    for (const bridgetest::Delivery& delivery : windows.Deliveries())
      if (delivery.message == "TaskOver") return delivery.payload;
    return std::string();
  };
  const bool over = WaitUntil([&] { return !taskOver().empty(); }, 60000);
  EXPECT_TRUE(bridge.FreeBridgeLibrary());
  ASSERT_TRUE(over) << alice.Output();
  EXPECT_EQ(svcxml::XmlGetValue(taskOver(), "STATE"), "1");
  EXPECT_TRUE(testsupport::ReadBytes(target) == testsupport::ReadBytes(network.BobShared(kSample)))
      << "the file differs from bob's";

  // More sources of the same file, by its MD5.
  SearchQuery byMd5;
  byMd5.md5Search = true;
  byMd5.md5 = sample->md5;
  SearchResultSet sources;
  ASSERT_TRUE(search.QueryFile(byMd5, &sources)) << sources.message;
  ASSERT_EQ(sources.items.size(), 1u);
  EXPECT_EQ(sources.items[0].name, kSample);
  EXPECT_EQ(sources.items[0].sources, sample->sources);
  EXPECT_TRUE(boxes.Shown().empty());
}

}  // namespace
