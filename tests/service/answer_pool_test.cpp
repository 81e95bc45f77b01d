// The answers that read the disk for peers run on two answer pools, listings and digests, so
// that a listing never waits behind the digests a folder download asks for by the thousand: each
// pool answers on its threads and queues a bounded number more; beyond that a listing is told
// that the node is busy (so its asker asks again shortly) and a digest is dropped with one line.
// Listings take turns fair among their askers: one that floods the node holds only its share.
// A pool begins no waiting query once stopped, and goes on after an answer that failed.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>

#include "common/answer_words.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "service/node/answer_pool.h"
#include "service/node/listing_scheduler.h"
#include "tests/service/peer_dispatch_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/wait_until.h"

using namespace svcxml;
using namespace nodetest;

namespace {

// Holds the answers that enter it until it opens. Shared with the answers it holds, so that one
// still queued when the test ends finds it open.
class Gate {
 public:
  void Enter() {
    std::unique_lock<std::mutex> guard(lock_);
    ++inside_;
    changed_.notify_all();
    changed_.wait(guard, [&] { return open_; });
  }
  void Open() {
    {
      std::lock_guard<std::mutex> guard(lock_);
      open_ = true;
    }
    changed_.notify_all();
  }
  // True once count answers are inside.
  bool WaitInside(size_t count) {
    std::unique_lock<std::mutex> guard(lock_);
    return changed_.wait_for(guard, std::chrono::milliseconds(testsupport::kWaitBoundMs),
                             [&] { return inside_ >= count; });
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  size_t inside_ = 0;
  bool open_ = false;
};

// Opens the gate however the test ends, so that the node can stop.
struct OpenAtExit {
  std::shared_ptr<Gate> gate;
  ~OpenAtExit() { gate->Open(); }
};

class AnswerPoolsTest : public DispatchTest {
 protected:
  static std::string ListingCnt(uint32_t sid, const std::string& path) {
    return XmlMakeElement("Fun", "ReqDir") + XmlMakeElement("SID", std::to_string(sid)) + XmlMakeElement("Path", path) +
           XmlMakeElement("Recursive", "1");
  }
  void AskListing(uint32_t sid, bool relayed = false) { Send(relayed, reqNo_++, ListingCnt(sid, "/music")); }
  // A listing asked for by user uid, relayed through the server or straight from the endpoint.
  void AskListingAs(uint32_t uid, uint32_t sid, const std::string& path, const UdpEndpoint* from = nullptr) {
    DeliverPacked(from != nullptr ? from->Address() : function.Address(),
                  Envelope(uid, kMyUid, reqNo_++, ListingCnt(sid, path), "ToSvr"));
  }
  void AskDigest(uint32_t sid) {
    Send(false, reqNo_++,
         XmlMakeElement("Fun", "ReqFileMd5") + XmlMakeElement("SID", std::to_string(sid)) +
             XmlMakeElement("Path", "/music/a.mp3"));
  }
  // Holds every thread of the pool at the gate with a request each (ask), then queues as many
  // more as the pool takes; sid counts on.
  template <typename Ask>
  void FillPool(AnswerPool& pool, Gate& gate, size_t threads, size_t queue, uint32_t& sid, Ask ask) {
    for (size_t i = 0; i < threads; ++i) ask(sid++);
    ASSERT_TRUE(gate.WaitInside(threads));
    for (size_t i = 0; i < queue; ++i) ask(sid++);
    ASSERT_TRUE(Eventually([&] { return pool.Waiting() == queue; }));
  }
  // The answers of a kind that came to the endpoint, those the fixture set aside included.
  std::vector<Datagram> AllOfKind(UdpEndpoint& at, uint8_t type, size_t count) {
    std::vector<Datagram> found = ReceiveKind(at, type, count);
    for (const Datagram& datagram : at.Settled()) {
      if (datagram.Type() == type) found.push_back(datagram);
    }
    return found;
  }

  uint32_t reqNo_ = 1300;
};

// While the digests a folder download asks for fill their pool (every thread held, the queue
// full, the next ones dropped), a listing is still answered: it waits behind none of them. The
// digests held are all answered once their threads are free again.
TEST_F(AnswerPoolsTest, AListingIsAnsweredWhileDigestsFillTheirPool) {
  OpenDispatchingNode();
  auto gate = std::make_shared<Gate>();
  OpenAtExit opened{gate};
  shares.onDigest = [gate] { gate->Enter(); };
  constexpr size_t kHeld = PeerHandlers::kDigestThreads;
  constexpr size_t kQueued = PeerHandlers::kDigestQueue;
  uint32_t sid = 100;
  ASSERT_NO_FATAL_FAILURE(
      FillPool(node->Digests(), *gate, kHeld, kQueued, sid, [this](uint32_t asked) { AskDigest(asked); }));
  testsupport::StartLogCapture();
  for (int i = 0; i < 3; ++i) AskDigest(sid++);
  ASSERT_TRUE(Eventually([&] { return node->Digests().Dropped() == 3; }));
  EXPECT_NE(testsupport::TakeLogCapture().find("digest pool full, request dropped"), std::string::npos);

  AskListing(7);
  const std::vector<Datagram> listing = ReceiveKind(peer, VORN_MSG_ACK_DIR, 1);
  ASSERT_EQ(listing.size(), 1u) << "the listing waited behind the digests";
  EXPECT_EQ(XmlGetValue(listing[0].Text(), "SID"), "7");
  EXPECT_TRUE(XmlFindElement(XmlGetValue(listing[0].Text(), "DirList"), "R0")) << listing[0].Text();

  gate->Open();
  std::set<std::string> sids;
  for (const Datagram& datagram : AllOfKind(peer, VORN_MSG_ACK_FILE_MD5, kHeld + kQueued))
    sids.insert(XmlGetValue(datagram.Text(), "SID"));
  EXPECT_EQ(sids.size(), kHeld + kQueued);
  EXPECT_EQ(sids.count(std::to_string(sid - 1)), 0u) << "a dropped one";
}

// The node has a bounded number of listings under way and queues a bounded number more, each
// asker within its share; the next listing is answered at once that the node is busy: an AckDir,
// the way the request came, whose SID is the request's with the busy bit set (an asker that does
// not know the answer finds no request of that number) and whose listing says "BUSY". Every
// queued listing is answered once the threads are free again, the one told busy never.
TEST_F(AnswerPoolsTest, BeyondItsListingThreadsAndQueueTheNodeAnswersThatItIsBusy) {
  OpenDispatchingNode();
  auto gate = std::make_shared<Gate>();
  OpenAtExit opened{gate};
  shares.onListing = [gate] { gate->Enter(); };
  constexpr ListingScheduler::Limits kLimits = PeerHandlers::kListingLimits;
  // Askers enough to take every place, each within its share (relayed: they share no address).
  uint32_t sid = 1300;
  uint32_t uid = 3000;
  for (size_t i = 0; i < kLimits.underWay; ++i, ++sid) {
    AskListingAs(uid + static_cast<uint32_t>(i / kLimits.askerUnderWay), sid, "/music/" + std::to_string(sid));
  }
  ASSERT_TRUE(gate->WaitInside(kLimits.underWay));
  uid += static_cast<uint32_t>(kLimits.underWay / kLimits.askerUnderWay);
  for (size_t i = 0; i < kLimits.waiting; ++i, ++sid) {
    AskListingAs(uid + static_cast<uint32_t>(i / kLimits.askerWaiting), sid, "/music/" + std::to_string(sid));
  }
  ASSERT_EQ(node->ListingTurns().Waiting(), kLimits.waiting);
  EXPECT_EQ(node->Listings().Dropped(), 0u);

  testsupport::StartLogCapture();
  const uint32_t busySid = sid++;
  AskListing(busySid);
  const uint32_t relayedSid = sid++;
  AskListing(relayedSid, true);
  const std::vector<Datagram> busy = ReceiveKind(peer, VORN_MSG_ACK_DIR, 1);
  const std::vector<Datagram> relayed = ReceiveKind(function, VORN_MSG_ACK_DIR, 1);
  const std::string console = testsupport::TakeLogCapture();
  EXPECT_NE(console.find("listing pool full, 2002 told busy"), std::string::npos) << console;
  ASSERT_EQ(busy.size(), 1u);
  ASSERT_EQ(relayed.size(), 1u) << "the busy answer goes back the way the request came";
  for (const auto& [datagram, asked] : {std::pair{busy[0], busySid}, std::pair{relayed[0], relayedSid}}) {
    const std::string text = datagram.Text();
    EXPECT_EQ(StringToUInt(XmlGetValue(text, "SID")), asked | answerword::kListingBusySidBit) << text;
    EXPECT_EQ(XmlGetValue(XmlGetValue(text, "DirList"), "RESULT"), "BUSY") << text;
    EXPECT_EQ(XmlGetValue(text, "Path"), "/music") << text;
    EXPECT_EQ(XmlGetValue(text, "Recursive"), "1") << text;
    EXPECT_EQ(XmlGetValue(text, "Total"), "1") << text;
  }

  gate->Open();
  std::set<uint32_t> sids;
  for (const Datagram& datagram : AllOfKind(function, VORN_MSG_ACK_DIR, kLimits.underWay + kLimits.waiting))
    sids.insert(StringToUInt(XmlGetValue(datagram.Text(), "SID")));
  EXPECT_EQ(sids.size(), kLimits.underWay + kLimits.waiting);
  EXPECT_EQ(*sids.rbegin(), busySid - 1) << "only the listings queued";
}

// One made-up user id floods the node with listing requests straight from its address: one folder
// again and again and many folders once. It holds only its share of the listings: its repeated
// folder waits once (each asking takes the place of the one before, which is never answered), the
// folders beyond its share are told busy, and another peer's listing is answered at once, though
// every listing of the flood is still in the pauses between its parts (the clock stands still).
TEST_F(AnswerPoolsTest, AListingFloodFromOneAskerLeavesTheOthersTheirTurn) {
  OpenDispatchingNode();
  shares.parts = {XmlMakeElement("R0", "x"), XmlMakeElement("R1", "y"),
                  XmlMakeElement("R2", "z") + XmlMakeElement("BadFileNum", "0")};
  constexpr uint32_t kFlooder = 4242;
  constexpr uint32_t kRepeats = 45;
  constexpr uint32_t kFolders = 20;
  UdpEndpoint flooder;
  for (uint32_t sid = 1; sid <= kRepeats; ++sid) AskListingAs(kFlooder, sid, "/big", &flooder);
  for (uint32_t folder = 0; folder < kFolders; ++folder) {
    AskListingAs(kFlooder, 100 + folder, "/big/" + std::to_string(folder), &flooder);
  }

  AskListing(7);
  const std::vector<Datagram> honest = ReceiveKind(peer, VORN_MSG_ACK_DIR, 1);
  ASSERT_EQ(honest.size(), 1u);
  ASSERT_EQ(XmlGetValue(honest[0].Text(), "SID"), "7") << "told busy: " << honest[0].Text();
  EXPECT_TRUE(XmlFindElement(XmlGetValue(honest[0].Text(), "DirList"), "R0")) << honest[0].Text();

  // The rest of every listing, the flood's waiting ones included.
  constexpr ListingScheduler::Limits kLimits = PeerHandlers::kListingLimits;
  const size_t flooderParts = 3 * (kLimits.askerUnderWay + kLimits.askerWaiting);
  const size_t busyFolders = kFolders - (kLimits.askerWaiting - 1);
  clock.SetScale(1000);
  EXPECT_EQ(ReceiveKind(peer, VORN_MSG_ACK_DIR, 2).size(), 2u);
  std::multiset<uint32_t> bigSids;
  size_t busy = 0;
  for (const Datagram& datagram : AllOfKind(flooder, VORN_MSG_ACK_DIR, flooderParts + busyFolders)) {
    const std::string text = datagram.Text();
    const uint32_t sid = StringToUInt(XmlGetValue(text, "SID"));
    if ((sid & answerword::kListingBusySidBit) != 0) {
      ++busy;
      EXPECT_NE(XmlGetValue(text, "Path"), "/big") << "a repeated folder told busy";
    } else if (XmlGetValue(text, "Path") == "/big") {
      bigSids.insert(sid);
    }
  }
  EXPECT_EQ(busy, busyFolders);
  EXPECT_EQ(bigSids, (std::multiset<uint32_t>{1, 1, 1, 2, 2, 2, kRepeats, kRepeats, kRepeats}));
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
