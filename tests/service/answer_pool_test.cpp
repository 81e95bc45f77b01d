// The answers that read the disk for peers run on the answer pool: the node answers on four
// threads and queues sixteen more, drops beyond that with one line, begins no waiting query once
// stopped, and goes on after an answer that failed.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>

#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "service/node/answer_pool.h"
#include "tests/service/peer_dispatch_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/wait_until.h"

using namespace svcxml;
using namespace nodetest;

namespace {

// The node answers listings on four threads and queues sixteen more; the next is dropped with one
// line, and every queued one is answered once the threads are free again.
TEST_F(DispatchTest, TheNodeQueuesSixteenAnswersBeyondItsFourBusyThreads) {
  OpenDispatchingNode();
  std::mutex lock;
  std::condition_variable changed;
  int inside = 0;
  bool release = false;
  auto open = [&] {
    {
      std::lock_guard<std::mutex> guard(lock);
      release = true;
    }
    changed.notify_all();
  };
  // The held answers go on however the test ends, so the node can stop.
  struct OnExit {
    std::function<void()> run;
    ~OnExit() { run(); }
  } opened{open};
  shares.onListing = [&] {
    std::unique_lock<std::mutex> guard(lock);
    ++inside;
    changed.notify_all();
    changed.wait(guard, [&] { return release; });
  };
  uint32_t reqNo = 1300;
  auto ask = [&] {
    Send(false, reqNo,
         XmlMakeElement("Fun", "ReqDir") + XmlMakeElement("SID", std::to_string(reqNo)) +
             XmlMakeElement("Path", "/music"));
    ++reqNo;
  };
  for (int i = 0; i < 4; ++i) ask();
  {
    std::unique_lock<std::mutex> guard(lock);
    ASSERT_TRUE(
        changed.wait_for(guard, std::chrono::milliseconds(testsupport::kWaitBoundMs), [&] { return inside == 4; }));
  }
  for (int i = 0; i < 16; ++i) ask();
  EXPECT_EQ(node->Answers().Dropped(), 0u);
  testsupport::StartLogCapture();
  ask();
  const std::string console = testsupport::TakeLogCapture();
  EXPECT_EQ(node->Answers().Dropped(), 1u);
  EXPECT_NE(console.find("answer pool full, request dropped"), std::string::npos) << console;
  open();
  std::vector<Datagram> answers = ReceiveKind(peer, VORN_MSG_ACK_DIR, 20);
  for (const Datagram& datagram : peer.Settled()) {
    if (datagram.Type() == VORN_MSG_ACK_DIR) answers.push_back(datagram);
  }
  std::set<std::string> sids;
  for (const Datagram& datagram : answers) sids.insert(XmlGetValue(datagram.Text(), "SID"));
  EXPECT_EQ(answers.size(), 20u);
  EXPECT_EQ(sids.size(), 20u);
  EXPECT_EQ(sids.count("1320"), 0u) << "the dropped one";
}

// A stopped node begins no waiting user query: a server notice naming strangers, handled while
// the node stops, neither asks the server nor holds the worker for the query's time.
TEST_F(DispatchTest, AStoppedNodeBeginsNoWaitingUserQuery) {
  OpenDispatchingNode();
  clock.SetScale(1000);  // were a query made, its six seconds would pass at once
  node->Queries().Stop();
  EXPECT_FALSE(node->RequestUserInfo({3003, 3004}, true));
  std::string answer;
  EXPECT_FALSE(node->QueryServer("GoodSite", answer, function.Address()));
  EXPECT_TRUE(function.Settled().empty()) << "nothing asked";
}

TEST(AnswerPoolTest, DropsBeyondItsQueue) {
  AnswerPool pool(1, 1);
  std::mutex lock;
  std::condition_variable changed;
  bool release = false;
  bool started = false;
  std::atomic<int> done{0};
  ASSERT_TRUE(pool.Submit([&] {
    std::unique_lock<std::mutex> guard(lock);
    started = true;
    changed.notify_all();
    changed.wait(guard, [&] { return release; });
    ++done;
  }));
  {
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [&] { return started; });
  }
  EXPECT_TRUE(pool.Submit([&] { ++done; }));   // waits in the queue
  EXPECT_FALSE(pool.Submit([&] { ++done; }));  // dropped
  EXPECT_EQ(pool.Dropped(), 1u);
  {
    std::lock_guard<std::mutex> guard(lock);
    release = true;
  }
  changed.notify_all();
  ASSERT_TRUE(Eventually([&] { return done.load() == 2; }));
  pool.Stop();
  EXPECT_FALSE(pool.Submit([] {}));
}

// A job that throws is logged with what it threw, and the same thread takes the next job.
TEST(AnswerPoolTest, LogsAFailedAnswerAndGoesOn) {
  testsupport::StartLogCapture();
  std::atomic<bool> next{false};
  {
    AnswerPool pool(1, 4);
    ASSERT_TRUE(pool.Submit([] { throw std::runtime_error("the listing's folder is gone"); }));
    ASSERT_TRUE(pool.Submit([&] { next = true; }));
    EXPECT_TRUE(Eventually([&] { return next.load(); }));
  }
  EXPECT_NE(testsupport::TakeLogCapture().find("the listing's folder is gone"), std::string::npos);
}

}  // namespace
