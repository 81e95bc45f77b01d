// The directory upload: the Site text, the payload, the exchange with the stand-in directory
// server, the three-day rule and the thread's periods on a stepped clock.

#include <sys/socket.h>
#include <zlib.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/tagged_text.h"
#include "devnet/directory_server.h"
#include "devnet/devnet_log.h"
#include "platform/clock.h"
#include "service/messages/net_socket.h"
#include "service/transfer/directory_upload.h"
#include "tests/service/share_fixture.h"
#include "tests/support/card_text.h"
#include "tests/support/free_port.h"
#include "tests/support/log_capture.h"
#include "tests/support/thread_state.h"
#include "tests/support/wait_until.h"

namespace fs = std::filesystem;
using namespace svcxml;
using sharetest::WriteText;
using Result = DirectoryUpload::Result;

namespace {

// The store, the card and the view all start with this user, and the tests look up the server's
// listing under the same number.
constexpr uint32_t kUid = 10001;

using testsupport::CardOf;

// The caller gives the size it expects, which is the room zlib gets. A longer text or a damaged
// stream makes uncompress fail, and the returned words then differ from the expected text, so the
// comparison reports it.
std::string Inflate(const std::string& payload, size_t size) {
  std::string text(size, '\0');
  // Goes in as the room available and comes back as the number of bytes written, which is why the
  // text is cut to it afterwards.
  uLongf length = size;
  const auto* stream = reinterpret_cast<const Bytef*>(payload.data() + kListingPayloadHeadBytes);
  if (uncompress(reinterpret_cast<Bytef*>(text.data()), &length, stream, payload.size() - kListingPayloadHeadBytes) !=
      Z_OK) {
    return "not a zlib stream";
  }
  text.resize(length);
  return text;
}

// Gives the upload its server address, card and log-in count in place of a real node. Tests change
// these while the upload thread may be running: the address is under the lock and the two numbers
// are atomic, but card and onCard have no protection, so change them while that thread is not
// reading them.
class FakeDirectoryView : public DirectoryServerView {
 public:
  ServerEntry Address() override {
    std::lock_guard<std::mutex> guard(lock);
    return server;
  }
  uint32_t CardUid() override { return uid.load(); }
  std::string CardText() override {
    // The hook runs on the thread that performs the upload, in the middle of an exchange. It lets
    // a test break the connection or stop the upload at a point that does not depend on timing.
    if (onCard) onCard();
    return card;
  }
  uint64_t LoginsDone() override { return logins.load(); }
  void Point(const std::string& host, uint16_t port) {
    std::lock_guard<std::mutex> guard(lock);
    server = {host, port};
  }

  std::mutex lock;
  ServerEntry server;
  std::atomic<uint32_t> uid{kUid};
  std::atomic<uint64_t> logins{0};
  std::string card = CardOf(kUid);
  // Runs when the card is read, that is once the connection is up.
  std::function<void()> onCard;
};

class DirectoryUploadTest : public sharetest::ShareFixture {
 protected:
  void SetUp() override {
    ShareFixture::SetUp();
    SetDevnetLogSink([](const std::string&) {});
    for (const DevnetAccount& account : AccountBook::Defaults()) accounts.Add(account);
    // Port 0 lets the system choose a free port, so the view can be pointed at the server only
    // after it has started.
    ASSERT_TRUE(directory.Start(0));
    view.Point("127.0.0.1", directory.Port());
    store.SetInt("UID", kUid);
    // The two files have 10 and 5000 bytes; the totals worked out in the tests rely on these
    // sizes.
    WriteText(pub + "/a.txt", "first file");
    WriteText(pub + "/sub/b.mp3", std::string(5000, 'b'));
    shares.Start(pub);
    // Frozen: only Step moves the upload's time.
    clock.SetScale(0);
  }
  void TearDown() override {
    // The upload stops first, so that its thread is gone before the server it talks to and the
    // shares it reads are taken down.
    upload.Stop();
    directory.Stop();
    SetDevnetLogSink(nullptr);
    ShareFixture::TearDown();
  }

  // Waits until a stand-in has judged n exchanges; all it judged. The stand-in judges an exchange
  // on its connection's thread once the client has closed, which a client that reads no answer
  // (the whole listing) does not wait for.
  static std::vector<DirectoryExchange> ExchangesOf(const DirectoryServer& server, size_t n) {
    // A timeout is recorded as a failure but does not end the test; the list is returned as it
    // stands and may be shorter than n.
    EXPECT_TRUE(testsupport::WaitUntil([&] { return server.Exchanges().size() >= n; }));
    return server.Exchanges();
  }
  // Waits until the stand-in has judged n exchanges; the last one.
  DirectoryExchange Exchange(size_t n) {
    const std::vector<DirectoryExchange> all = ExchangesOf(directory, n);
    // The count must be exactly n, so an unexpected extra exchange fails here as well. If nothing
    // arrived, an empty exchange is returned, because back() on an empty vector is undefined.
    EXPECT_EQ(all.size(), n);
    return all.empty() ? DirectoryExchange{} : all.back();
  }

  std::string Site() {
    std::string site;
    EXPECT_TRUE(upload.BuildSiteText(site));
    return site;
  }

  testsupport::LogSilencer quiet;
  platform::Clock clock;
  std::atomic<bool> serviceRunning{true};
  FakeDirectoryView view;
  AccountBook accounts;
  platform::Clock serverClock;  // the stand-in's own time, not stepped with the upload's
  DirectoryServer directory{accounts, serverClock};
  // Declared after the objects it is given, so it is built last and destroyed first, while they
  // still exist. Keep it at the end when adding members.
  DirectoryUpload upload{shares, store, view, clock, serviceRunning};
};

TEST(SiteText, HeadElementsAndTotals) {
  MD5Digest digest;
  digest.FromHexText("00112233445566778899aabbccddeeff");
  // Each entry of this input is followed by an extra "\r\n" line, which must be gone from the Site
  // text expected below.
  const std::string listing = "<RI><RN>a</RN>\n</RI>\n\r\n<RI><RN>b</RN>\n</RI>\n\r\n";
  EXPECT_EQ(MakeSiteText(1, 10, digest, listing),
            "<Site><SUID>1</SUID>\n<SSL>10</SSL>\n<SMD5>00112233445566778899aabbccddeeff</SMD5>\n"
            "<RI><RN>a</RN>\n</RI>\n<RI><RN>b</RN>\n</RI>\n</Site>\n")
      << "each RI element ends with one line feed";
  struct Case {
    uint64_t total;
    std::string ssl, ssh;
  };
  // The total is split into 32-bit halves: SSL is the low one and SSH the high one. For example,
  // 5000000000 = 1 * 4294967296 + 705032704.
  for (const Case& c : {Case{0, "0", ""}, Case{4294967295ull, "4294967295", ""}, Case{4294967296ull, "0", "1"},
                        Case{5000000000ull, "705032704", "1"}}) {
    const std::string site = MakeSiteText(1, c.total, digest, "");
    EXPECT_EQ(XmlGetValue(site, "SSL"), c.ssl) << c.total;
    EXPECT_EQ(XmlGetValue(site, "SSH"), c.ssh) << c.total;
    // XmlGetValue gives an empty text for a missing SSH, so this line checks that the element is
    // really absent and not merely empty.
    EXPECT_EQ(XmlFindElement(site, "SSH"), !c.ssh.empty()) << c.total;
  }
}

TEST(ListingPayload, VersionHeadThenTheZlibStreamOfTheText) {
  // Covers an empty text, a short one and one of more than 300000 bytes.
  for (const std::string& text :
       {std::string(), std::string("<Site><SUID>1</SUID>\n</Site>\n"), std::string(300000, 'x') + "<RI>tail</RI>\n"}) {
    const std::optional<std::string> payload = DirectoryUpload::CompressListing(text);
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->substr(0, 20), "<Version>2</Version>");
    EXPECT_EQ(Inflate(*payload, text.size()), text);
    // compressBound gives the largest size the stream could need; compress then replaces it with
    // the real one. The payload must be exactly that stream with the 20-byte version head before
    // it.
    uLongf length = compressBound(text.size());
    std::string stream(length, '\0');
    compress(reinterpret_cast<Bytef*>(stream.data()), &length, reinterpret_cast<const Bytef*>(text.data()),
             text.size());
    EXPECT_EQ(payload->size(), 20 + length) << "20 bytes more than the zlib stream, no zero at the end";
  }
}

TEST_F(DirectoryUploadTest, FullUploadSendsThreeFramesAndTheStandInStoresTheSite) {
  // A share of 5,000,000,000 bytes in all, without writing them.
  const std::string big = pub + "/sub/big.iso";
  WriteText(big, "");
  // Extends the empty file to 4999994990 bytes, which with the 10 and 5000 bytes of the other two
  // makes 5000000000. The total now exceeds 32 bits, so the upload has to carry both SSL and SSH.
  fs::resize_file(big, 5000000000ull - 10 - 5000);
  const std::string site = Site();
  EXPECT_EQ(XmlGetValue(site, "SSL"), "705032704");
  EXPECT_EQ(XmlGetValue(site, "SSH"), "1");

  std::string console;
  EXPECT_EQ(testsupport::CapturingLog(console, [&] { return upload.UploadDirectory(); }), Result::Full);
  const DirectoryExchange exchange = Exchange(1);
  EXPECT_EQ(exchange.command, "InsertResource");
  // The command, the card and the compressed listing. A date notice lacks the third.
  EXPECT_EQ(exchange.frames, 3u);
  EXPECT_TRUE(exchange.accepted) << exchange.summary;
  EXPECT_EQ(exchange.uid, kUid);

  const std::optional<DirectoryListing> stored = directory.ListingOf(kUid);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->site, site) << "the payload inflates back to the Site text";
  EXPECT_EQ(stored->total, 5000000000ull);
  EXPECT_EQ(stored->entries, 4u) << "a.txt, sub, and the two files in it";
  EXPECT_EQ(stored->siteWord, 1u);

  // The size and the digest recorded are those of the Site text, not of the compressed payload.
  // The time can be compared exactly because the clock is frozen.
  EXPECT_EQ(store.GetInt("LastDirSize"), static_cast<int32_t>(site.size()));
  EXPECT_EQ(store.GetInt("LastDirTime"), static_cast<int32_t>(clock.WallSeconds()));
  MD5Digest digest;
  digest.Compute(site.data(), site.size());
  EXPECT_EQ(store.GetString("LastDirMD5"), digest.ToHex());
  const std::string payloadSize = std::to_string(DirectoryUpload::CompressListing(site)->size());
  EXPECT_NE(console.find(payloadSize + "\n"), std::string::npos) << console;
  EXPECT_EQ(console.find(view.card), std::string::npos) << "no card on the console";
}

TEST_F(DirectoryUploadTest, OnlyTheDateWithinThreeDaysOfAnUnchangedListing) {
  ASSERT_EQ(upload.UploadDirectory(), Result::Full);
  const int32_t uploadedAt = store.GetInt("LastDirTime");
  Exchange(1);

  // One second less than three days, 3 * 86400 = 259200. The listing is unchanged, so the date
  // alone is sent.
  clock.Step(259199 * 1000ll);
  EXPECT_EQ(upload.UploadDirectory(), Result::DateOnly);
  const DirectoryExchange dated = Exchange(2);
  EXPECT_EQ(dated.command, "UpdateUploadDate");
  EXPECT_EQ(dated.frames, 2u) << "the command and the card only";
  EXPECT_TRUE(dated.accepted) << dated.summary;
  EXPECT_EQ(store.GetInt("LastDirTime"), uploadedAt) << "the date notice leaves the time of the last listing";

  // Brings the age to exactly 259200 seconds, which already counts as too old. The age runs from
  // the last whole listing, since the date notice left LastDirTime alone.
  clock.Step(1000);
  EXPECT_EQ(upload.UploadDirectory(), Result::Full) << "259,200 seconds after the last listing";
  const DirectoryExchange full = Exchange(3);
  EXPECT_EQ(full.command, "InsertResource");
  EXPECT_EQ(full.frames, 3u);
  EXPECT_EQ(store.GetInt("LastDirTime"), uploadedAt + 259200);
}

TEST_F(DirectoryUploadTest, AListingOfTheSameLengthButOtherContentIsUploadedWhole) {
  ASSERT_EQ(upload.UploadDirectory(), Result::Full);
  Exchange(1);
  const std::string before = Site();
  WriteText(pub + "/a.txt", "other file");  // same size, so the same text length
  const std::string after = Site();
  // These two checks secure the premise: the texts have equal length but differ, so a comparison
  // by size alone would miss the change.
  ASSERT_EQ(after.size(), before.size());
  ASSERT_NE(after, before);

  // One minute is well within the three days, so the changed content is the one reason left for a
  // whole upload.
  clock.Step(60 * 1000);
  EXPECT_EQ(upload.UploadDirectory(), Result::Full);
  EXPECT_EQ(Exchange(2).command, "InsertResource");
  EXPECT_EQ(directory.ListingOf(kUid)->site, after);
}

TEST_F(DirectoryUploadTest, NothingIsSentWhenTheListingCannotBeBuilt) {
  ASSERT_EQ(upload.UploadDirectory(), Result::Full);
  Exchange(1);
  const std::string stored = directory.ListingOf(kUid)->site;
  const std::string lastDigest = store.GetString("LastDirMD5");

  // The walk fails half-way, in a sub-folder.
  shares.SetWalkObserver([&](const std::string& folder) {
    // The walk has already begun when this throws, so part of the listing may exist. BuildSiteText
    // must return false and log the message instead of passing the exception on or reporting a
    // partial listing.
    if (folder == pub + "/sub") throw std::runtime_error("disk gone");
  });
  std::string site = "stale";
  std::string console;
  EXPECT_FALSE(testsupport::CapturingLog(console, [&] { return upload.BuildSiteText(site); }));
  EXPECT_NE(console.find("disk gone"), std::string::npos) << console;
  // Three days on, a pass has to send the whole listing. The next call fails in the build; once
  // the observer is removed the same call succeeds, at the same clock time.
  clock.Step(259200 * 1000ll);
  EXPECT_EQ(upload.UploadDirectory(), Result::BuildFailed);

  shares.SetWalkObserver(nullptr);
  EXPECT_EQ(upload.UploadDirectory(), Result::Full);
  EXPECT_EQ(Exchange(2).command, "InsertResource") << "the failed pass sent nothing";
  EXPECT_EQ(directory.ListingOf(kUid)->site, stored);
  EXPECT_EQ(store.GetString("LastDirMD5"), lastDigest);
}

TEST_F(DirectoryUploadTest, TheLastListingIsRecordedOnlyOnceItWasSent) {
  struct Case {
    const char* name;
    // Called through view.onCard, after the connection is up and before the card has been sent, so
    // that each case fails in the middle of an exchange.
    std::function<void(DirectoryUpload&, NetSocket&)> duringExchange;
  };
  const std::vector<Case> cases = {
      {"the server drops the connection",
       [](DirectoryUpload&, NetSocket& listener) {
         std::unique_ptr<NetSocket> client = listener.Accept();
         ASSERT_TRUE(client);
         // A linger time of zero makes Close reset the connection instead of ending it in order,
         // so the client's exchange fails rather than looking finished.
         const linger reset{1, 0};
         ::setsockopt(client->Handle(), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
         client->Close();
       }},
      {"the service stops", [](DirectoryUpload& stopping, NetSocket&) { stopping.Stop(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous round recorded. Otherwise an old value could hide a record wrongly
    // written by the failing upload.
    for (const char* key : {"LastDirSize", "LastDirTime", "LastDirMD5"}) store.SetString(key, "");
    NetSocket listener(clock);
    ASSERT_TRUE(listener.CreateTcp());
    ASSERT_EQ(listener.Bind(0, "127.0.0.1"), 0);
    // The system completes connections into the backlog by itself. The second case depends on
    // this, because nobody calls Accept there.
    ASSERT_EQ(listener.Listen(1), 0);
    view.Point("127.0.0.1", listener.GetSockName().HostPort());
    // Each round needs its own object, since the second case stops it for good measure in the
    // middle of its work.
    DirectoryUpload failing{shares, store, view, clock, serviceRunning};
    view.onCard = [&] { c.duringExchange(failing, listener); };
    EXPECT_EQ(failing.UploadDirectory(), Result::SendFailed);
    // The hook holds references to this round's failing and listener, so it must be removed before
    // the next upload reads the card and before they go out of scope.
    view.onCard = nullptr;
    EXPECT_EQ(store.GetString("LastDirSize"), "");
    EXPECT_EQ(store.GetString("LastDirTime"), "");
    EXPECT_EQ(store.GetString("LastDirMD5"), "");

    view.Point("127.0.0.1", directory.Port());
    DirectoryUpload next{shares, store, view, clock, serviceRunning};
    // A new object with the same store. It finds no record of a sent listing and therefore sends
    // everything.
    EXPECT_EQ(next.UploadDirectory(), Result::Full) << "the next pass sends the listing, not only the date";
  }
}

// A server that holds no listing of the user (restarted without keeping its listings) refuses the
// date notice and gets the whole listing in the same pass; one that answers nothing is taken to
// have dated it.
TEST_F(DirectoryUploadTest, ARefusedDateNoticeIsFollowedByTheWholeListing) {
  ASSERT_EQ(upload.UploadDirectory(), Result::Full);
  Exchange(1);
  const std::string site = directory.ListingOf(kUid)->site;

  DirectoryServer forgetful{accounts, serverClock};
  ASSERT_TRUE(forgetful.Start(0));
  view.Point("127.0.0.1", forgetful.Port());
  // After one minute with an unchanged listing the upload starts with a date notice. The new
  // server has no listing to date and refuses, and the same call goes on to send the whole one, so
  // a single call gives two exchanges and returns Full.
  clock.Step(60 * 1000);
  EXPECT_EQ(upload.UploadDirectory(), Result::Full);
  const std::vector<DirectoryExchange> seen = ExchangesOf(forgetful, 2);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].command, "UpdateUploadDate");
  EXPECT_FALSE(seen[0].accepted);
  EXPECT_EQ(seen[1].command, "InsertResource");
  EXPECT_TRUE(seen[1].accepted) << seen[1].summary;
  ASSERT_TRUE(forgetful.ListingOf(kUid));
  EXPECT_EQ(forgetful.ListingOf(kUid)->site, site);
  // The whole listing went out again, so the three days now start from this moment.
  EXPECT_EQ(store.GetInt("LastDirTime"), static_cast<int32_t>(clock.WallSeconds()));
  forgetful.Stop();

  // A server that reads the notice and closes without a word.
  NetSocket listener(clock);
  ASSERT_TRUE(listener.CreateTcp());
  ASSERT_EQ(listener.Bind(0, "127.0.0.1"), 0);
  ASSERT_EQ(listener.Listen(1), 0);
  view.Point("127.0.0.1", listener.GetSockName().HostPort());
  std::thread silent([&] {
    std::unique_ptr<NetSocket> client = listener.Accept();
    if (!client) return;
    char byte = 0;
    // Reads until the client has finished sending. Closing with unread bytes could reset the
    // connection, and the client would then see an error instead of a server that says nothing.
    while (::recv(client->Handle(), &byte, 1, 0) > 0) {
    }
    client->Close();
  });
  // EXPECT and not ASSERT, so that the join below is still reached; destroying a thread that has
  // not been joined ends the program.
  EXPECT_EQ(upload.UploadDirectory(), Result::DateOnly);
  silent.join();
}

// A log-in as another user sends the listing under that user at once and whole, though it is the
// same listing the last user's went out with; a log-in as the same user sends nothing.
TEST_F(DirectoryUploadTest, ALogInAsAnotherUserSendsItsListingAtOnce) {
  constexpr uint32_t kOther = 10002;
  ASSERT_TRUE(upload.Start());
  EXPECT_EQ(Exchange(1).uid, kUid);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return upload.Passes() == 1; }));
  // Step wakes only those already asleep on the clock. The exchange and the pass count both come
  // before the pause, so the test has to wait for the sleeper itself.
  ASSERT_TRUE(clock.WaitForSleepers(1, testsupport::kWaitBoundMs));

  // The pause looks at the log-ins between its slices.
  ++view.logins;
  clock.Step(DirectoryUpload::kWaitSliceMs);
  ASSERT_TRUE(clock.WaitForSleepers(1, testsupport::kWaitBoundMs));
  // That nothing was sent can be judged only after the thread has woken, checked the log-ins and
  // gone back to sleep; counting earlier would pass without proving anything.
  ASSERT_TRUE(testsupport::WaitUntilIdle()) << "the thread has looked at the card and sleeps on";
  EXPECT_EQ(directory.Exchanges().size(), 1u) << "the same user: nothing to send";

  // The card and the user are changed before the log-in count. A thread that sees the new count
  // therefore sees the new card too, which matters because the card has no lock of its own.
  view.card = CardOf(kOther);
  view.uid = kOther;
  ++view.logins;
  clock.Step(DirectoryUpload::kWaitSliceMs);
  const DirectoryExchange switched = Exchange(2);
  EXPECT_EQ(switched.command, "InsertResource") << "the whole listing, not a date notice";
  EXPECT_EQ(switched.uid, kOther);
  EXPECT_TRUE(switched.accepted) << switched.summary;
  ASSERT_TRUE(directory.ListingOf(kOther));
  EXPECT_EQ(directory.ListingOf(kOther)->site, directory.ListingOf(kUid)->site);
  // The server has the listing before the sender marks it sent: the pass's end tells.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return upload.Passes() == 2; }));
  // The user of the last listing is recorded beside its digest and time. Without it the unchanged
  // listing would look already sent, and the new user would get a date notice.
  EXPECT_EQ(store.GetInt("LastDirUID"), static_cast<int32_t>(kOther));
  ASSERT_TRUE(testsupport::WaitUntilIdle());
  EXPECT_EQ(directory.Exchanges().size(), 2u) << "one exchange for the switch";
}

TEST_F(DirectoryUploadTest, NoServerNoExchange) {
  const uint16_t closed = testsupport::FreePort(SOCK_STREAM);
  struct Case {
    std::string host;
    uint16_t port;
    Result result;
  };
  // An empty host or a zero port counts as no server and no connection is tried. The third case
  // has a complete address, but nothing listens there.
  for (const Case& c : {Case{"", directory.Port(), Result::NoServer}, Case{"127.0.0.1", 0, Result::NoServer},
                        Case{"127.0.0.1", closed, Result::NotConnected}}) {
    view.Point(c.host, c.port);
    EXPECT_EQ(upload.UploadDirectory(), c.result) << c.host << ":" << c.port;
  }
  EXPECT_EQ(store.GetString("LastDirTime"), "");
  EXPECT_TRUE(directory.Exchanges().empty());

  // A user of 0 means that no card is held, and the upload would wait for one. The flag is cleared
  // first, so that the wait ends instead of blocking the test.
  serviceRunning = false;
  view.uid = 0;
  EXPECT_EQ(upload.UploadDirectory(), Result::Stopped) << "the wait for the card ends with the service";
}

TEST_F(DirectoryUploadTest, ThreadWaitsForTheCardThenUploadsEveryThreeHours) {
  view.uid = 0;
  ASSERT_TRUE(upload.Start());
  EXPECT_FALSE(upload.Start()) << "one thread";
  ASSERT_TRUE(testsupport::WaitUntilIdle()) << "the thread waits for the card";
  EXPECT_TRUE(directory.Exchanges().empty()) << "no upload before the node holds a card";

  // The upload follows without any Step, so the wait for the card does not depend on the frozen
  // clock.
  view.uid = kUid;
  EXPECT_EQ(Exchange(1).command, "InsertResource");
  ASSERT_TRUE(testsupport::WaitUntil([&] { return upload.Passes() == 1; }));
  // The pass is counted before the pause's sleep begins; a step before it would not count.
  ASSERT_TRUE(clock.WaitForSleepers(1, testsupport::kWaitBoundMs));

  // One millisecond short of three hours. This single jump passes many ten-minute marks but brings
  // one date notice, not one for each mark, and the notice does not count as a pass.
  clock.Step(DirectoryUpload::kUploadPeriodMs - 1);
  EXPECT_EQ(Exchange(2).command, "UpdateUploadDate") << "the date notice between passes";
  ASSERT_TRUE(clock.WaitForSleepers(1, testsupport::kWaitBoundMs));
  ASSERT_TRUE(testsupport::WaitUntilIdle()) << "the thread has looked at the time and sleeps on";
  EXPECT_EQ(directory.Exchanges().size(), 2u);
  EXPECT_EQ(upload.Passes(), 1u) << "three hours have not passed";
  // The last millisecond completes the period. The second pass finds the listing unchanged and
  // less than three days old, so it too sends just the date.
  clock.Step(1);
  EXPECT_EQ(Exchange(3).command, "UpdateUploadDate");
  EXPECT_TRUE(testsupport::WaitUntil([&] { return upload.Passes() == 2; }));

  upload.Stop();
  EXPECT_FALSE(upload.Running());
}

// Between the three-hourly passes a date notice goes out every ten minutes: a server that still
// holds the listing dates it, and one that lost it (the local network restarted with its store
// emptied) refuses and gets it whole at once.
TEST_F(DirectoryUploadTest, AServerThatLostTheListingGetsItWholeWithinMinutes) {
  ASSERT_TRUE(upload.Start());
  EXPECT_EQ(Exchange(1).command, "InsertResource");
  const std::string site = directory.ListingOf(kUid)->site;
  ASSERT_TRUE(testsupport::WaitUntil([&] { return upload.Passes() == 1; }));
  ASSERT_TRUE(clock.WaitForSleepers(1, testsupport::kWaitBoundMs));

  // Ten minutes, far less than the period between passes, so this notice comes from the check
  // within the pause.
  clock.Step(DirectoryUpload::kListingCheckMs);
  const DirectoryExchange dated = Exchange(2);
  EXPECT_EQ(dated.command, "UpdateUploadDate");
  EXPECT_TRUE(dated.accepted) << dated.summary;
  ASSERT_TRUE(clock.WaitForSleepers(1, testsupport::kWaitBoundMs));
  ASSERT_TRUE(testsupport::WaitUntilIdle());
  EXPECT_EQ(directory.Exchanges().size(), 2u) << "a server that holds the listing gets only the date";

  DirectoryServer emptied{accounts, serverClock};
  ASSERT_TRUE(emptied.Start(0));
  view.Point("127.0.0.1", emptied.Port());
  clock.Step(DirectoryUpload::kListingCheckMs);
  // Waits on the new server directly, because Exchange looks at the fixture's own. Two exchanges
  // are expected from one step: the refused notice and the listing sent in answer to it.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return emptied.Exchanges().size() >= 2; }));
  const std::vector<DirectoryExchange> seen = emptied.Exchanges();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].command, "UpdateUploadDate");
  EXPECT_FALSE(seen[0].accepted);
  EXPECT_EQ(seen[1].command, "InsertResource");
  EXPECT_TRUE(seen[1].accepted) << seen[1].summary;
  ASSERT_TRUE(emptied.ListingOf(kUid));
  EXPECT_EQ(emptied.ListingOf(kUid)->site, site);
  // The thread must end before emptied does, since that server is local to this test and goes away
  // before TearDown runs.
  upload.Stop();
  emptied.Stop();
}

TEST_F(DirectoryUploadTest, ThreadLooksAgainEveryTenMinutesWhilePunished) {
  // While this marker file exists a pass is counted but sends nothing.
  WriteText(PunishMarkerPath(), "");
  ASSERT_TRUE(upload.Start());
  ASSERT_TRUE(testsupport::WaitUntil([&] { return upload.Passes() == 1; }));
  ASSERT_TRUE(clock.WaitForSleepers(1, testsupport::kWaitBoundMs)) << "the pause has begun";
  // Removed only after the pause has begun. From here on the pause alone holds the upload back, so
  // the two steps measure its length to the millisecond.
  fs::remove(PunishMarkerPath());

  clock.Step(DirectoryUpload::kIdlePeriodMs - 1);
  ASSERT_TRUE(testsupport::WaitUntilIdle()) << "the thread has looked at the time and sleeps on";
  EXPECT_TRUE(directory.Exchanges().empty());
  clock.Step(1);
  EXPECT_EQ(Exchange(1).command, "InsertResource");
}

TEST_F(DirectoryUploadTest, TheShareManagerStartsTheUpload) {
  ShareManager started{store, words, classifier, identity, clock};
  DirectoryUpload owned{started, store, view, clock, serviceRunning};
  // The test does not start the upload itself: the manager is given the object and starts its
  // thread.
  started.Start(pub, owned);
  EXPECT_TRUE(started.UploadThreadRunning());
  EXPECT_EQ(Exchange(1).command, "InsertResource");
  // Ends the thread while the manager whose shares it reads still exists.
  owned.Stop();
}

}  // namespace
