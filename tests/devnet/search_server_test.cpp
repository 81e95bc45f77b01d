// The stand-in search server: keyword, type and MD5 searches over the listings the directory
// server keeps, with the seed server's HTTP and FTP addresses of a file, and the search library
// asking it through the web server at the address the server directory names.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "devnet/devnet.h"
#include "devnet/devnet_log.h"
#include "search/file_searcher.h"
#include "service/transfer/directory_upload.h"
#include "tests/support/card_text.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

using namespace svcxml;

namespace {

constexpr uint32_t kAlice = 10001;
constexpr uint32_t kBob = 10002;
// kA is shared on purpose by Alice's song, Bob's song and the seed, so one MD5 leads to four
// sources. kD belongs to one file only.
const std::string kA = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
const std::string kB = "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb";
const std::string kC = "cccccccccccccccccccccccccccccccc";
const std::string kD = "dddddddddddddddddddddddddddddddd";

// Ends a text with the NUL byte that the command and the card carry when Store hands them to the
// directory server.
std::string Text(const std::string& text) { return text + std::string(1, '\0'); }

// One RI element as a service lists a file (type 128: a folder).
std::string Entry(uint32_t owner, const std::string& name, const std::string& folder, uint64_t size,
                  const std::string& md5, int type = 1) {
  // The size goes out as two 32-bit halves, SL low and SH high. For big.iso, 5000000000 is 1 *
  // 4294967296 + 705032704, so SH is 1 and SL is 705032704; without SH the search could not give
  // the full size back.
  std::string children = XmlMakeElement("RU", std::to_string(owner)) + XmlMakeElement("RN", name) +
                         XmlMakeElement("RP", folder) + XmlMakeElement("RE", "") +
                         XmlMakeElement("RT", std::to_string(type)) +
                         XmlMakeElement("SL", std::to_string(static_cast<uint32_t>(size))) +
                         XmlMakeElement("SH", std::to_string(static_cast<uint32_t>(size >> 32)));
  // An entry of size 0, a folder or an empty file, carries no MD5 element at all, whatever md5 the
  // caller passed.
  if (size != 0) children += XmlMakeElement("M", md5);
  return XmlMakeElement("RI", children + XmlMakeElement("T", "2009-03-26 10:00:00 ") + XmlMakeElement("D", "")) +
         "\r\n";
}

// GoogleTest builds a new fixture for each test, so a listing replaced in one test does not reach
// the others.
class SearchServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDevnetLogSink([](const std::string&) {});
    for (const DevnetAccount& account : AccountBook::Defaults()) net_.Accounts().Add(account);
    ASSERT_TRUE(net_.Start({}));
    // Besides two ordinary files, Alice lists a folder, an empty file and a name with a two-byte
    // GBK character; these are the entries the searches must leave out or match with care.
    Store(kAlice, Entry(kAlice, "Song.MP3", "/music", 100, kA) + Entry(kAlice, "other.txt", "/", 5, kB) +
                      Entry(kAlice, "films", "/", 0, "", 128) + Entry(kAlice, "empty.bin", "/", 0, "") +
                      Entry(kAlice, GBK("乤x.bin"), "/", 7, kC));
    Store(kBob, Entry(kBob, "song.mp3", "/films", 100, kA) + Entry(kBob, "big.iso", "/", 5000000000ull, kD));
    // The seed server knows the song on a web and an FTP server (and a peer, which is no extra source).
    net_.Seeds().AddAdministrator(kAlice);
    std::string summary;
    // The seed is published under kA, the MD5 of both users' songs, which ties its addresses to
    // them. Its URLS field joins three addresses with "&&".
    net_.Seeds().Answer(XmlMakeElement("Cmd", "NewSeed") + XmlMakeElement("Card", testsupport::CardOf(kAlice)) +
                            XmlMakeElement("PublishUID", std::to_string(kAlice)) +
                            XmlMakeElement("FileName", "song.mp3") + XmlMakeElement("MD5", kA) +
                            XmlMakeElement("URLS",
                                           "http://mirror.example/pub/song.mp3&&ftp://ftp.example/song.mp3&&"
                                           "vorn://010009/song.mp3"),
                        summary);
    ASSERT_EQ(net_.Seeds().Seeds().size(), 1u) << summary;
  }
  void TearDown() override {
    // The network stops while the silent sink is still set, so whatever it logs on its way down
    // stays out of the test output.
    net_.Stop();
    SetDevnetLogSink(nullptr);
  }

  // Returns void because ASSERT_TRUE needs that. The digest is a fixed value, not one computed
  // from the entries.
  void Store(uint32_t uid, const std::string& entries) {
    MD5Digest digest;
    digest.FromHexText(kB);
    const std::string site = MakeSiteText(1, 0, digest, entries);
    const DirectoryExchange stored =
        net_.Directory().Take({Text(XmlMakeElement("Command", "InsertResource")), Text(testsupport::CardOf(uid)),
                               *DirectoryUpload::CompressListing(site)});
    ASSERT_TRUE(stored.accepted) << stored.summary;
  }

  // "name size path" of each result of the answer to fields.
  std::vector<std::string> Rows(const std::string& fields) {
    const SearchServer::Answer answer = net_.Search().Search(fields);
    EXPECT_TRUE(answer.ok) << fields << ": " << answer.body;
    std::vector<std::string> rows;
    int32_t count = 0;
    EXPECT_TRUE(ReadResultHead(answer.body, count)) << fields;
    // Results are numbered from 1. The rows keep the answer's order, so comparing them checks the
    // order too. A negative status in the head would give no rows, just like an empty result.
    for (int32_t i = 1; i <= count; ++i) {
      const std::string row = XmlGetValue(answer.body, "Result" + std::to_string(i));
      rows.push_back(XmlGetValue(row, "Name") + " " + XmlGetValue(row, "Size") + " " + XmlGetValue(row, "Path"));
    }
    return rows;
  }

  Devnet net_;
};

TEST_F(SearchServerTest, KeywordTypeAndMd5Searches) {
  const std::string aliceSong = "Song.MP3 100 vorn://010001/music/";
  const std::string bobSong = "song.mp3 100 vorn://010002/films/";
  const std::string web = "song.mp3 100 http://mirror.example/pub/";
  const std::string ftp = "song.mp3 100 ftp://ftp.example/";
  struct Case {
    std::string fields;
    std::vector<std::string> rows;
  };
  // Expected order: the first listed song, the seed's addresses once, then the other user's copy.
  // Seed rows count towards max, so max=2 leaves Alice's song and the web address. Every word must
  // be in the file name: "song+films" finds nothing although Bob's song lies in /films. Letter
  // case does not matter for keywords or MD5s.
  const std::vector<Case> cases = {
      {"key=song", {aliceSong, web, ftp, bobSong}},
      {"key=SONG+mp3&max=2", {aliceSong, web}},
      {"key=song+films", {}},
      {"key=song&type=mp3%7C", {aliceSong, web, ftp, bobSong}},
      {"key=song&type=txt%7Cmp3%7C", {aliceSong, web, ftp, bobSong}},
      {"key=t&type=txt%7C", {"other.txt 5 vorn://010001/"}},
      {"key=song&type=" + PercentEncode(GBK("全部") + "|"), {aliceSong, web, ftp, bobSong}},
      {"key=x", {"other.txt 5 vorn://010001/", GBK("乤x.bin") + " 7 vorn://010001/"}},
      {"key=a", {}},  // only the second byte of a Chinese character
      {"key=films", {}},
      {"key=empty", {}},
      {"key=", {}},
      {"key=iso", {"big.iso 5000000000 vorn://010002/"}},
      {"md5=" + kA, {aliceSong, web, ftp, bobSong}},
      {"md5=AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA&max=1", {aliceSong}},
      {"md5=" + kD, {"big.iso 5000000000 vorn://010002/"}},
      {"md5=eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Rows(c.fields), c.rows) << c.fields;

  // A malformed MD5 is still answered, with -2 in place of the count. Fields with neither key nor
  // md5, or with a broken percent escape, are refused outright.
  const SearchServer::Answer bad = net_.Search().Search("md5=123");
  EXPECT_TRUE(bad.ok);
  int32_t status = 0;
  EXPECT_TRUE(ReadResultHead(bad.body, status));
  EXPECT_EQ(status, -2);
  EXPECT_FALSE(net_.Search().Search("type=mp3%7C").ok);
  EXPECT_FALSE(net_.Search().Search("key=%zz").ok);
}

TEST_F(SearchServerTest, ANewListingReplacesTheUsersFiles) {
  // Seven entries were stored, but the folder and the empty file are not counted.
  EXPECT_EQ(net_.Search().CurrentIndex()->Files(), 5u);
  Store(kBob, Entry(kBob, "tune.ogg", "/", 9, kB));
  // Bob's old song is gone, while the seed's addresses stay beside Alice's copy.
  EXPECT_EQ(Rows("key=song"),
            (std::vector<std::string>{"Song.MP3 100 vorn://010001/music/", "song.mp3 100 http://mirror.example/pub/",
                                      "song.mp3 100 ftp://ftp.example/"}));
  EXPECT_EQ(Rows("key=tune"), std::vector<std::string>{"tune.ogg 9 vorn://010002/"});
}

// The search library asks at the address the network's server directory names.
TEST_F(SearchServerTest, TheSearchLibraryFindsFilesThroughTheWebServer) {
  EXPECT_EQ(XmlGetValue(net_.ServerFileText(), "SearchUrl1"), net_.SearchUrl());
  // The desktop program's MD5 search list names it too.
  EXPECT_EQ(XmlGetValue(net_.ServerFileText(), "MD5SearchURL1"), net_.SearchUrl());
  EXPECT_EQ(net_.SearchUrl(), "http://127.0.0.1:" + std::to_string(net_.Ports().web) + "/cgi-bin/ftp_search.exe?");
  // Declared before the searcher, so the folder outlives it and the result file can still be read
  // below.
  testsupport::TempDir work;
  FileSearcher searcher;
  searcher.SetWorkDir(work.path());
  searcher.SetSearchUrl(net_.SearchUrl());
  searcher.SetMd5SearchUrl(net_.SearchUrl());
  SearchQuery query;
  query.keyword = "iso";
  const SearchAnswer answer = searcher.Query(query);
  // The status is the number of results here: 1 for the single iso, 4 for the sources of kA, and 0
  // when nothing matches.
  ASSERT_EQ(answer.status, 1);
  EXPECT_NE(testsupport::ReadBytes(answer.resultFile).find("<Path>vorn://010002/</Path>"), std::string::npos);

  SearchQuery byMd5;
  byMd5.md5Search = true;
  byMd5.md5 = kA;
  EXPECT_EQ(searcher.Query(byMd5).status, 4);
  query.keyword = "nothing-like-this";
  EXPECT_EQ(searcher.Query(query).status, 0);
}

}  // namespace
