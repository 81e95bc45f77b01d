// The download manager without transfers: how a task sorts and looks up its sources, asks the
// peers' queues, follows their answers, and ends with exactly one TASKOVER when no source is left.

#include <gtest/gtest.h>

#include <thread>

#include "common/gbk_text.h"
#include "common/text_numbers.h"
#include "service/transfer/download_manager.h"
#include "tests/service/download_fixture.h"

namespace {

using namespace downloadtest;
using testsupport::WaitUntil;

constexpr uint32_t kBen = 2002;

class DownloadManagerTest : public DownloadFixture {
 protected:
  void SetUp() override {
    // Reachable peers whose file servers nobody connects to in these tests.
    peers.SetContact(kAnn, PeerContact{kLoopbackIp, 1, false});
    peers.SetContact(kBen, PeerContact{kLoopbackIp, 1, false});
    Start();
  }
  std::string Path(const std::string& name) { return dir / name; }
};

TEST_F(DownloadManagerTest, ATaskWithoutAUsableSourceEndsAtOnce) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"mailto:a@b", "xyz://h/f"},
      {"vorn://9999/a.mp3"},  // a peer the node does not know
      {"vorn://notanumber/a.mp3"},
      {"http://host:70000/a.mp3", "ftp://host:99999/b.mp3"},  // servers at ports that cannot be
      {"vorn://9999/a", "vorn://9998/b"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string path = Path("none" + std::to_string(i));
    Add(cases[i], path);
    const std::optional<TaskOverNotice> notice = WaitTaskOver(path);
    ASSERT_TRUE(notice) << i;
    EXPECT_EQ(notice->state, "0");
    EXPECT_EQ(notice->reason, GBK("无法连接！"));
    EXPECT_EQ(TaskOverCount(path), 1u);
    EXPECT_FALSE(HasTask(path));
  }
  EXPECT_TRUE(peers.Sent().empty());
}

TEST_F(DownloadManagerTest, ThePeerListedTwiceIsOneSourceAskedOnce) {
  Add({"vorn://2001/a.mp3", "vorn://2001/b.mp3", "vorn://002001/c.mp3"}, Path("f"));
  EXPECT_EQ(peers.SentTo(kAnn), 1u);
  EXPECT_EQ(peers.Sent()[0].second, ReqQueueText(3));
  ASSERT_EQ(peers.Lookups().size(), 1u);
  EXPECT_EQ(peers.Lookups()[0], std::vector<uint32_t>{kAnn});
  const DownloadStateRecord record = Record(Path("f"));
  EXPECT_EQ(record.peerSources, std::set<uint32_t>{kAnn});
  EXPECT_EQ(record.sourcesQueueing, 1u);
  EXPECT_EQ(record.state, TaskState::kNew);
  auto source = manager->Transfers().PeerSource(kAnn);
  ASSERT_TRUE(source);
  ASSERT_EQ(source->Requests().size(), 1u);
  EXPECT_EQ(source->Requests()[0].remotePath, "/a.mp3");
}

TEST_F(DownloadManagerTest, PeersAreLookedUpFiftyAtATime) {
  std::vector<std::string> urls;
  for (uint32_t uid = 3000; uid < 3120; ++uid) urls.push_back("vorn://" + std::to_string(uid) + "/f");
  Add(urls, Path("many"));
  const auto lookups = peers.Lookups();
  ASSERT_EQ(lookups.size(), 3u);
  EXPECT_EQ(lookups[0].size(), 50u);
  EXPECT_EQ(lookups[1].size(), 50u);
  EXPECT_EQ(lookups[2].size(), 20u);
}

TEST_F(DownloadManagerTest, TheSecondTaskOfAWaitingPeerQueuesWithoutAskingAgain) {
  Add({"vorn://2001/a"}, Path("a"));
  Add({"vorn://2001/b"}, Path("b"));
  Add({"vorn://2001/c"}, Path("c"));
  EXPECT_EQ(peers.SentTo(kAnn), 1u);
  EXPECT_EQ(Record(Path("b")).sourcesQueueing, 1u);
  auto source = manager->Transfers().PeerSource(kAnn);
  ASSERT_TRUE(source);
  const std::vector<TransferRequest> requests = source->Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].localPath, Path("a"));
  EXPECT_EQ(requests[2].localPath, Path("c"));
}

TEST_F(DownloadManagerTest, TheBestQueuePlaceIsKept) {
  Add({"vorn://2001/a"}, Path("a"));
  const std::pair<int, int> answers[] = {{5, 9}, {3, 7}, {4, 8}};
  const uint32_t expected[] = {5, 3, 3};
  for (size_t i = 0; i < 3; ++i) {
    manager->OnAckQueue(kAnn, answers[i].first, answers[i].second, 0);
    const DownloadStateRecord record = Record(Path("a"));
    EXPECT_EQ(record.bestQueuePosition, expected[i]) << i;
    EXPECT_EQ(record.queueLength, i == 0 ? 9u : 7u) << i;
  }
}

TEST_F(DownloadManagerTest, ARefusedQueueFailsEveryTaskWaitingOnThePeer) {
  Add({"vorn://2001/a"}, Path("a"));
  Add({"vorn://2001/b", "vorn://2002/b"}, Path("b"));
  manager->OnAckQueue(kAnn, -1, 0, 0);
  const std::optional<TaskOverNotice> a = WaitTaskOver(Path("a"));
  ASSERT_TRUE(a);
  EXPECT_EQ(a->state, "0");
  EXPECT_EQ(a->reason, GBK("排队出错"));
  // The second task still has its other peer.
  const DownloadStateRecord b = Record(Path("b"));
  EXPECT_EQ(b.failedSources, 1u);
  EXPECT_EQ(b.sourcesQueueing, 1u);
  manager->OnAckQueue(kBen, -1, 0, 0);
  ASSERT_TRUE(WaitTaskOver(Path("b")));
  EXPECT_EQ(TaskOverCount(Path("a")), 1u);
  EXPECT_EQ(TaskOverCount(Path("b")), 1u);
}

TEST_F(DownloadManagerTest, ASilentPeerIsAQueueErrorAfterElevenSeconds) {
  Add({"vorn://2001/a"}, Path("a"));
  StepSeconds(11);
  EXPECT_TRUE(HasTask(Path("a")));
  StepSeconds(1);
  const std::optional<TaskOverNotice> notice = WaitTaskOver(Path("a"));
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->reason, GBK("排队出错"));
}

TEST_F(DownloadManagerTest, APeerReportingItsPlaceNeverTimesOut) {
  Add({"vorn://2001/a"}, Path("a"));
  for (int i = 0; i < 15; ++i) {
    StepSeconds(2);
    manager->OnAckQueue(kAnn, 2, 4, 0);
  }
  EXPECT_TRUE(HasTask(Path("a")));
  EXPECT_EQ(Record(Path("a")).bestQueuePosition, 2u);
  EXPECT_TRUE(notices.TaskOvers().empty());
}

TEST_F(DownloadManagerTest, TheSamePathStartedAgainReplacesTheTaskSilently) {
  Add({"vorn://2001/a"}, Path("a"));
  manager->OnAckQueue(kAnn, 4, 6, 0);
  Add({"vorn://2002/a2"}, Path("a"));
  const DownloadStateRecord record = Record(Path("a"));
  EXPECT_EQ(record.state, TaskState::kNew);
  EXPECT_EQ(record.bestQueuePosition, kNoQueuePosition);
  EXPECT_EQ(record.peerSources, std::set<uint32_t>{kBen});
  // The old task's request is gone from its source, which closed without a request left.
  auto old = manager->Transfers().PeerSource(kAnn);
  ASSERT_TRUE(old);
  EXPECT_TRUE(old->Requests().empty());
  EXPECT_GE(old->GetState(), MTansferClient::kCloseRequested);
  // A late queue error of the old peer does not touch the new task.
  manager->OnAckQueue(kAnn, -1, 0, 0);
  EXPECT_TRUE(HasTask(Path("a")));
  EXPECT_TRUE(notices.TaskOvers().empty());
}

TEST_F(DownloadManagerTest, AStoppedTaskEndsWithoutANotice) {
  Add({"vorn://2001/a"}, Path("a"));
  EXPECT_TRUE(manager->StopTask(Path("a"), false));
  EXPECT_FALSE(HasTask(Path("a")));
  EXPECT_FALSE(manager->StopTask(Path("a"), false)) << "STOPDOWNLOAD of a task that is not there answers Err";
  manager->OnAckQueue(kAnn, -1, 0, 0);
  EXPECT_TRUE(notices.TaskOvers().empty());
  EXPECT_EQ(manager->Reports().Size(), 0u);
}

TEST_F(DownloadManagerTest, TheSnapshotHoldsTasksWithoutAWriterEverySecond) {
  Add({"vorn://2001/a"}, Path("a"));
  Add({}, Path("gone"));
  ASSERT_TRUE(WaitTaskOver(Path("gone")));
  for (int pass = 0; pass < 2; ++pass) {
    StepSeconds(1);
    const std::vector<DownloadStateRecord> snapshot = manager->StateSnapshot();
    ASSERT_EQ(snapshot.size(), 1u);
    EXPECT_EQ(snapshot[0].localPath, Path("a"));
    EXPECT_EQ(snapshot[0].sourcesDownloading, 0u);
  }
}

// The heartbeat server may take seconds to answer a look-up: meanwhile queue answers and the
// state snapshot go on (they wait for the task lock, which the look-up must not hold).
TEST_F(DownloadManagerTest, APeerLookUpHoldsNoLock) {
  Add({"vorn://2001/a"}, Path("a"));
  peers.lookupGate.Close();
  manager->AddTask({"vorn://2002/b"}, Path("b"), "", "", false);
  ASSERT_TRUE(WaitUntil([&] { return peers.lookupGate.SomeoneWaits(); }, 10000));
  std::atomic<bool> done{false};
  std::thread other([&] {
    manager->OnAckQueue(kAnn, 3, 5, 0);
    manager->ManagerPass();
    done = true;
  });
  const bool finished = WaitUntil([&] { return done.load(); }, 3000);
  peers.lookupGate.Open();
  other.join();
  EXPECT_TRUE(finished) << "a queue answer waited for a peer look-up";
  EXPECT_EQ(Record(Path("a")).bestQueuePosition, 3u);
}

// A task's sources report as soon as they are added, while the task still adds the others: the
// failure of its first source is no reason to end a task that has more to come.
TEST_F(DownloadManagerTest, ATaskStillAddingItsSourcesIsNotEndedByTheFirstOnesFailure) {
  Add({"vorn://2001/a"}, Path("a"));  // ann's source waits in her queue
  peers.findGate.Close();
  peers.gatedUid = kBen;
  manager->AddTask({"vorn://2001/b", "vorn://2002/b"}, Path("b"), "", "", false);
  ASSERT_TRUE(WaitUntil([&] { return peers.findGate.SomeoneWaits(); }, 10000));
  manager->OnAckQueue(kAnn, -1, 0, 0);  // ann refuses while ben is still being looked up
  ASSERT_TRUE(WaitTaskOver(Path("a")));
  peers.findGate.Open();
  ASSERT_TRUE(WaitUntil([&] { return manager->SetupsIdle(); }, 10000));
  EXPECT_EQ(TaskOverCount(Path("b")), 0u) << "the task still has ben";
  const DownloadStateRecord b = Record(Path("b"));
  EXPECT_EQ(b.failedSources, 1u);
  EXPECT_EQ(b.sourcesQueueing, 1u);
}

// Every source ends in success or a reported failure: a peer that vanished from the node's table
// before its queue place came, or whose route names an address no peer can have (here a
// multicast address in its NAT record), fails its tasks instead of leaving them waiting.
TEST_F(DownloadManagerTest, APeerThatCannotBeReachedAtItsQueuePlaceFailsItsTasks) {
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"vanished", [&] { peers.Forget(kAnn); }},
      {"behind a gateway at a multicast address",
       [&] {
         NatInfo fullCone;
         fullCone.publicIp = 0xE0000001;
         fullCone.publicPort = 4000;
         fullCone.filter = 1;
         fullCone.portMap = 2;
         routes.SetPeerNat(kAnn, fullCone);
         peers.SetContact(kAnn, PeerContact{kLoopbackIp, 1, true});
       }},
  };
  for (const Case& c : cases) {
    peers.SetContact(kAnn, PeerContact{kLoopbackIp, 1, false});
    const std::string path = Path(c.name);
    Add({"vorn://2001/a"}, path);
    c.change();
    manager->OnAckQueue(kAnn, 0, 0, 0);
    const std::optional<TaskOverNotice> notice = WaitTaskOver(path, 5000);
    ASSERT_TRUE(notice) << c.name;
    EXPECT_EQ(notice->reason, GBK("网络出错")) << c.name;
    EXPECT_EQ(TaskOverCount(path), 1u);
    manager->Transfers().CleanupPass();
    manager->Transfers().CleanupPass();
  }
}

// A source that is closing takes no request: the next task of its peer gets a new source and asks
// the queue again, rather than waiting on a source that will never serve it.
TEST_F(DownloadManagerTest, ATaskForAClosingSourceGetsANewOne) {
  Add({"vorn://2001/a", "vorn://2002/a"}, Path("a"));
  manager->OnAckQueue(kAnn, -1, 0, 0);  // ann's source closes
  auto closing = manager->Transfers().PeerSource(kAnn);
  ASSERT_TRUE(closing);
  ASSERT_GE(closing->GetState(), MTansferClient::kCloseRequested);
  Add({"vorn://2001/b"}, Path("b"));
  auto fresh = manager->Transfers().PeerSource(kAnn);
  ASSERT_TRUE(fresh);
  EXPECT_NE(fresh, closing);
  EXPECT_EQ(fresh->GetState(), MTansferClient::kQueued);
  EXPECT_EQ(peers.SentTo(kAnn), 2u);
  EXPECT_EQ(Record(Path("b")).sourcesQueueing, 1u);
  // Both sources are cleaned up in time: the closing one first.
  manager->Transfers().CleanupPass();
  manager->Transfers().CleanupPass();
  EXPECT_EQ(manager->Transfers().PeerSource(kAnn), fresh);
}

TEST_F(DownloadManagerTest, TheReportIsMadeWithTheTask) {
  Add({"vorn://2001/a", "http://127.0.0.1:1/a"}, Path("a"), "seed", "0123456789abcdef0123456789abcdef");
  std::shared_ptr<DownloadReport> report = manager->Reports().Find(Path("a"));
  ASSERT_TRUE(report);
  EXPECT_EQ(report->fileName, Path("a"));
  EXPECT_EQ(report->md5, "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(report->sourceCount, 2u);
  EXPECT_EQ(report->myId, kMe);
  EXPECT_EQ(report->myIp, "10.0.0.1");
  EXPECT_EQ(report->date.size(), 20u);  // "%Y-%m-%d %H:%M:%S "
}

}  // namespace
