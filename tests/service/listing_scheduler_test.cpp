// The listings a node answers take turns fair among their askers: one asker (user id and address)
// or one address holds only its share of the places under way and waiting, whatever it sends; a
// repeated request for a folder that waits takes the waiting one's place; the oldest waiting
// listing whose asker is under its share goes next; the pauses between a listing's parts hold no
// thread; a stop drops what waits and ends the pauses at once.

#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "service/node/answer_pool.h"
#include "service/node/listing_scheduler.h"
#include "service/node/peer_handlers.h"
#include "tests/support/log_capture.h"
#include "tests/support/wait_until.h"

namespace {

using Admission = ListingScheduler::Admission;
constexpr ListingScheduler::Limits kLimits = PeerHandlers::kListingLimits;

DirRequest Asking(uint32_t uid, uint32_t ip, const std::string& path, const std::string& sid = "1") {
  DirRequest request;
  request.requester = uid;
  request.address = NetAddress::SetHostOrder(ip, ip == 0 ? 0 : 4000);
  request.path = path;
  request.sid = sid;
  return request;
}

// Builds listings of `parts` parts ("path sid part"), holding those of the folders in held until
// they are let go, and records what is built and sent.
class FakeListings {
 public:
  std::vector<std::string> Build(const DirRequest& request) {
    std::unique_lock<std::mutex> guard(lock_);
    built_.push_back(request.path + " " + request.sid);
    changed_.notify_all();
    changed_.wait(guard, [&] { return held_.count(request.path) == 0; });
    if (request.path == "/broken") throw std::runtime_error("the folder is gone");
    std::vector<std::string> texts;
    for (int part = 0; part < parts; ++part)
      texts.push_back(request.path + " " + request.sid + " " + std::to_string(part));
    return texts;
  }
  void Send(const DirRequest&, const std::string& text) {
    std::lock_guard<std::mutex> guard(lock_);
    sent_.push_back(text);
  }
  void Hold(const std::string& path) {
    std::lock_guard<std::mutex> guard(lock_);
    held_.insert(path);
  }
  void LetGo(const std::string& path) {
    {
      std::lock_guard<std::mutex> guard(lock_);
      held_.erase(path);
    }
    changed_.notify_all();
  }
  void LetAllGo() {
    {
      std::lock_guard<std::mutex> guard(lock_);
      held_.clear();
    }
    changed_.notify_all();
  }
  std::vector<std::string> Built() {
    std::lock_guard<std::mutex> guard(lock_);
    return built_;
  }
  std::vector<std::string> Sent() {
    std::lock_guard<std::mutex> guard(lock_);
    return sent_;
  }
  bool WaitBuilt(size_t count) {
    return testsupport::WaitUntil([&] { return Built().size() >= count; });
  }
  bool WaitSent(size_t count) {
    return testsupport::WaitUntil([&] { return Sent().size() >= count; });
  }

  int parts = 1;

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::set<std::string> held_;
  std::vector<std::string> built_;
  std::vector<std::string> sent_;
};

class ListingSchedulerTest : public ::testing::Test {
 protected:
  ListingSchedulerTest() { clock_.SetScale(0); }
  ~ListingSchedulerTest() override {
    fake_.LetAllGo();
    scheduler_.Stop();
  }

  platform::Clock clock_;
  FakeListings fake_;
  AnswerPool pool_{PeerHandlers::kListingThreads, PeerHandlers::kListingQueue, "test-listing"};
  ListingScheduler scheduler_{pool_, clock_, [this](const DirRequest& request) { return fake_.Build(request); },
                              [this](const DirRequest& request, const std::string& text) { fake_.Send(request, text); },
                              kLimits};
};

// One asker asking for many folders gets its share of the places under way and waiting and is
// refused beyond it, while every place it does not hold stays open: another asker's listing starts
// at once, though the flood's listings are all still being built.
TEST_F(ListingSchedulerTest, OneAskerHoldsOnlyItsShareAndAnotherStartsAtOnce) {
  constexpr uint32_t kFlooder = 0x0A000001;
  for (int i = 0; i < 20; ++i) fake_.Hold("/big" + std::to_string(i));
  std::map<Admission, size_t> flood;
  for (int i = 0; i < 20; ++i) ++flood[scheduler_.Submit(Asking(9, kFlooder, "/big" + std::to_string(i)))];
  EXPECT_EQ(flood[Admission::kStarted], kLimits.askerUnderWay);
  EXPECT_EQ(flood[Admission::kQueued], kLimits.askerWaiting);
  EXPECT_EQ(flood[Admission::kOverShare], 20 - kLimits.askerUnderWay - kLimits.askerWaiting);

  EXPECT_EQ(scheduler_.Submit(Asking(7, 0x0A000002, "/music", "77")), Admission::kStarted);
  ASSERT_TRUE(fake_.WaitSent(1));
  EXPECT_EQ(fake_.Sent(), std::vector<std::string>{"/music 77 0"});
}

// Many user ids from one address hold that address's share together; relayed requests (no
// address) count for their user ids alone.
TEST_F(ListingSchedulerTest, OneAddressHoldsOnlyItsShareWhateverUserIdsItNames) {
  constexpr uint32_t kFlooder = 0x0A000001;
  fake_.Hold("/big");
  std::map<Admission, size_t> flood;
  for (uint32_t uid = 100; uid < 140; ++uid) ++flood[scheduler_.Submit(Asking(uid, kFlooder, "/big"))];
  EXPECT_EQ(flood[Admission::kStarted], kLimits.addressUnderWay);
  EXPECT_EQ(flood[Admission::kQueued], kLimits.addressWaiting);
  EXPECT_EQ(flood[Admission::kOverShare], 40 - kLimits.addressUnderWay - kLimits.addressWaiting);

  const size_t free = kLimits.underWay - kLimits.addressUnderWay;
  for (uint32_t uid = 200; uid < 200 + free; ++uid)
    EXPECT_EQ(scheduler_.Submit(Asking(uid, 0, "/big")), Admission::kStarted) << uid;
  EXPECT_EQ(scheduler_.UnderWay(), kLimits.underWay);
}

// Asking again for a folder that waits takes the waiting request's place in the line: it is
// answered once, with the newer SID; the asker holds no more places than before.
TEST_F(ListingSchedulerTest, AskingAgainForAWaitingFolderTakesItsPlace) {
  for (const char* path : {"/a", "/b", "/c", "/d"}) fake_.Hold(path);
  ASSERT_EQ(scheduler_.Submit(Asking(9, 0, "/a")), Admission::kStarted);
  ASSERT_EQ(scheduler_.Submit(Asking(9, 0, "/b")), Admission::kStarted);
  ASSERT_EQ(scheduler_.Submit(Asking(9, 0, "/c", "3")), Admission::kQueued);
  ASSERT_EQ(scheduler_.Submit(Asking(9, 0, "/d", "4")), Admission::kQueued);
  for (int sid = 5; sid < 50; ++sid)
    ASSERT_EQ(scheduler_.Submit(Asking(9, 0, "/c", std::to_string(sid))), Admission::kReplaced);
  // Another address's request for the same folder is its own.
  EXPECT_EQ(scheduler_.Submit(Asking(9, 0x0A000001, "/c", "50")), Admission::kStarted);
  EXPECT_EQ(scheduler_.Waiting(), 2u);

  // /c kept the turn of its first asking, before /d.
  ASSERT_TRUE(fake_.WaitBuilt(3));
  fake_.LetGo("/a");
  ASSERT_TRUE(fake_.WaitBuilt(4));
  EXPECT_EQ(fake_.Built().back(), "/c 49");

  fake_.LetAllGo();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return scheduler_.UnderWay() == 0 && fake_.Sent().size() == 5; }));
  const std::vector<std::string> built = fake_.Built();
  const std::multiset<std::string> all(built.begin(), built.end());
  EXPECT_EQ(all, (std::multiset<std::string>{"/a 1", "/b 1", "/c 49", "/d 4", "/c 50"}));
}

// When a listing ends, the oldest waiting listing whose asker is under its share starts: an asker
// at its share waits, however long it has waited, while a later asker goes ahead.
TEST_F(ListingSchedulerTest, TheOldestWaitingListingWhoseAskerIsUnderItsShareGoesNext) {
  for (const char* path : {"/x1", "/x2", "/y0", "/y1", "/y2", "/y3", "/y4", "/y5"}) fake_.Hold(path);
  ASSERT_EQ(scheduler_.Submit(Asking(1, 0, "/x1")), Admission::kStarted);
  ASSERT_EQ(scheduler_.Submit(Asking(1, 0, "/x2")), Admission::kStarted);
  for (uint32_t uid = 2; uid < 8; ++uid)
    ASSERT_EQ(scheduler_.Submit(Asking(uid, 0, "/y" + std::to_string(uid - 2))), Admission::kStarted);
  ASSERT_EQ(scheduler_.UnderWay(), kLimits.underWay);
  ASSERT_EQ(scheduler_.Submit(Asking(1, 0, "/x3")), Admission::kQueued);
  ASSERT_EQ(scheduler_.Submit(Asking(8, 0, "/z")), Admission::kQueued);
  ASSERT_TRUE(fake_.WaitBuilt(kLimits.underWay));

  fake_.LetGo("/y0");
  ASSERT_TRUE(fake_.WaitBuilt(kLimits.underWay + 1));
  EXPECT_EQ(fake_.Built().back(), "/z 1");
  EXPECT_EQ(scheduler_.Waiting(), 1u) << "the asker at its share waits";

  fake_.LetGo("/x1");
  ASSERT_TRUE(fake_.WaitBuilt(kLimits.underWay + 2));
  EXPECT_EQ(fake_.Built().back(), "/x3 1");
}

// A listing's parts go out half a second apart on the clock, and no thread waits through the
// pauses: with a single thread, a second listing is answered while the first one's parts are still
// to come.
TEST(ListingSchedulerPartsTest, PartsGoOutHalfASecondApartWithoutHoldingAThread) {
  platform::Clock clock;
  clock.SetScale(0);
  FakeListings fake;
  fake.parts = 3;
  AnswerPool pool(1, 4, "test-listing");
  ListingScheduler scheduler(
      pool, clock, [&](const DirRequest& request) { return fake.Build(request); },
      [&](const DirRequest& request, const std::string& text) { fake.Send(request, text); }, kLimits);
  ASSERT_EQ(scheduler.Submit(Asking(1, 0, "/a")), Admission::kStarted);
  ASSERT_TRUE(fake.WaitSent(1));
  ASSERT_EQ(scheduler.Submit(Asking(2, 0, "/b")), Admission::kStarted);
  ASSERT_TRUE(fake.WaitSent(2)) << "the second listing waited for the first one's pauses";

  for (size_t step = 1; step < 3; ++step) {
    ASSERT_TRUE(clock.WaitForSleepers(1, testsupport::kWaitBoundMs));
    clock.Step(ListingScheduler::kPartPauseMs);
    ASSERT_TRUE(fake.WaitSent(2 + 2 * step));
  }
  ASSERT_TRUE(testsupport::WaitUntil([&] { return scheduler.UnderWay() == 0; }));
  const std::vector<std::string> sent = fake.Sent();
  EXPECT_EQ(std::set<std::string>(sent.begin() + 2, sent.begin() + 4), (std::set<std::string>{"/a 1 1", "/b 1 1"}));
  EXPECT_EQ(std::set<std::string>(sent.begin() + 4, sent.end()), (std::set<std::string>{"/a 1 2", "/b 1 2"}));
}

// A stop drops the waiting listings and the parts not yet sent, ends a pause at once (the clock
// stands still), stops the pool and refuses what comes after.
TEST(ListingSchedulerPartsTest, AStopDropsWhatWaitsAndEndsThePausesAtOnce) {
  platform::Clock clock;
  clock.SetScale(0);
  FakeListings fake;
  fake.parts = 3;
  AnswerPool pool(PeerHandlers::kListingThreads, PeerHandlers::kListingQueue, "test-listing");
  ListingScheduler scheduler(
      pool, clock, [&](const DirRequest& request) { return fake.Build(request); },
      [&](const DirRequest& request, const std::string& text) { fake.Send(request, text); }, kLimits);
  ASSERT_EQ(scheduler.Submit(Asking(1, 0, "/a")), Admission::kStarted);
  ASSERT_EQ(scheduler.Submit(Asking(1, 0, "/b")), Admission::kStarted);
  ASSERT_EQ(scheduler.Submit(Asking(1, 0, "/c")), Admission::kQueued);
  ASSERT_TRUE(fake.WaitSent(2));
  ASSERT_TRUE(clock.WaitForSleepers(1, testsupport::kWaitBoundMs));

  scheduler.Stop();
  EXPECT_FALSE(pool.Submit([] {}));
  EXPECT_EQ(scheduler.Submit(Asking(2, 0, "/d")), Admission::kStopped);
  clock.Step(10 * ListingScheduler::kPartPauseMs);
  EXPECT_EQ(fake.Sent().size(), 2u);
  EXPECT_EQ(scheduler.UnderWay(), 0u);
  EXPECT_EQ(scheduler.Waiting(), 0u);
}

// A listing that fails (its folder went while it was read) frees its place for the next one; the
// pool logs why.
TEST_F(ListingSchedulerTest, AFailedListingFreesItsPlace) {
  testsupport::StartLogCapture();
  fake_.Hold("/broken");
  ASSERT_EQ(scheduler_.Submit(Asking(1, 0, "/broken")), Admission::kStarted);
  ASSERT_EQ(scheduler_.Submit(Asking(1, 0, "/broken", "2")), Admission::kStarted);
  ASSERT_EQ(scheduler_.Submit(Asking(1, 0, "/a", "3")), Admission::kQueued);
  fake_.LetGo("/broken");
  ASSERT_TRUE(fake_.WaitSent(1));
  EXPECT_EQ(fake_.Sent(), std::vector<std::string>{"/a 3 0"});
  ASSERT_TRUE(testsupport::WaitUntil([&] { return scheduler_.UnderWay() == 0; }));
  EXPECT_NE(testsupport::TakeLogCapture().find("the folder is gone"), std::string::npos);
}

}  // namespace
