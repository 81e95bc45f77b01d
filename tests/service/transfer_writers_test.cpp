// The writers of the transfer manager's tasks. A task's writer closes when its file is whole, and
// that close ends the task; the task's stop reaches its other sources only after it. A source that
// learns the file's size in between (its answer was on the way) must not open a writer of its own:
// that writer would put the resume files of an unfinished download beside the finished file, and
// the file would count as unfinished. A new task of the same path opens a writer again.

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "service/transfer/source_link.h"
#include "service/transfer/transfer_manager.h"
#include "tests/service/download_fixture.h"
#include "tests/support/block_pattern.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace downloadtest;

// The ends of tasks the manager reports; it stops nothing itself (the download manager would).
class EndedTasks : public DownloadEvents {
 public:
  void TaskOver(const std::string& localPath, uint64_t, TaskState state, const std::string&) override {
    std::lock_guard<std::mutex> guard(lock_);
    ended_.push_back(localPath + " " + std::to_string(static_cast<int>(state)));
  }
  void OnSourceFailed(const std::string&, uint64_t, const std::string&, const std::string&,
                      const std::string&) override {}
  void OnSourceReady(const std::string&, uint64_t, const std::string&) override {}
  void Requeue(uint32_t, const std::vector<TaskRef>&) override {}
  std::vector<std::string> Ended() {
    std::lock_guard<std::mutex> guard(lock_);
    return ended_;
  }

 private:
  std::mutex lock_;
  std::vector<std::string> ended_;
};

class NoReportsSent : public DownloadReportOutlet {
 public:
  void Send(DownloadReport&, uint64_t) override {}
};

TEST(TransferWriters, ASourceThatLearnsTheSizeAfterTheWriterClosedOpensNone) {
  testsupport::TempDir dir;
  EndedTasks events;
  NoReportsSent outlet;
  DownloadReportBook reports(outlet);
  FakePeers peers;
  FakeRoutes routes;
  nodetest::MapConfig config;
  RecordingPoints points;
  platform::Clock clock;
  RecordingLauncher launcher;
  TransferManager manager(events, reports,
                          TransferManagerLinks{peers, routes, config, points, clock, launcher.Launcher()});
  const std::string target = dir / "f.bin";
  constexpr uint32_t kSize = 100;
  const std::string bytes = testsupport::PatternFile(kSize);

  // Two sources of one task; the first brings the whole file and gives its writer back.
  SourceLink first(manager, "peer:1");
  SourceLink second(manager, "peer:2");
  first.Track(target, 1, "");
  second.Track(target, 1, "");
  std::string failure;
  BlockWriter* writer = first.OpenWriter(target, kSize, 0, failure);
  ASSERT_NE(writer, nullptr) << failure;
  ASSERT_EQ(writer->WriteBlock(BlockRecord{0, kSize, reinterpret_cast<const uint8_t*>(bytes.data())}),
            BlockWriter::WriteResult::kWritten);
  first.ReleaseWriter(target);
  ASSERT_EQ(events.Ended(),
            std::vector<std::string>{target + " " + std::to_string(static_cast<int>(TaskState::kComplete))});
  ASSERT_EQ(testsupport::ReadBytes(target), bytes);

  // The second source's answer of the size comes now, before the task's stop reached it.
  EXPECT_EQ(second.OpenWriter(target, kSize, 0, failure), nullptr);
  EXPECT_FALSE(manager.HasWriter(target));
  EXPECT_FALSE(platform::FileExists(target + ".map"));
  EXPECT_FALSE(platform::FileExists(target + ".blk"));
  EXPECT_EQ(testsupport::ReadBytes(target), bytes);
  EXPECT_EQ(events.Ended().size(), 1u);

  // The user downloads the path again: the new task's source opens a writer.
  peers.SetContact(3, PeerContact{0x7F000001, 4000});
  ASSERT_GE(manager.AddPeerSource(3, TransferRequest{"/f.bin", target, false}, TaskRef{target, 2}, ""), 0);
  SourceLink third(manager, "peer:3");
  third.Track(target, 2, "");
  EXPECT_NE(third.OpenWriter(target, kSize, 0, failure), nullptr) << failure;
  third.ReleaseWriter(target);
  manager.Stop();
}

}  // namespace
