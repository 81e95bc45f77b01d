/*
 * Checks the directory listings a share manager makes from real folders on disk: which entries
 * appear and in what order, and what totals and digests come with them. Most tests fill the
 * fixture's folders, start the manager, list a path and take the returned text apart into entries.
 * Others cover the listing cache and its file format, including a writer killed in the middle of
 * its work, and the splitting of a listing into message pieces. Start and AddSharePath come before
 * the listings, and the slow-listing test moves the fixture's clock instead of waiting.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/kill_at_random.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "service/transfer/dir_cache_file.h"
#include "service/transfer/file_quick_digest.h"
#include "service/transfer/share_manager.h"
#include "tests/service/share_fixture.h"

namespace fs = std::filesystem;
using namespace svcxml;
using sharetest::Touch;
using sharetest::WriteText;

namespace {

// One RI element of a listing, with its values kept as text exactly as they were sent.
struct Listed {
  std::string name, folder, type, sizeLow, digest, time;
};

// XmlSplitChildren moves pos past one child at a time until none is left. Other elements, such as
// RESULT or BadFileNum, are skipped, so the same helper reads plain listings, single-file answers
// and message pieces.
std::vector<Listed> Entries(const std::string& text) {
  std::vector<Listed> entries;
  std::string tag, value;
  size_t pos = 0;
  while (XmlSplitChildren(text, tag, value, pos)) {
    if (tag != "RI") continue;
    entries.push_back({XmlGetValue(value, "RN"), XmlGetValue(value, "RP"), XmlGetValue(value, "RT"),
                       XmlGetValue(value, "SL"), XmlGetValue(value, "M"), XmlGetValue(value, "T")});
  }
  return entries;
}

std::vector<std::string> Names(const std::string& text) {
  std::vector<std::string> names;
  for (const auto& e : Entries(text)) names.push_back(e.name);
  return names;
}

// Returns a pointer into the given vector, or null when the name is missing. When the vector is a
// temporary, the pointer may be used only within the same statement.
const Listed* Find(const std::vector<Listed>& entries, const std::string& name) {
  for (const auto& e : entries)
    if (e.name == name) return &e;
  return nullptr;
}

// Adds the count to the first 32-bit word, wrapping on overflow, and writes it back low byte
// first. A first word of 0xFF plus 2 gives 0x101, stored as the bytes 01 01 00 00. The other
// twelve bytes stay as they are.
MD5Digest PlusCount(MD5Digest digest, uint32_t count) {
  const uint32_t word = digest.Word(0) + count;
  for (int i = 0; i < 4; ++i) digest.bytes[i] = static_cast<uint8_t>(word >> (8 * i));
  return digest;
}

MD5Digest Xor(const MD5Digest& a, const MD5Digest& b) { return a.XorWords(b.Word(0), b.Word(1), b.Word(2), b.Word(3)); }

// A file that cannot be read is reported as a failure here, but the test goes on with the digest
// as it stands.
MD5Digest DigestOfFile(const std::string& path) {
  MD5Digest digest;
  EXPECT_TRUE(ComputeQuickDigest(path, std::nullopt, digest)) << path;
  return digest;
}

std::string CurrentYear() { return std::to_string(LocalTimeOf(std::time(nullptr)).tm_year + 1900); }

class ShareListingTest : public sharetest::ShareFixture {
 protected:
  // Clears total and digest first, so what they hold afterwards comes from this call alone. Tests
  // that must see old values kept or replaced call ListDirectory directly.
  std::string List(const std::string& path, bool recursive = false) {
    total = 0;
    digest.Clear();
    return shares.ListDirectory(path, recursive, total, digest);
  }

  uint64_t total = 0;
  MD5Digest digest;
};

const std::string kNoSuchDir = "<RESULT>NOSUCHDIR</RESULT>\n";

TEST_F(ShareListingTest, RootListsSharesFirstThenItsOwnEntries) {
  WriteText(pub + "/a.txt", "hello");
  fs::create_directories(pub + "/music");  // hidden behind the share of that name
  fs::create_directories(pub + "/" + std::string("\xe7\xa7\x81\xe6\x9c\x89\xe8\xb5\x84\xe6\xba\x90"));  // 私有资源
  fs::create_directories(pub + "/sub");
  Touch(pub + "/x.map");  // block-store map: never listed
  Touch(pub + "/y.blk");
  Touch(pub + "/\xe4\xb8\xad\xe6\x96\x87.txt");  // 中文.txt
  Touch(pub + "/bad\xff.txt");                   // no GBK form: left out
  // Years count from 1900 and months from 0, so 120 with the month left at zero is January 2020.
  // The -1 lets mktime work out daylight saving, which keeps the expected local time right in any
  // zone.
  struct tm stamp {};
  stamp.tm_year = 120;
  stamp.tm_mday = 2;
  stamp.tm_hour = 3;
  stamp.tm_min = 4;
  stamp.tm_sec = 5;
  stamp.tm_isdst = -1;
  ASSERT_TRUE(platform::SetModifiedTime(music, mktime(&stamp)));
  shares.Start(pub);
  shares.AddSharePath("music", music);
  shares.AddSharePath("E", "/");

  // Both outputs start with made-up values: 123 must survive a plain listing, while the digest
  // must be replaced.
  total = 123;
  digest = MD5Digest().XorWords(1, 2, 3, 4);
  testsupport::StartLogCapture();
  const std::string text = shares.ListDirectory("/", false, total, digest);
  testsupport::TakeLogCapture();
  // The shares come first, in name order, and then the root's own entries. The music folder inside
  // the root gives no second line, and y.blk is listed here although the message pieces tested
  // further down leave it out.
  EXPECT_EQ(Names(text), (std::vector<std::string>{"E", "music", "a.txt", "sub", "y.blk", GBK("中文") + ".txt"}));
  const auto entries = Entries(text);
  EXPECT_EQ(entries[0].type, "128");
  EXPECT_EQ(entries[0].time.substr(0, 4), CurrentYear()) << "a share of a whole disk has no time of its own";
  EXPECT_EQ(entries[1].type, "128");
  EXPECT_EQ(entries[1].folder, "/");
  EXPECT_EQ(entries[1].time, "2020-01-02 03:04:05 ") << "the share shows its folder's time";
  EXPECT_EQ(Find(entries, "y.blk")->type, "0");
  EXPECT_EQ(Find(entries, "a.txt")->digest, "00000000000000000000000000000000") << "no digests without recursion";
  EXPECT_EQ(total, 123u) << "a plain listing leaves the total alone";
  // Seven entries of the root folder were counted, the left-out ones too.
  EXPECT_EQ(digest, MD5Digest().XorWords(7, 0, 0, 0));
}

TEST_F(ShareListingTest, RefusedAndMissingPathsGiveNoSuchDirAndFilesGiveFileOnly) {
  const std::string privateFolder = GBK("私有资源");
  WriteText(pub + "/a.txt", "hello");
  fs::create_directories(pub + "/a..b");
  shares.Start(pub);
  shares.AddSharePath("music", music);
  // "/a..b" names a folder that really exists, so it is the two dots that get it refused. A path
  // without a leading slash and one with an empty part are refused as well.
  for (const std::string path :
       {"/nosuch", "/nosuchshare/x", "/a..b", "/music/../a.txt", "/..", "music", "/music//x"}) {
    EXPECT_EQ(List(path), kNoSuchDir) << path;
  }
  // The last path shows that a name which merely begins with the private folder's name is refused
  // too.
  for (const std::string& path : {"/" + privateFolder, "/music/" + privateFolder, "/music/" + privateFolder + "x"}) {
    EXPECT_EQ(List(path), kNoSuchDir) << path;
  }

  const std::string text = List("/a.txt");
  // rfind with position 0 looks at the start of the text alone, so this is a prefix check.
  ASSERT_EQ(text.rfind("<RESULT>FILEONLY</RESULT>\n<RI>", 0), 0u) << text;
  const auto entries = Entries(text);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "a.txt");
  EXPECT_EQ(entries[0].sizeLow, "5");
  // A single file gets its real digest without recursion, unlike a file inside a plain folder
  // listing.
  EXPECT_EQ(entries[0].digest, FileQuickDigest(pub + "/a.txt"));
}

// A link that leads out of its share (or into a private folder) is left out: it would show its
// target's size and time. Links that stay inside are listed.
TEST_F(ShareListingTest, LinksLeadingOutOfTheShareAreLeftOut) {
  const std::string privateFolder = "\xe7\xa7\x81\xe6\x9c\x89\xe8\xb5\x84\xe6\xba\x90";  // 私有资源
  // The odd size makes a leak easy to spot: if the link to this file were listed, 12345 would turn
  // up in the text.
  WriteText(disk / "system.conf", std::string(12345, 'c'));
  WriteText(disk / "outside/o.txt", "o");
  WriteText(pub + "/a.txt", "hello");
  WriteText(pub + "/sub/b.txt", "bb");
  WriteText(pub + "/" + privateFolder + "/p.txt", "p");
  fs::create_symlink(disk / "system.conf", pub + "/passwd");
  fs::create_directory_symlink(disk / "outside", pub + "/out");
  fs::create_directory_symlink(pub + "/" + privateFolder, pub + "/mine");
  fs::create_symlink(pub + "/a.txt", pub + "/same.txt");
  fs::create_directory_symlink(pub + "/sub", pub + "/inner");
  fs::create_symlink(disk / "system.conf", music + "/conf");
  shares.Start(pub);
  shares.AddSharePath("music", music);

  std::string text = List("/");
  // The links same.txt and inner stay within the root and appear under their own names; passwd,
  // out and mine are gone.
  EXPECT_EQ(Names(text), (std::vector<std::string>{"music", "a.txt", "inner", "same.txt", "sub"}));
  EXPECT_EQ(text.find("12345"), std::string::npos) << "no size of a file outside";
  EXPECT_EQ(digest, MD5Digest().XorWords(5, 0, 0, 0)) << "the left-out links are not counted";
  EXPECT_EQ(Names(List("/music")), std::vector<std::string>{}) << "the share's link leads out too";
  EXPECT_EQ(List("/mine"), kNoSuchDir);
  // Naming a link directly must not get round the rule, so a path through it is answered as if
  // nothing were there.
  EXPECT_EQ(List("/out"), kNoSuchDir);

  testsupport::StartLogCapture();
  text = List("/", true);
  testsupport::TakeLogCapture();
  EXPECT_EQ(total, 5u + 2u + 5u + 2u) << "a.txt, sub/b.txt, same.txt and inner/b.txt; nothing from outside";
  EXPECT_EQ(text.find("o.txt"), std::string::npos);
  EXPECT_EQ(text.find("p.txt"), std::string::npos);
}

TEST_F(ShareListingTest, RecursiveListingTotalsFolderDigestsAndTheListingCache) {
  WriteText(music + "/f.bin", "0123456789");
  WriteText(music + "/sub/g.bin", std::string(20, 'g'));
  fs::create_directories(music + "/sub2");
  // The link points back to its own ancestor, so following it would walk the same folders without
  // end. It is still listed and counted as an entry, but adds no bytes and no digest.
  fs::create_directory_symlink(music, music + "/sub/loop");  // must not be walked again
  WriteText(pub + "/top.txt", "abc");
  shares.Start(pub);
  shares.AddSharePath("music", music);

  const std::string text = List("/music", true);
  // f.bin has 10 bytes and g.bin 20; the link to the parent must not add them again.
  EXPECT_EQ(total, 30u);
  const MD5Digest sub = PlusCount(DigestOfFile(music + "/sub/g.bin"), 2);  // g.bin and loop
  const MD5Digest sub2 = PlusCount(MD5Digest(), 0);
  // A folder's digest is the XOR of its entries' digests with the number of entries added to the
  // first word. The three here are f.bin, sub and sub2, and sub already carries its own count of
  // 2.
  EXPECT_EQ(digest, PlusCount(Xor(Xor(DigestOfFile(music + "/f.bin"), sub), sub2), 3));
  // A sub-folder's entries come before its own entry.
  EXPECT_EQ(Names(text), (std::vector<std::string>{"f.bin", "g.bin", "loop", "sub", "sub2"}));
  const auto entries = Entries(text);
  EXPECT_EQ(Find(entries, "sub")->sizeLow, "20");
  EXPECT_EQ(Find(entries, "sub")->digest, sub.ToHex());
  EXPECT_EQ(Find(entries, "f.bin")->digest, DigestOfFile(music + "/f.bin").ToHex());
  EXPECT_EQ(Find(entries, "g.bin")->folder, "/music/sub");

  // One file of 10 bytes: its digest plus one.
  List("/music/sub2");
  EXPECT_EQ(digest, MD5Digest()) << "an empty folder";
  // With the link gone the folder has one entry, so the count added to the digest below drops from
  // 2 to 1.
  fs::remove(music + "/sub/loop");
  List("/music/sub", true);
  EXPECT_EQ(total, 20u);
  EXPECT_EQ(digest, PlusCount(DigestOfFile(music + "/sub/g.bin"), 1));

  // The recursive root listing stores folder totals that plain listings then show.
  List("/", true);
  // The 3 bytes are top.txt; the 30 bytes of the music share are kept apart and show up in that
  // share's own entry.
  EXPECT_EQ(total, 3u) << "share totals are not part of the root's";
  auto root = Entries(List("/"));
  EXPECT_EQ(Find(root, "music")->sizeLow, "30");
  EXPECT_EQ(Find(Entries(List("/music")), "sub")->sizeLow, "20");
  shares.ClearListingCache();
  root = Entries(List("/"));
  // Plain listings do not add up sizes themselves, so once the stored totals are cleared the share
  // shows 0.
  EXPECT_EQ(Find(root, "music")->sizeLow, "0");
}

TEST_F(ShareListingTest, SlowListingIsCachedForThreeHours) {
  WriteText(music + "/one.txt", "1");
  shares.Start(pub);
  shares.AddSharePath("music", music);
  int walks = 0;
  int64_t stepMs = 3000;
  // The observer runs during the walk and moves the test clock on by stepMs, so the listing seems
  // to take 3 seconds without any waiting. It also counts walks, which tells a fresh listing from
  // a cached one.
  shares.SetWalkObserver([&](const std::string&) {
    ++walks;
    testClock.Step(stepMs);
  });
  const std::string first = List("/music");
  const MD5Digest firstDigest = digest;
  ASSERT_TRUE(fs::exists(music + "/.dircache")) << "a listing of over 2 s is kept";
  EXPECT_EQ(walks, 1);

  // The folder changes while the cache is still valid; getting the old text back shows that the
  // cache was used.
  WriteText(music + "/two.txt", "2");
  digest = MD5Digest().XorWords(9, 9, 9, 9);
  EXPECT_EQ(shares.ListDirectory("/music", false, total, digest), first);
  EXPECT_EQ(digest, firstDigest) << "the digest comes from the cache";
  EXPECT_EQ(walks, 1) << "served from the cache";

  // From here on a walk takes no time on the test clock, so it stays under the 2 second limit for
  // keeping a listing.
  stepMs = 0;
  // The lifetime is in seconds and Step takes milliseconds. A cache exactly that old already
  // counts as expired, and the folder is walked again.
  testClock.Step(DirCacheFile::kLifetimeSeconds * 1000);
  const std::string fresh = List("/music");
  EXPECT_EQ(walks, 2);
  EXPECT_EQ(Names(fresh), (std::vector<std::string>{"one.txt", "two.txt"}));
  EXPECT_EQ(Names(List("/music")), Names(fresh)) << "a fast listing writes no cache";
}

TEST_F(ShareListingTest, DamagedCacheIsIgnored) {
  WriteText(music + "/one.txt", "1");
  shares.Start(pub);
  shares.AddSharePath("music", music);
  DirCacheFile cache;
  cache.text = "<RI>stale</RI>\n";
  std::string bytes = cache.Encode();
  // The head is 8 bytes of total, 16 of digest and 4 of text length, so the length starts at byte
  // 24. The text is 15 bytes long, so a length of 100 asks for more than the file holds, and the
  // folder must be walked instead.
  bytes[24] = 100;  // a length beyond the file's end
  WriteText(music + "/.dircache", bytes);
  EXPECT_EQ(Names(List("/music")), (std::vector<std::string>{"one.txt"}));
}

TEST(DirCacheFile, RoundTripAndShortHeads) {
  DirCacheFile cache;
  cache.total = 5000000000ull;
  cache.digest = MD5Digest().XorWords(1, 2, 3, 0xFFFFFFFF);
  cache.text = "<RI>x</RI>\n";
  const std::string bytes = cache.Encode();
  ASSERT_EQ(bytes.size(), 28 + cache.text.size());
  // 5000000000 is 1 * 2^32 + 705032704, or the words 0x00000001 and 0x2A05F200. The high word
  // comes first, but each word is stored low byte first, which gives 01 00 00 00 and then 00 f2 05
  // 2a.
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x01\x00\x00\x00\x00\xf2\x05\x2a", 8)) << "high word first";
  DirCacheFile back;
  ASSERT_TRUE(back.Decode(bytes));
  EXPECT_EQ(back.total, cache.total);
  EXPECT_EQ(back.digest, cache.digest);
  EXPECT_EQ(back.text, cache.text);
  // One byte short of the 28-byte head; the next check has a full head but lacks the last byte of
  // text.
  EXPECT_FALSE(back.Decode(bytes.substr(0, 27)));
  EXPECT_FALSE(back.Decode(bytes.substr(0, bytes.size() - 1)));
  EXPECT_TRUE(back.Decode(bytes + "tail")) << "bytes beyond the length are not read";
  EXPECT_EQ(back.text, cache.text);
}

// A listing kept in ".dircache" is replaced whole: a writer killed at any moment leaves the old
// cache or the new one, never an empty or mixed one.
TEST(DirCacheFile, WriterKilledAtRandomMomentsLeavesACompleteFile) {
  testsupport::TempDir folder;
  // Digest and text both follow from n, which is stored as the total. The checker can therefore
  // rebuild the whole cache from the total it reads, and a mix of two writes will not match.
  const auto listing = [](uint64_t n) {
    DirCacheFile cache;
    cache.total = n;
    cache.digest = MD5Digest().XorWords(static_cast<uint32_t>(n), 1, 2, 3);
    cache.text = std::string(3000, 'r') + "<RI>" + std::to_string(n) + "</RI>\n";
    return cache;
  };
  // Puts a complete file in place before the first kill, so the checker finds one even if a writer
  // dies before finishing a single write.
  ASSERT_TRUE(listing(0).Write(folder.path()));
  const int rounds = testsupport::KillWriterAtRandom(
      [&](int round, const std::function<void()>& wrote) {
        // The loop has no end; the writer stops by being killed. Round 0 counts up from 100000 and
        // round 1 from 200000, so a total tells which round wrote it. A write is reported after it
        // has succeeded, not before.
        for (uint64_t n = (round + 1) * 100000ull;; ++n) {
          if (listing(n).Write(folder.path())) wrote();
        }
      },
      [&](int round) {
        std::string bytes;
        ASSERT_TRUE(platform::ReadWholeFile(DirCacheFile::PathFor(folder.path()), bytes)) << "round " << round;
        DirCacheFile read;
        ASSERT_TRUE(read.Decode(bytes)) << "round " << round;
        ASSERT_TRUE(listing(read.total).Encode() == bytes) << "round " << round;
        // A total of 100003 divided by 100000 gives 1, which is round 0 plus one. A smaller result
        // would mean the file still holds an earlier round's listing.
        EXPECT_EQ(read.total / 100000, static_cast<uint64_t>(round) + 1)
            << "round " << round << ": the write the writer reported is in the file";
      },
      60);
  EXPECT_EQ(rounds, 60);
}

// Tests the message form of a listing, built on the fixture that already has forbidden words in
// its filter.
class DirListMessageTest : public sharetest::ShareFilterFixture {
 protected:
  // Returns the pieces and keeps the text logged on the way in console, so a test can check both
  // after one call.
  std::vector<std::string> Pieces(const std::string& path) {
    std::vector<std::string> pieces;
    testsupport::StartLogCapture();
    shares.MakeDirListMessage(path, pieces, false);
    console = testsupport::TakeLogCapture();
    return pieces;
  }
  static size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  std::string console;
};

TEST_F(DirListMessageTest, HiddenAndForbiddenNamesAreLeftOut) {
  Touch(music + "/a.blk");
  Touch(music + "/badword.txt");
  Touch(music + "/ok.txt");
  shares.Start(pub);
  shares.AddSharePath("music", music);
  const auto pieces = Pieces("/music");
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(Names(pieces[0]), (std::vector<std::string>{"ok.txt"}));
  // The closing element with a one-digit number and its line feed is 27 characters long: 12 + 1 +
  // 13 + 1.
  EXPECT_EQ(pieces[0].substr(pieces[0].size() - 27), "<BadFileNum>1</BadFileNum>\n");
  EXPECT_EQ(pieces[0].find("\r\n"), std::string::npos) << "elements are made again with one line feed";
  EXPECT_EQ(console.rfind("Path msg is below \n", 0), 0u);

  // A refused path still gives one piece, with the result line passed on and a count of zero.
  EXPECT_EQ(Pieces("/nosuch"), (std::vector<std::string>{kNoSuchDir + "<BadFileNum>0</BadFileNum>\n"}));
}

TEST_F(DirListMessageTest, PiecesCloseOnceTheyReach6000Bytes) {
  shares.Start(pub);
  shares.AddSharePath("music", music);
  // Size the names so that each element, made again, is exactly 250 bytes.
  const std::string probeName = "probe.txt";
  Touch(music + "/" + probeName);
  const std::string probe = Pieces("/music")[0];
  // The 6 takes in the closing tag and its line feed, so the length covers the whole element from
  // the start of the piece.
  const size_t probeLength = probe.find("</RI>\n") + 6;
  fs::remove(music + "/" + probeName);
  // Apart from the name, the new elements are as long as the probe's, so the name alone makes up
  // the difference. If the probe took 200 bytes, its 9-character name would have to grow to 59.
  const size_t nameLength = probeName.size() + 250 - probeLength;
  for (int i = 0; i < 100; ++i) {
    // The numbers 1000 to 1099 all have four digits, which keeps the names different but equally
    // long.
    std::string name = std::to_string(1000 + i);
    name += std::string(nameLength - 4 - name.size(), 'n') + ".txt";
    Touch(music + "/" + name);
  }
  const auto pieces = Pieces("/music");
  // 24 elements of 250 bytes make exactly 6000, which closes a piece. 100 files fill four such
  // pieces and leave 4 elements for a fifth, and that last piece alone carries the count of bad
  // files.
  ASSERT_EQ(pieces.size(), 5u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(Count(pieces[i], "<RI>"), 24u) << i;
    EXPECT_EQ(pieces[i].size(), 6000u) << i;
    EXPECT_EQ(Count(pieces[i], "BadFileNum"), 0u) << i;
  }
  EXPECT_EQ(Count(pieces[4], "<RI>"), 4u);
  EXPECT_EQ(pieces[4].size(), 1000u + 27);
}

TEST_F(ShareListingTest, PunishedNodeShowsOneNotice) {
  Touch(pub + "/a.txt");
  shares.Start(pub);
  // The marker file is created after Start, so its effect on the next listing shows that it is
  // looked for while the manager runs.
  Touch(PunishMarkerPath());
  const std::string notice = List("/");
  const auto entries = Entries(notice);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, GBK("该站点含有违规文件，暂时不能浏览!"));
  EXPECT_EQ(entries[0].folder, "/");
  EXPECT_EQ(entries[0].type, "0");
  EXPECT_EQ(entries[0].sizeLow, "0");
  EXPECT_EQ(entries[0].time.substr(0, 4), CurrentYear());
  // The path check comes before the notice, so a bad path does not get the friendlier answer.
  EXPECT_EQ(List("/a..b"), kNoSuchDir) << "refused paths stay refused";

  fs::remove(PunishMarkerPath());
  EXPECT_EQ(Names(List("/")), (std::vector<std::string>{"a.txt"}));
  // The flag on the identity has the same effect without a marker file. No share called music was
  // added in this test, yet "/music" shows the notice, so it replaces the listing before the path
  // is looked up.
  identity.SetPunished(true);  // a Punish notice
  EXPECT_EQ(Names(List("/music")), (std::vector<std::string>{entries[0].name}));
  identity.SetPunished(false);
  EXPECT_EQ(Names(List("/")), (std::vector<std::string>{"a.txt"}));
}

}  // namespace
