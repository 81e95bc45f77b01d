// Downloads from a peer's file server (a scripted uploader on 127.0.0.1) through the download
// manager, the transfer manager and the peer source: the file arrives whole, the link carries one
// CLIENT_INFO for several files, the uploader's refusals and errors end the task with their
// reasons, short blocks are ignored, the preview starts once, a download stopped half-way
// resumes from its ".blk" bitmap (fetching again what its source does not vouch for), a full disk
// ends a task for lack of space, and links that fail early or never come up end their sources.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <thread>

#include "common/gbk_text.h"
#include "platform/file_system.h"
#include "service/transfer/block_writer.h"
#include "service/transfer/file_quick_digest.h"
#include "service/transfer/transfer_frame.h"
#include "service/transfer/transfer_link.h"
#include "tests/service/download_fixture.h"
#include "tests/service/scripted_uploader.h"
#include "tests/support/block_pattern.h"
#include "tests/support/file_bytes.h"
#include "tests/support/log_capture.h"
#include "tests/support/thread_state.h"

namespace {

using namespace downloadtest;
using testsupport::WaitUntil;

constexpr uint32_t kCode = 424242;  // the admission code ann's queue hands out

class PeerDownload : public DownloadFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(uploader.Start(0));
    uploader.RequireCode(kCode);
    peers.SetContact(kAnn, PeerContact{kLoopbackIp, uploader.Port(), false});
    config.Set("UID", std::to_string(kMe));
    // Ann's node answers a question for a file's digest as a node does: with the digest of the
    // file it shares.
    peers.OnDigestAsk([this](uint32_t uid, const std::string& sid, const std::string& path) {
      if (answerDigests.load()) manager->OnFileDigest(uid, sid, path, DigestOf(uploader.Bytes(path)));
    });
    Start();
  }
  void TearDown() override {
    DownloadFixture::TearDown();
    uploader.ReleaseHold();
    uploader.Stop();
  }
  // The uploader admits every queue request at once, with the code admitCode.
  void AdmitAtOnce() {
    peers.OnReqQueue([this](uint32_t uid) { manager->OnAckQueue(uid, 0, 0, admitCode.load()); });
  }
  std::string Share(const std::string& name) { return dir / ("share/" + name); }
  // The digest the task gives for a file of those bytes.
  std::string DigestOf(const std::string& bytes) {
    const std::string path = dir / ("digest" + std::to_string(++digests) + ".tmp");
    testsupport::WriteBytes(path, bytes);
    const std::string digest = FileQuickDigest(path);
    platform::RemoveFile(path);
    return digest;
  }
  // Waits until the task's writer has this many blocks (manager passes make the snapshot).
  bool WaitDownloaded(const std::string& path, uint32_t blocks) {
    return WaitUntil([&] {
      manager->ManagerPass();
      DownloadStateRecord record;
      return manager->TaskRecord(path, record) && record.downloadedSize >= blocks * kBlockSize;
    });
  }

  ScriptedUploader uploader;
  std::atomic<uint32_t> admitCode{kCode};
  std::atomic<bool> answerDigests{true};
  std::atomic<int> digests{0};
};

TEST_F(PeerDownload, AFileArrivesWholeAndBecomesASourceOfItsSeed) {
  const uint64_t size = 25 * kBlockSize + 123;  // three runs, a short last block
  const std::string bytes = testsupport::PatternFile(size);
  uploader.AddFile("/music/song.mp3", bytes);
  config.Set("PubRoot", dir / "share");
  AdmitAtOnce();
  const std::string target = Share("got/song.mp3");
  Add({"vorn://2001/music/song.mp3"}, target, "song", DigestOf(bytes));

  const std::optional<TaskOverNotice> notice = WaitTaskOver(target);
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->state, "1");
  EXPECT_EQ(notice->reason, GBK("下载完成！"));
  EXPECT_TRUE(testsupport::ReadBytes(target) == bytes);
  EXPECT_FALSE(platform::FileExists(target + ".map"));
  EXPECT_FALSE(platform::FileExists(target + ".blk"));

  // The exchange: who asks, what, in runs of ten, then STOP and CLOSE.
  // The link presents the queue's admission code and this user's id.
  EXPECT_EQ(uploader.ClientInfos(), (std::vector<std::pair<uint32_t, uint32_t>>{{kCode, kMe}}));
  ASSERT_EQ(uploader.Frames(kFrameRequestFile).size(), 1u);
  EXPECT_EQ(std::string(uploader.Frames(kFrameRequestFile)[0].body.c_str()), "/music/song.mp3");
  EXPECT_EQ(uploader.BlockRequests(), (std::vector<std::pair<uint32_t, uint32_t>>{{0, 9}, {10, 19}, {20, 25}}));
  EXPECT_TRUE(WaitUntil([&] { return uploader.Frames(kFrameClose).size() == 1; }));
  EXPECT_EQ(uploader.Frames(kFrameStop).size(), 1u);

  // The report with this source, the points, and the seed's new source.
  ASSERT_EQ(outlet.Sent().size(), 1u);
  EXPECT_EQ(outlet.Sent()[0].second, size);
  EXPECT_NE(outlet.Sent()[0].first.find("<U>vorn://2001//music/song.mp3</U>"), std::string::npos);
  EXPECT_NE(outlet.Sent()[0].first.find("<B>" + std::to_string(size) + "</B>"), std::string::npos);
  ASSERT_EQ(points.Calls().size(), 1u);
  EXPECT_EQ(points.Calls()[0].first, -1);
  ASSERT_TRUE(WaitUntil([&] { return seeds.Calls().size() == 1; }));
  EXPECT_EQ(seeds.Calls()[0].op, "AddURL");
  EXPECT_EQ(seeds.Calls()[0].seedName, "song");
  EXPECT_EQ(seeds.Calls()[0].url, "vorn://001234/got/song.mp3");
  EXPECT_EQ(TaskOverCount(target), 1u);
}

TEST_F(PeerDownload, AFileOutsideTheShareOrWithoutPubRootIsNoSeedSource) {
  const std::string bytes = testsupport::PatternFile(1000);
  uploader.AddFile("/a.bin", bytes);
  AdmitAtOnce();
  Add({"vorn://2001/a.bin"}, Share("a.bin"), "seed");  // no PubRoot
  ASSERT_TRUE(WaitTaskOver(Share("a.bin")));
  config.Set("PubRoot", dir / "elsewhere");
  Add({"vorn://2001/a.bin"}, Share("b.bin"), "seed");
  ASSERT_TRUE(WaitTaskOver(Share("b.bin")));
  EXPECT_TRUE(testsupport::ReadBytes(Share("b.bin")) == bytes);
  EXPECT_TRUE(seeds.Calls().empty());
}

TEST_F(PeerDownload, TwoFilesOnOneLinkWithOneClientInfo) {
  const std::string first = testsupport::PatternFile(3 * kBlockSize);
  const std::string second = testsupport::PatternFile(kBlockSize + 7);
  uploader.AddFile("/one", first);
  uploader.AddFile("/two", second);
  Add({"vorn://2001/one"}, Share("one"));
  Add({"vorn://2001/two"}, Share("two"));
  EXPECT_EQ(peers.SentTo(kAnn), 1u);
  manager->OnAckQueue(kAnn, 0, 0, kCode);
  ASSERT_TRUE(WaitTaskOver(Share("one")));
  ASSERT_TRUE(WaitTaskOver(Share("two")));
  EXPECT_TRUE(testsupport::ReadBytes(Share("one")) == first);
  EXPECT_TRUE(testsupport::ReadBytes(Share("two")) == second);
  ASSERT_TRUE(WaitUntil([&] { return !uploader.Frames(kFrameClose).empty(); }));

  std::vector<uint8_t> types;
  for (const UploaderFrame& frame : uploader.Frames()) {
    EXPECT_EQ(frame.connection, 1);
    if (frame.type != kFrameRequestBlocks) types.push_back(frame.type);
  }
  EXPECT_EQ(types, (std::vector<uint8_t>{kFrameClientInfo, kFrameRequestFile, kFrameStop, kFrameRequestFile, kFrameStop,
                                         kFrameClose}));
}

// A file given up while its size is on the way: the size the uploader sends for it is not taken
// for the next file's, which would open the next file's writer with the wrong size.
TEST_F(PeerDownload, TheSizeOfAFileGivenUpIsNotTakenForTheNext) {
  uploader.AddFile("/one", testsupport::PatternFile(3 * kBlockSize));
  const std::string second = testsupport::PatternFile(kBlockSize + 7);
  uploader.AddFile("/two", second);
  uploader.HoldFileRequests(true);
  Add({"vorn://2001/one"}, Share("one"));
  Add({"vorn://2001/two"}, Share("two"));
  manager->OnAckQueue(kAnn, 0, 0, kCode);
  ASSERT_TRUE(WaitUntil([&] { return uploader.Frames(kFrameRequestFile).size() == 1; }));
  manager->StopTask(Share("one"), false);
  uploader.HoldFileRequests(false);
  const std::optional<TaskOverNotice> notice = WaitTaskOver(Share("two"));
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->state, "1") << notice->reason;
  EXPECT_TRUE(testsupport::ReadBytes(Share("two")) == second);
  EXPECT_FALSE(platform::FileExists(Share("one")));
  EXPECT_EQ(TaskOverCount(Share("one")), 0u);
}

TEST_F(PeerDownload, AShortBlockThatIsNotTheLastIsIgnored) {
  uploader.AddFile("/f", testsupport::PatternFile(3 * kBlockSize));
  uploader.SetShortBlock(1);
  AdmitAtOnce();
  Add({"vorn://2001/f"}, Share("f"));
  ASSERT_TRUE(WaitDownloaded(Share("f"), 2));
  // Blocks 0 and 2 are in, block 1 is not, and the run never completes on this link.
  ASSERT_TRUE(WaitUntil([&] { return uploader.Frames(kFrameRequestBlocks).size() == 1; }));
  // Once every thread waits, the source has asked for all it was going to ask for.
  ASSERT_TRUE(testsupport::WaitUntilIdle());
  EXPECT_EQ(uploader.BlockRequests().size(), 1u);
  EXPECT_EQ(Record(Share("f")).downloadedSize, 2 * kBlockSize);
  EXPECT_TRUE(notices.TaskOvers().empty());
}

// An uploader that refuses before the task has added all its sources: the task ends with the
// source's reason, not with the setup's "cannot connect".
TEST_F(PeerDownload, ARefusalDuringTheSetupEndsTheTaskWithItsReason) {
  uploader.AddFile("/f", testsupport::PatternFile(kBlockSize));
  uploader.SetRefuse(true);
  const std::string target = Share("early");
  // The queue request goes out inside the setup, which goes on only once the source has failed.
  peers.OnReqQueue([&](uint32_t uid) {
    manager->OnAckQueue(uid, 0, 0, admitCode.load());
    EXPECT_TRUE(WaitUntil([&] { return Record(target).failedSources == 1; }));
  });
  Add({"vorn://2001/f"}, target, "seed", "md5");
  const std::optional<TaskOverNotice> notice = WaitTaskOver(target);
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->reason, GBK("网络出错"));
  EXPECT_EQ(TaskOverCount(target), 1u);
}

TEST_F(PeerDownload, TheUploadersRefusalsEndTheTaskWithTheirReasons) {
  struct Case {
    const char* name;
    std::function<void()> script;
    std::string reason;
  };
  const Case cases[] = {
      {"refused", [&] { uploader.SetRefuse(true); }, GBK("网络出错")},
      {"a code the uploader did not give", [&] { admitCode = kCode + 1; }, GBK("网络出错")},
      {"no such file", [&] { uploader.SetFileError("/f", kErrorFile, NoSuchFileText()); }, NoSuchFileText()},
      {"dropped", [&] { uploader.DropAfterBlocks(5); }, GBK("网络出错")},
  };
  AdmitAtOnce();
  for (const Case& c : cases) {
    uploader.AddFile("/f", testsupport::PatternFile(20 * kBlockSize));
    c.script();
    const std::string target = Share(c.name);
    Add({"vorn://2001/f"}, target, "seed", "md5");
    const std::optional<TaskOverNotice> notice = WaitTaskOver(target);
    ASSERT_TRUE(notice) << c.name;
    EXPECT_EQ(notice->state, "0") << c.name;
    EXPECT_EQ(notice->reason, c.reason) << c.name;
    EXPECT_EQ(TaskOverCount(target), 1u) << c.name;
    uploader.SetRefuse(false);
    admitCode = kCode;
    uploader.SetFileError("/f", 0, "");
    uploader.DropAfterBlocks(0);
    manager->Transfers().CleanupPass();
  }
  // The source that has no such file leaves the seed.
  const std::vector<SeedCall> calls = seeds.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].op, "DeleteURL");
  EXPECT_EQ(calls[0].url, "vorn://002001/f");
  // The download cut off keeps what it got for a later resume.
  EXPECT_TRUE(platform::FileExists(Share("dropped") + ".blk"));
  EXPECT_EQ(testsupport::MarkedBlocks(Share("dropped") + ".blk", 20).size(), 5u);
}

// A file larger than the free space of the target's disk ends its task with a reason of its own.
TEST_F(PeerDownload, ALackOfDiskSpaceHasItsOwnReason) {
  const uint64_t beyondFreeSpace = std::filesystem::space(dir.path()).available + (1ull << 40);
  uploader.AddFile("/huge", "a few bytes");
  uploader.AnnounceSize("/huge", beyondFreeSpace);
  AdmitAtOnce();
  Add({"vorn://2001/huge"}, Share("huge"));
  const std::optional<TaskOverNotice> notice = WaitTaskOver(Share("huge"));
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->state, "0");
  EXPECT_EQ(notice->reason, GBK("硬盘空间不足"));
}

TEST_F(PeerDownload, TooManyFilesSendsTheSourceBackToTheQueue) {
  const std::string bytes = testsupport::PatternFile(2 * kBlockSize);
  uploader.AddFile("/f", bytes);
  uploader.SetFileError("/f", kErrorTooManyFiles, TooManyFilesText());
  Add({"vorn://2001/f"}, Share("f"));
  manager->OnAckQueue(kAnn, 0, 0, kCode);
  // No failure: the source asks the peer's queue again.
  ASSERT_TRUE(WaitUntil([&] { return peers.SentTo(kAnn) == 2; }));
  EXPECT_EQ(Record(Share("f")).failedSources, 0u);
  EXPECT_EQ(Record(Share("f")).sourcesQueueing, 1u);
  // Admitted again, it fetches the file over a new link.
  uploader.SetFileError("/f", 0, "");
  manager->OnAckQueue(kAnn, 0, 0, kCode);
  ASSERT_TRUE(WaitTaskOver(Share("f")));
  EXPECT_TRUE(testsupport::ReadBytes(Share("f")) == bytes);
  EXPECT_EQ(uploader.Connections(), 2);
}

TEST_F(PeerDownload, ThePreviewStartsOnceWhenTheFourthBlockIsIn) {
  uploader.AddFile("/film", testsupport::PatternFile(20 * kBlockSize));
  AdmitAtOnce();
  config.Set("MediaPlayer", "/usr/bin/vorn-test-player");
  Add({"vorn://2001/film"}, Share("film"), "", "", true);
  ASSERT_TRUE(WaitTaskOver(Share("film")));
  const auto starts = launcher.Starts();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0], (std::vector<std::string>{"/usr/bin/vorn-test-player", Share("film") + ".map"}));

  // Without a player nothing starts, and the console says why.
  config.Set("MediaPlayer", "");
  testsupport::StartLogCapture();
  Add({"vorn://2001/film"}, Share("film2"), "", "", true);
  const bool over = WaitTaskOver(Share("film2")).has_value();
  const std::string log = testsupport::TakeLogCapture();
  ASSERT_TRUE(over);
  EXPECT_EQ(launcher.Starts().size(), 1u);
  EXPECT_NE(log.find("No media player is set"), std::string::npos);
}

// The seed server may take seconds to answer: the finished task has sent its notice and the
// others' answers and the snapshot go on meanwhile.
TEST_F(PeerDownload, TheSeedExchangeHoldsNoLock) {
  uploader.AddFile("/a", testsupport::PatternFile(1000));
  config.Set("PubRoot", dir / "share");
  AdmitAtOnce();
  Add({"vorn://2002/x"}, Share("waiting"));  // a task that stays
  seeds.gate.Close();
  Add({"vorn://2001/a"}, Share("a"), "seed");
  ASSERT_TRUE(WaitUntil([&] { return seeds.gate.SomeoneWaits(); }));
  EXPECT_EQ(TaskOverCount(Share("a")), 1u);
  std::atomic<bool> done{false};
  std::thread other([&] {
    manager->OnAckQueue(2002, 4, 5, 0);
    manager->ManagerPass();
    done = true;
  });
  const bool finished = WaitUntil([&] { return done.load(); }, 3000);
  seeds.gate.Open();
  other.join();
  EXPECT_TRUE(finished) << "a queue answer waited for the seed server";
}

TEST_F(PeerDownload, ADownloadStoppedHalfWayResumesFromItsBitmap) {
  const uint64_t size = 30 * kBlockSize + 5;
  const std::string bytes = testsupport::PatternFile(size);
  uploader.AddFile("/big", bytes);
  uploader.HoldAfterBlocks(12);
  AdmitAtOnce();
  const std::string target = Share("big");
  Add({"vorn://2001/big"}, target);
  ASSERT_TRUE(WaitDownloaded(target, 12));
  // The service stops half-way (a new manager on the same folder stands for the next start): the
  // marks of what arrived reach ".blk".
  Start();
  ASSERT_TRUE(platform::FileExists(target + ".blk"));
  EXPECT_EQ(testsupport::MarkedBlocks(target + ".blk", 31).size(), 12u);
  EXPECT_TRUE(notices.TaskOvers().empty());

  uploader.ReleaseHold();
  AdmitAtOnce();
  Add({"vorn://2001/big"}, target);
  ASSERT_TRUE(WaitTaskOver(target));
  EXPECT_TRUE(testsupport::ReadBytes(target) == bytes);
  // The second link asks only for what was missing.
  const std::vector<std::pair<uint32_t, uint32_t>> second = uploader.BlockRequests(2);
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(second.front().first, 12u);
}

// The service stops half-way and the data file loses its tail before the next start (a disk
// that did not keep it): the blocks the bitmap marks beyond it are fetched again, and the file
// that is reported complete is the uploader's.
TEST_F(PeerDownload, BlocksMarkedBeyondACutDataFileAreFetchedAgain) {
  const uint64_t size = 30 * kBlockSize + 5;
  const std::string bytes = testsupport::PatternFile(size);
  uploader.AddFile("/big", bytes);
  uploader.HoldAfterBlocks(20);
  AdmitAtOnce();
  const std::string target = Share("big");
  Add({"vorn://2001/big"}, target);
  ASSERT_TRUE(WaitDownloaded(target, 20));
  Start();
  ASSERT_EQ(testsupport::MarkedBlocks(target + ".blk", 31).size(), 20u);
  std::filesystem::resize_file(target + ".map", 8 * kBlockSize + 7);

  uploader.ReleaseHold();
  AdmitAtOnce();
  Add({"vorn://2001/big"}, target);
  const std::optional<TaskOverNotice> notice = WaitTaskOver(target);
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->reason, GBK("下载完成！"));
  EXPECT_TRUE(testsupport::ReadBytes(target) == bytes) << "the finished file differs from the uploader's";
  const std::vector<std::pair<uint32_t, uint32_t>> second = uploader.BlockRequests(2);
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(second.front().first, 8u);
}

// A partial download whose data file no longer holds what its bitmap marks (garbage written over
// the blocks, a hole where the marks say data is) resumes over a peer link that carries no digest:
// the peer is asked for the file's digest, what does not match is fetched again, and the file
// that is reported complete is the uploader's.
TEST_F(PeerDownload, AResumeOverACorruptedPartialFileEndsWithTheUploadersBytes) {
  struct Case {
    const char* name;
    std::function<bool(const std::string& data)> corrupt;  // false: the file system cannot
  };
  const Case cases[] = {
      {"garbage over the first blocks",
       [](const std::string& data) {
         std::string garbage(12 * kBlockSize, '\0');
         for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>(i * 7 + 3);
         const int fd = ::open(data.c_str(), O_WRONLY);
         const bool written =
             fd >= 0 && ::pwrite(fd, garbage.data(), garbage.size(), 0) == static_cast<ssize_t>(garbage.size());
         if (fd >= 0) ::close(fd);
         return written;
       }},
      {"a hole over a marked block",
       [](const std::string& data) {
         const int fd = ::open(data.c_str(), O_WRONLY);
         const bool punched =
             fd >= 0 && ::fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, 5 * kBlockSize, kBlockSize) == 0;
         if (fd >= 0) ::close(fd);
         return punched;
       }},
  };
  const uint64_t size = 30 * kBlockSize + 5;
  const std::string bytes = testsupport::PatternFile(size);
  uploader.AddFile("/big", bytes);
  size_t tasks = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uploader.HoldAfterBlocks(12);
    AdmitAtOnce();
    const std::string target = Share(c.name);
    Add({"vorn://2001/big"}, target);
    ++tasks;
    ASSERT_TRUE(WaitDownloaded(target, 12));
    Start();  // the service stops half-way; the marks reach ".blk"
    ASSERT_EQ(testsupport::MarkedBlocks(target + ".blk", 31).size(), 12u);
    if (!c.corrupt(target + ".map")) {
      std::printf("%s: not possible on this file system, case left out\n", c.name);
      uploader.ReleaseHold();
      continue;
    }
    uploader.ReleaseHold();
    AdmitAtOnce();
    Add({"vorn://2001/big"}, target);
    ++tasks;
    const std::optional<TaskOverNotice> notice = WaitTaskOver(target);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->reason, GBK("下载完成！"));
    EXPECT_TRUE(testsupport::ReadBytes(target) == bytes) << "the finished file differs from the uploader's";
  }
  // Each task asked ann once for the file's digest.
  EXPECT_EQ(peers.DigestAsks().size(), tasks);
}

// A task that knows no digest of its file ends with the uploader's bytes, its digest asked of
// the peer: none given, or 32 zeros (what a peer's listing and every FTP or web task carry for a
// digest nobody computed), which no file has and which is never what the data is checked against.
TEST_F(PeerDownload, ATaskWithoutADigestOrWithZerosForItEndsWithTheUploadersBytes) {
  const uint64_t size = 12 * kBlockSize + 9;
  const std::string bytes = testsupport::PatternFile(size);
  uploader.AddFile("/music/song.mp3", bytes);
  AdmitAtOnce();
  const std::vector<std::string> unknown = {"", std::string(32, '0')};
  for (size_t i = 0; i < unknown.size(); ++i) {
    SCOPED_TRACE("digest \"" + unknown[i] + "\"");
    const std::string target = Share("song" + std::to_string(i) + ".mp3");
    Add({"vorn://2001/music/song.mp3"}, target, "", unknown[i]);
    const std::optional<TaskOverNotice> notice = WaitTaskOver(target);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->state, "1") << notice->reason;
    EXPECT_TRUE(testsupport::ReadBytes(target) == bytes);
    EXPECT_EQ(peers.DigestAsks().size(), i + 1) << "the peer is asked for the file's digest";
  }
}

// The disk fills during a download: the task ends with the reason a lack of space has at the
// start, what arrived stays marked, and once there is room again the download resumes where it
// stopped and ends with the uploader's bytes.
TEST_F(PeerDownload, ADiskThatFillsEndsTheTaskForLackOfSpaceAndItResumesLater) {
  const uint64_t size = 30 * kBlockSize + 5;
  const std::string bytes = testsupport::PatternFile(size);
  uploader.AddFile("/big", bytes);
  uploader.HoldAfterBlocks(12);
  AdmitAtOnce();
  const std::string target = Share("big");
  Add({"vorn://2001/big"}, target);
  ASSERT_TRUE(WaitDownloaded(target, 12));
  disk.full = true;
  uploader.ReleaseHold();
  const std::optional<TaskOverNotice> full = WaitTaskOver(target);
  ASSERT_TRUE(full);
  EXPECT_EQ(full->state, "0");
  EXPECT_EQ(full->reason, GBK("硬盘空间不足"));
  EXPECT_EQ(testsupport::MarkedBlocks(target + ".blk", 31).size(), 12u);

  disk.full = false;
  Add({"vorn://2001/big"}, target);
  ASSERT_TRUE(WaitUntil([&] { return TaskOverCount(target) == 2; }));
  EXPECT_EQ(notices.TaskOvers().back().state, "1") << notices.TaskOvers().back().reason;
  EXPECT_TRUE(testsupport::ReadBytes(target) == bytes);
  const std::vector<std::pair<uint32_t, uint32_t>> second = uploader.BlockRequests(2);
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(second.front().first, 12u);
}

// A link whose reader reports the peer's close before the link's "connected" event is handled
// (the reader starts first): the error ends the source, the late event changes nothing, and the
// peer's next download gets a source of its own. The events are handed over in that order to a
// source that listens for the peer's connection, so no other event comes.
TEST_F(PeerDownload, AnErrorReportedBeforeTheConnectedEventEndsTheSource) {
  const std::string bytes = testsupport::PatternFile(2 * kBlockSize);
  uploader.AddFile("/f", bytes);
  peers.SetContact(kAnn, PeerContact{kLoopbackIp, uploader.Port(), true});
  Add({"vorn://2001/f"}, Share("early"));
  manager->OnAckQueue(kAnn, 0, 0, kCode);
  const std::shared_ptr<MTansferClient> source = manager->Transfers().PeerSource(kAnn);
  ASSERT_TRUE(source);
  ASSERT_EQ(source->GetState(), MTansferClient::kConnecting);
  const std::shared_ptr<TransferLink> link = source->CurrentLink();
  ASSERT_TRUE(link);
  for (int event : {FramedConnection::kError, FramedConnection::kAccepted}) link->OnEvent(event);

  const std::optional<TaskOverNotice> notice = WaitTaskOver(Share("early"));
  ASSERT_TRUE(notice) << "the source hangs after its link failed";
  EXPECT_EQ(notice->reason, GBK("网络出错"));
  EXPECT_GE(source->GetState(), MTansferClient::kCloseRequested);

  peers.SetContact(kAnn, PeerContact{kLoopbackIp, uploader.Port(), false});
  Add({"vorn://2001/f"}, Share("later"));
  manager->OnAckQueue(kAnn, 0, 0, kCode);
  const std::optional<TaskOverNotice> later = WaitTaskOver(Share("later"));
  ASSERT_TRUE(later) << "the peer's later download never started";
  EXPECT_EQ(later->state, "1");
  EXPECT_TRUE(testsupport::ReadBytes(Share("later")) == bytes);
}

// An uploader that closes each connection as soon as it accepts it (a restart, an eviction, a
// lost network): every try ends its task, whichever of the link's events comes first, and the
// next download from that peer fetches the file.
TEST_F(PeerDownload, AnUploaderThatClosesRightAfterAcceptingEndsEachTry) {
  const std::string bytes = testsupport::PatternFile(kBlockSize + 5);
  uploader.AddFile("/f", bytes);
  uploader.SetGreeting(ScriptedUploader::Greeting::kCloseAtOnce);
  AdmitAtOnce();
  constexpr int kTries = 10;
  for (int i = 0; i < kTries; ++i) {
    const std::string target = Share("try" + std::to_string(i));
    Add({"vorn://2001/f"}, target);
    const std::optional<TaskOverNotice> notice = WaitTaskOver(target);
    ASSERT_TRUE(notice) << "try " << i << " hangs";
    EXPECT_EQ(notice->state, "0");
    EXPECT_EQ(notice->reason, GBK("网络出错"));
  }
  EXPECT_EQ(uploader.Connections(), kTries);
  uploader.SetGreeting(ScriptedUploader::Greeting::kAnswer);
  Add({"vorn://2001/f"}, Share("after"));
  const std::optional<TaskOverNotice> notice = WaitTaskOver(Share("after"));
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->state, "1");
  EXPECT_TRUE(testsupport::ReadBytes(Share("after")) == bytes);
}

// A source that is still linking when its time is up fails, on the stepped clock: a peer that
// never connects back to the port it was told, and a file server that accepts the link and never
// answers its CLIENT_INFO.
TEST_F(PeerDownload, ASourceStillLinkingAfterItsTimeFails) {
  struct Case {
    const char* name;
    std::function<void()> script;
    std::function<bool()> linking;  // the source waits for the peer
  };
  const Case cases[] = {
      {"no connection back",
       [&] {
         peers.SetContact(kAnn, PeerContact{kLoopbackIp, uploader.Port(), true});
       },
       [&] {
         const std::shared_ptr<MTansferClient> source = manager->Transfers().PeerSource(kAnn);
         return source && source->GetState() == MTansferClient::kConnecting;
       }},
      {"no answer to CLIENT_INFO",
       [&] {
         peers.SetContact(kAnn, PeerContact{kLoopbackIp, uploader.Port(), false});
         uploader.SetGreeting(ScriptedUploader::Greeting::kSilent);
       },
       [&] { return uploader.Frames(kFrameClientInfo).size() == 1; }},
  };
  uploader.AddFile("/f", testsupport::PatternFile(kBlockSize));
  for (const Case& c : cases) {
    c.script();
    const std::string target = Share(c.name);
    Add({"vorn://2001/f"}, target);
    manager->OnAckQueue(kAnn, 0, 0, kCode);
    ASSERT_TRUE(WaitUntil(c.linking)) << c.name;
    clock.Step(MTansferClient::kConnectTimeoutMs - 1000);
    manager->Transfers().CleanupPass();
    EXPECT_EQ(TaskOverCount(target), 0u) << c.name << ": failed before its time";
    clock.Step(1000);
    manager->Transfers().CleanupPass();
    const std::optional<TaskOverNotice> notice = WaitTaskOver(target);
    ASSERT_TRUE(notice) << c.name << ": the source still waits";
    EXPECT_EQ(notice->reason, GBK("网络出错")) << c.name;
    uploader.ReleaseHold();
    manager->Transfers().CleanupPass();
  }
}

}  // namespace
