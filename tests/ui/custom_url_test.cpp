// The "vorn://" link table: peer links (a peer's file among them), files by MD5 (with the name's "%20", percent-decoded
// UTF-8 and a trailing "/"), the save dialog for a link without a name, FTP and HTTP addresses
// with their marker, and what asks for nothing; the percent decoding itself.

#include <string>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "ui/core/custom_url.h"

namespace {

const std::string kMd5 = "0123456789abcdef0123456789ABCDEF";

CustomUrlAction Action(CustomUrlKind kind, std::string address, std::string md5, std::string name) {
  return CustomUrlAction{kind, std::move(address), std::move(md5), std::move(name)};
}

TEST(CustomUrlTest, EachLinkFormAsksForItsAction) {
  using K = CustomUrlKind;
  struct Case {
    std::string link;
    CustomUrlAction action;
  };
  const Case cases[] = {
      // Peers, with or without a path, in any case; the right view gets the link as written.
      {"vorn://010002", Action(K::PeerAddress, "vorn://010002", "", "")},
      {"VORN://010002/films/", Action(K::PeerAddress, "VORN://010002/films/", "", "")},
      {"vorn://010002/films", Action(K::PeerAddress, "vorn://010002/films", "", "")},
      // A peer's file (a last part with an extension) is downloaded.
      {"vorn://010002/sample-10MB.bin",
       Action(K::PeerFileDownload, "vorn://010002/sample-10MB.bin", "", "sample-10MB.bin")},
      {"Vorn://10002/films/" + GBK("电影") + ".avi",
       Action(K::PeerFileDownload, "Vorn://10002/films/" + GBK("电影") + ".avi", "", GBK("电影") + ".avi")},
      {"vorn://x10002/a.bin", Action(K::PeerAddress, "vorn://x10002/a.bin", "", "")},
      // Files by MD5.
      {"vorn://md5_" + kMd5 + "_my%20song.mp3", Action(K::Md5Download, "", kMd5, "my song.mp3")},
      {"vorn://md5_" + kMd5 + "_my%20song.mp3/", Action(K::Md5Download, "", kMd5, "my song.mp3")},
      {"vorn://rankmd5_" + kMd5 + "_a_b.avi", Action(K::Md5Download, "", kMd5, "a_b.avi")},
      {"Vorn://MD5_" + kMd5 + "_x.bin", Action(K::Md5Download, "", kMd5, "x.bin")},
      {"vorn://md5_" + kMd5 + "_%E4%B8%AD%E6%96%87.txt", Action(K::Md5Download, "", kMd5, GBK("中文.txt"))},
      {"vorn://md5_" + kMd5 + "_", Action(K::Md5SaveDialog, "", kMd5, "")},
      {"vorn://md5_" + kMd5 + "_/", Action(K::Md5SaveDialog, "", kMd5, "")},
      {"vorn://md5_" + kMd5, {}},                   // no "_" after the MD5
      {"vorn://md5__name.bin", {}},                 // no MD5
      {"vorn://md5_" + kMd5 + "_%FF%FE", {}},       // not UTF-8
      {"vorn://md5_" + kMd5 + "_..%2F..%2Fx", {}},  // not a plain file name
      {"vorn://md5_" + kMd5 + "_..", {}},
      // A double-byte character whose second byte is 0x5C is no "\".
      {"vorn://md5_" + kMd5 + "_%E4%B9%97.txt", Action(K::Md5Download, "", kMd5, GBK("乗.txt"))},
      // FTP and HTTP addresses: the marker and 4 characters go, the name is the last part.
      {"vorn://ftp_files.example.org/pub/a.zip_ovcode1234",
       Action(K::FtpDownload, "ftp://files.example.org/pub/a.zip", "", "a.zip")},
      {"vorn://http_www.example.org/b/c.rar_ovcodeWXYZ",
       Action(K::HttpDownload, "http://www.example.org/b/c.rar", "", "c.rar")},
      {"VORN://HTTP_www.example.org/c.rar_ovcode0000",
       Action(K::HttpDownload, "http://www.example.org/c.rar", "", "c.rar")},
      {"vorn://ftp_files.example.org/pub/a.zip", {}},   // no marker
      {"vorn://http_www.example.org/_ovcode1234", {}},  // no file name
      {"vorn://http_www.example.org/my%20song.mp3_ovcode1234",
       Action(K::HttpDownload, "http://www.example.org/my%20song.mp3", "", "my%20song.mp3")},
      {"see vorn://http_www.example.org/c.rar_ovcode0000", {}},  // not the link itself
      // Nothing.
      {"", {}},
      {"http://www.example.org/", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseCustomUrl(c.link), c.action) << c.link;
}

// A link's file name that would leave the save folder, or be cut short at the file system, is
// refused before any page or download sees it.
TEST(CustomUrlTest, FileNamesThatLeaveTheFolderAskForNothing) {
  const std::string names[] = {
      "..",          ".",         "..\\0",     "..\\..\\.bashrc", "a\\b.txt", "%2e%2e", "..%00", "..%5C..%5C.bashrc",
      "..%2F..%2Fx", "a%00b.txt", "a%0Ab.txt", "a%7Fb.txt",
  };
  for (const std::string& name : names) {
    EXPECT_EQ(ParseCustomUrl("vorn://md5_" + kMd5 + "_" + name), CustomUrlAction{}) << name;
    EXPECT_EQ(ParseCustomUrl("vorn://rankmd5_" + kMd5 + "_" + name + "/"), CustomUrlAction{}) << name;
    EXPECT_EQ(ParseCustomUrl("vorn://ftp_files.example.org/pub/" + name + "_ovcode1234"), CustomUrlAction{}) << name;
    EXPECT_EQ(ParseCustomUrl("vorn://http_www.example.org/b/" + name + "_ovcodeWXYZ"), CustomUrlAction{}) << name;
  }
  // The zero byte itself, as a link handed over with its length can carry it.
  const std::string zero("..\0", 3);
  EXPECT_EQ(ParseCustomUrl("vorn://md5_" + kMd5 + "_" + zero), CustomUrlAction{});
  EXPECT_EQ(ParseCustomUrl("vorn://http_www.example.org/" + zero + "_ovcode1234"), CustomUrlAction{});

  EXPECT_TRUE(IsPlainFileName("a.b"));
  EXPECT_TRUE(IsPlainFileName("..."));
  EXPECT_TRUE(IsPlainFileName(GBK("乗.txt")));
  EXPECT_FALSE(IsPlainFileName(GBK("乗") + "\\x"));
}

TEST(CustomUrlTest, UrlDecodeTurnsPercentPairsIntoBytes) {
  struct Case {
    std::string text;
    std::string decoded;
  };
  const Case cases[] = {
      {"a%20b", "a b"},
      {"%41%4a%4A", "AJJ"},
      {"%e4%b8%ad", "\xE4\xB8\xAD"},
      {"100%", "100%"},  // fewer than two characters after "%"
      {"%4", "%4"},
      {"%zz", "\xEF"},  // 16 x -1 + -1, modulo 256
      {"plain+text", "plain+text"},
  };
  for (const Case& c : cases) EXPECT_EQ(UrlDecode(c.text), c.decoded) << c.text;
  EXPECT_EQ(HexDigitValue('0'), 0);
  EXPECT_EQ(HexDigitValue('9'), 9);
  EXPECT_EQ(HexDigitValue('a'), 10);
  EXPECT_EQ(HexDigitValue('F'), 15);
  EXPECT_EQ(HexDigitValue('g'), -1);
}

}  // namespace
