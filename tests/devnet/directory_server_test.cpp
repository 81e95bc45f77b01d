// The directory server stand-in: what it keeps of each user's listing and what it refuses.

#include <sys/socket.h>
#include <zlib.h>

#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/tagged_text.h"
#include "devnet/account_book.h"
#include "devnet/devnet_log.h"
#include "devnet/directory_server.h"
#include "platform/clock.h"
#include "service/messages/length_frame.h"
#include "service/messages/net_socket.h"
#include "service/messages/signed_card.h"
#include "service/transfer/directory_upload.h"
#include "platform/file_system.h"
#include "tests/support/card_text.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

using namespace svcxml;

namespace {

// Checks the directory server in layers: reading a site text, inflating the payload that carries
// it, judging a whole exchange, and doing so over TCP. An exchange is a list of frames: a command,
// the user's signed card and, for an upload, the compressed listing. Most tests hand the frames
// straight to Take, with no thread or socket; the two network tests start the server and send the
// same frames to its port. The fixture's clock stands still unless a test steps it, so dates can
// be compared to the second.
constexpr uint32_t kAlice = 10001;
// Lower case matters: the same kind of digest in capitals is among the refused sites below.
const std::string kDigest = "0123456789abcdef0123456789abcdef";

using testsupport::CardOf;

// Command and card frames end with a zero byte. It is added as a one-character string, because
// appending the literal "\0" would add nothing.
std::string Text(const std::string& text) { return text + std::string(1, '\0'); }

std::string Command(const std::string& command) { return Text(XmlMakeElement("Command", command)); }

// The total is simply stated and not summed from the entries, so the default of 42 turns up later
// as "42 bytes" in the log.
std::string SiteOf(const std::string& entries, uint64_t total = 42) {
  MD5Digest digest;
  digest.FromHexText(kDigest);
  return MakeSiteText(1, total, digest, entries);
}

// Takes the result without a check, so it is only for texts that do compress.
std::string Payload(const std::string& site) { return *DirectoryUpload::CompressListing(site); }

const std::string kTwoEntries =
    XmlMakeElement("RI", XmlMakeElement("RN", "a.txt")) + XmlMakeElement("RI", XmlMakeElement("RN", "b.txt"));

TEST(DirectorySiteText, WellFormedSitesAreRead) {
  DirectoryListing listing;
  std::string why;
  // 5000000000 is more than 32 bits can hold (4294967295), so the total must come through whole as
  // a 64-bit number.
  ASSERT_TRUE(ParseSiteText(SiteOf(kTwoEntries, 5000000000ull), listing, why)) << why;
  EXPECT_EQ(listing.siteWord, 1u);
  EXPECT_EQ(listing.total, 5000000000ull);
  EXPECT_EQ(listing.digest, kDigest);
  EXPECT_EQ(listing.entries, 2u);
  // The same listing is read into again: the two entries and the large total from before must not
  // linger.
  ASSERT_TRUE(ParseSiteText(SiteOf(""), listing, why)) << why;
  EXPECT_EQ(listing.entries, 0u);
  EXPECT_EQ(listing.total, 42u);
}

TEST(DirectorySiteText, MalformedSitesAreRefused) {
  const std::string head = "<SUID>1</SUID>\n<SSL>42</SSL>\n";
  const std::string md5 = "<SMD5>" + kDigest + "</SMD5>\n";
  // Each text breaks one rule: the outer tag, its end, nothing after it, the required fields,
  // their number ranges, the digest's lower case, or entries that close and follow one another
  // without junk. 4294967296 is 2 to the 32nd, one more than SSL may hold.
  const std::vector<std::string> bad = {
      "",
      "<Other>" + head + md5 + "</Other>\n",
      "<Site>" + head + md5,
      "<Site>" + head + md5 + "</Site>\ntrailing",
      "<Site><SSL>42</SSL>\n" + md5 + "</Site>\n",
      "<Site><SUID>1</SUID>\n<SSL>-4</SSL>\n" + md5 + "</Site>\n",
      "<Site><SUID>1</SUID>\n<SSL>4294967296</SSL>\n" + md5 + "</Site>\n",
      "<Site>" + head + "<SSH>x</SSH>\n" + md5 + "</Site>\n",
      "<Site>" + head + "</Site>\n",
      "<Site>" + head + "<SMD5>0123456789ABCDEF0123456789ABCDEF</SMD5>\n</Site>\n",
      "<Site>" + head + md5 + "<RI><RN>a</RN>\n</RI>\njunk<RI></RI>\n</Site>\n",
      "<Site>" + head + md5 + "<RI><RN>a</RN>\n</Site>\n",
  };
  for (const std::string& site : bad) {
    DirectoryListing listing;
    std::string why;
    EXPECT_FALSE(ParseSiteText(site, listing, why)) << site;
    // A refusal has to give its reason, since callers show it.
    EXPECT_FALSE(why.empty());
  }
}

TEST(DirectoryListingPayload, InflatesOnlyWholeBoundedStreams) {
  const std::string site = SiteOf(kTwoEntries);
  const std::string good = Payload(site);
  std::string out, why;
  ASSERT_TRUE(InflateListingPayload(good, 1 << 20, out, why)) << why;
  EXPECT_EQ(out, site);

  // A mebibyte of zeros shrinks to under 4096 bytes, so the size of a payload says little about
  // what it inflates to; the limit has to count the output.
  const std::string zeros = Payload(std::string(1 << 20, '\0'));
  ASSERT_LT(zeros.size(), 4096u);
  struct Case {
    std::string name, payload;
    size_t limit;
  };
  // The head "<Version>2</Version>" is 20 characters, hence substr(20) to put another head before
  // the same stream. Cutting 5 bytes takes zlib's 4-byte checksum and one byte more. The zeros
  // inflate to 1048576 bytes against a limit of 65536.
  const std::vector<Case> cases = {
      {"short", "<Version>2", 1 << 20},
      {"other head", "<Version>3</Version>" + good.substr(20), 1 << 20},
      {"not zlib", "<Version>2</Version>not a zlib stream at all", 1 << 20},
      {"truncated", good.substr(0, good.size() - 5), 1 << 20},
      {"bytes after the stream", good + "x", 1 << 20},
      {"inflates too far", zeros, 64 << 10},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(InflateListingPayload(c.payload, c.limit, out, why)) << c.name;
    EXPECT_FALSE(why.empty()) << c.name;
  }
  EXPECT_TRUE(InflateListingPayload(zeros, 1 << 20, out, why)) << "exactly at the limit: " << why;
}

// Gives the tests a server with the default accounts, a clock they control and the log lines in a
// plain vector. The server is built from accounts and clock, so it must stay declared after them.
class DirectoryServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDevnetLogSink([this](const std::string& line) { log.push_back(line); });
    // The server already exists at this point, built on an empty book; it knows these users only
    // because it looks them up in this same book.
    for (const DevnetAccount& account : AccountBook::Defaults()) accounts.Add(account);
    clock.SetScale(0);  // only Step moves the server's time
  }
  void TearDown() override {
    // Also runs for tests that never started the server or have stopped it themselves, so Stop
    // must bear both.
    server.Stop();
    SetDevnetLogSink(nullptr);
  }

  platform::Clock clock;
  AccountBook accounts;
  DirectoryServer server{accounts, clock};
  // Has no lock, unlike a log read while the server runs: the network test that reads it stops the
  // server first.
  std::vector<std::string> log;
};

TEST_F(DirectoryServerTest, KeepsTheLatestListingAndItsDate) {
  const std::string card = Text(CardOf(kAlice));
  // A date notice only renews a listing already held, so before the first upload it is refused.
  EXPECT_FALSE(server.Take({Command("UpdateUploadDate"), card}).accepted) << "nothing to date yet";

  const std::string first = SiteOf(kTwoEntries);
  const DirectoryExchange stored = server.Take({Command("InsertResource"), card, Payload(first)});
  EXPECT_TRUE(stored.accepted) << stored.summary;
  EXPECT_EQ(stored.uid, kAlice);
  const int64_t uploaded = server.ListingOf(kAlice)->uploaded;
  EXPECT_EQ(server.ListingOf(kAlice)->site, first);

  // The step is in milliseconds: 5000 moves the date on by 5 seconds, while the time of the upload
  // stays as it was.
  clock.Step(5000);
  EXPECT_TRUE(server.Take({Command("UpdateUploadDate"), card}).accepted);
  EXPECT_EQ(server.ListingOf(kAlice)->uploaded, uploaded);
  EXPECT_EQ(server.ListingOf(kAlice)->dated, uploaded + 5);

  const std::string second = SiteOf("");
  EXPECT_TRUE(server.Take({Command("InsertResource"), card, Payload(second)}).accepted);
  EXPECT_EQ(server.ListingOf(kAlice)->site, second) << "the latest listing replaces the one before";
  EXPECT_EQ(server.ListingOf(kAlice)->entries, 0u);
  EXPECT_FALSE(server.ListingOf(10002));
  // One refused date, two uploads and one accepted date make four: refused exchanges are recorded
  // too.
  EXPECT_EQ(server.Exchanges().size(), 4u);
}

TEST_F(DirectoryServerTest, RefusedExchangesChangeNothing) {
  const std::string card = Text(CardOf(kAlice));
  const std::string site = SiteOf(kTwoEntries);
  // A good listing is stored first, so that a wrongly accepted exchange would have something to
  // overwrite.
  ASSERT_TRUE(server.Take({Command("InsertResource"), card, Payload(site)}).accepted);

  SignedCard forged;
  forged.Clear();
  forged.SetUserId(kAlice);
  // The signature covers the card as it is now; the points set afterwards no longer agree with it,
  // which makes the card a forgery.
  forged.Sign(testsupport::DefaultCardCheck(), std::time(nullptr));
  forged.SetPoints(99999);  // changed after signing
  struct Case {
    std::string name;
    std::vector<std::string> frames;
  };
  // Several cases carry an empty but valid listing, unlike the stored one, so a card let through
  // by mistake would show as a changed site.
  const std::vector<Case> cases = {
      {"no frames", {}},
      {"unknown command", {Command("DeleteResource"), card}},
      {"command without its zero", {XmlMakeElement("Command", "InsertResource"), card, Payload(site)}},
      {"listing missing", {Command("InsertResource"), card}},
      {"date with a payload", {Command("UpdateUploadDate"), card, Payload(site)}},
      {"a fourth frame", {Command("InsertResource"), card, Payload(site), Text("more")}},
      {"forged card", {Command("InsertResource"), Text(forged.ToBase64()), Payload(SiteOf(""))}},
      {"unknown user", {Command("InsertResource"), Text(CardOf(424242)), Payload(SiteOf(""))}},
      {"no card", {Command("InsertResource"), Text(""), Payload(SiteOf(""))}},
      {"garbage listing", {Command("InsertResource"), card, "<Version>2</Version>garbage"}},
      {"malformed site", {Command("InsertResource"), card, Payload("<Site>no head</Site>\n")}},
  };
  for (const Case& c : cases) {
    const DirectoryExchange exchange = server.Take(c.frames);
    EXPECT_FALSE(exchange.accepted) << c.name;
    // Searching backwards from position 0 can only match at the very start, so this tests the
    // prefix.
    EXPECT_EQ(exchange.summary.rfind("refused: ", 0), 0u) << c.name << ": " << exchange.summary;
  }
  EXPECT_EQ(server.ListingOf(kAlice)->site, site);
  EXPECT_FALSE(server.ListingOf(424242));
}

TEST_F(DirectoryServerTest, ReadsFramesUntilTheClientClosesAndLogsOneLine) {
  ASSERT_TRUE(server.Start(0));
  // Kept without the closing zero, as the last check looks for it in the log: with the zero
  // attached, a logged card could go unnoticed.
  const std::string card = CardOf(kAlice);
  const std::vector<std::string> frames = {Command("InsertResource"), Text(card), Payload(SiteOf(kTwoEntries))};
  {
    // Hides the fixture's clock on purpose of the block: that one stands still, while the socket's
    // timeout needs time that passes.
    platform::Clock clock;
    NetSocket client(clock);
    ASSERT_TRUE(client.CreateTcp());
    client.SetTimeout(2000);
    ASSERT_EQ(client.ConnectTo("127.0.0.1", server.Port()), 0);
    for (const std::string& frame : frames) {
      ASSERT_EQ(WriteFrame(client, frame.data(), static_cast<uint32_t>(frame.size())), static_cast<int>(frame.size()));
    }
  }
  // The client closed at the end of the block, which tells the server that no more frames come; it
  // finishes the exchange on its own thread, hence the wait.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return server.Exchanges().size() == 1; }));
  EXPECT_EQ(server.Exchanges()[0].frames, 3u);
  EXPECT_EQ(server.ListingOf(kAlice)->entries, 2u);
  // Stopping first makes sure the server's thread has written its line and no longer touches log.
  server.Stop();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].rfind("directory-server: InsertResource from 127.0.0.1:", 0), 0u) << log[0];
  EXPECT_NE(log[0].find("(3 frames) -> listing of user 10001 stored: 2 entries, 42 bytes"), std::string::npos)
      << log[0];
  EXPECT_EQ(log[0].find(card), std::string::npos) << "no card in the log";
}

// A client that sends its frames, closes its sending side and reads the one answer frame.
std::string Exchange(uint16_t port, const std::vector<std::string>& frames) {
  platform::Clock clock;
  NetSocket client(clock);
  if (!client.CreateTcp()) return "no socket";
  client.SetTimeout(5000);
  if (client.ConnectTo("127.0.0.1", port) != 0) return "not connected";
  // After the frames only the sending side is shut. The server sees the end of the input, and the
  // connection stays open for its answer.
  for (const std::string& frame : frames) WriteFrame(client, frame.data(), static_cast<uint32_t>(frame.size()));
  ::shutdown(client.Handle(), SHUT_WR);
  std::unique_ptr<char[]> answer;
  // The answer is read up to its first zero byte, so the result compares equal to plain tagged
  // text without one.
  return ReadFrame(client, answer) > 0 ? std::string(answer.get()) : "no answer";
}

// The three exchanges use separate connections: the listing stored over the second is what lets
// the third one date it, while the first is still refused.
TEST_F(DirectoryServerTest, AnswersEachExchangeOnceTheClientHasSentItsFrames) {
  ASSERT_TRUE(server.Start(0));
  const std::string card = Text(CardOf(kAlice));
  EXPECT_EQ(Exchange(server.Port(), {Command("UpdateUploadDate"), card}),
            XmlMakeElement("Err", "no listing of user 10001"));
  EXPECT_EQ(Exchange(server.Port(), {Command("InsertResource"), card, Payload(SiteOf(kTwoEntries))}),
            XmlMakeElement("Success", ""));
  EXPECT_EQ(Exchange(server.Port(), {Command("UpdateUploadDate"), card}), XmlMakeElement("Success", ""));
}

// With a folder of its own the listings outlive the server: a new one on the same folder holds
// them, dates them and replaces them; files that are no listings are left alone.
TEST_F(DirectoryServerTest, ListingsKeptInAFolderOutliveARestart) {
  testsupport::TempDir folder;
  const std::string card = Text(CardOf(kAlice));
  const std::string site = SiteOf(kTwoEntries);
  std::string why;
  {
    // The first server lives only in this block, so whatever a later one knows must come from the
    // folder.
    DirectoryServer first{accounts, clock};
    ASSERT_TRUE(first.KeepIn(folder / "listings", why)) << why;
    ASSERT_TRUE(first.Take({Command("InsertResource"), card, Payload(site)}).accepted);
  }
  // Named like a listing file but holding something else: it must be passed over, yet neither
  // deleted nor rewritten.
  ASSERT_TRUE(platform::WriteFileAtomic(folder / "listings/10002.site", "not a listing"));
  ASSERT_TRUE(platform::WriteFileAtomic(folder / "listings/notes.txt", "kept"));
  // The clock has not moved since the upload, so this is the very second the listing was stored.
  const int64_t uploaded = clock.WallSeconds();

  clock.Step(7000);
  DirectoryServer second{accounts, clock};
  const uint64_t before = second.Generation();
  ASSERT_TRUE(second.KeepIn(folder / "listings", why)) << why;
  ASSERT_TRUE(second.ListingOf(kAlice));
  EXPECT_EQ(second.ListingOf(kAlice)->site, site);
  EXPECT_EQ(second.ListingOf(kAlice)->entries, 2u);
  // The clock is 7 seconds further on by now, so the time must have been read from the file and
  // not taken at loading.
  EXPECT_EQ(second.ListingOf(kAlice)->uploaded, uploaded);
  EXPECT_GT(second.Generation(), before) << "the search index is built again from what was read";
  EXPECT_FALSE(second.ListingOf(10002)) << "a file that is no listing";
  EXPECT_EQ(testsupport::ReadBytes(folder / "listings/10002.site"), "not a listing");
  EXPECT_EQ(testsupport::ReadBytes(folder / "listings/notes.txt"), "kept");

  EXPECT_TRUE(second.Take({Command("UpdateUploadDate"), card}).accepted) << "the date of a listing kept on disk";
  DirectoryServer third{accounts, clock};
  ASSERT_TRUE(third.KeepIn(folder / "listings", why)) << why;
  // The second server dated the listing after the step of 7000 ms, so the third must read back the
  // upload time plus 7 seconds.
  EXPECT_EQ(third.ListingOf(kAlice)->dated, uploaded + 7);

  const std::string later = SiteOf("");
  EXPECT_TRUE(third.Take({Command("InsertResource"), card, Payload(later)}).accepted);
  DirectoryServer fourth{accounts, clock};
  ASSERT_TRUE(fourth.KeepIn(folder / "listings", why)) << why;
  EXPECT_EQ(fourth.ListingOf(kAlice)->site, later);

  // A plain file stands where a folder would be needed, so "file/listings" can't be created and
  // KeepIn has to fail with a reason.
  ASSERT_TRUE(platform::WriteFileAtomic(folder / "file", ""));
  DirectoryServer unusable{accounts, clock};
  EXPECT_FALSE(unusable.KeepIn(folder / "file/listings", why));
  EXPECT_FALSE(why.empty());
}

}  // namespace
