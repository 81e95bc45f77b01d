#include "ui/core/address_rules.h"

#include <string>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "ui/core/gbk_scan.h"

namespace {

using Kind = AddressAction::Kind;

TEST(AddressRulesTest, OpenAddress) {
  const struct {
    std::string input;
    Kind kind;
    std::string address;  // the page's address, or the box's text for a refusal
  } cases[] = {
      {"12345", AddressAction::kPeerFolder, "12345"},
      {"vorn://12345/music", AddressAction::kPeerFolder, "vorn://12345/music"},
      {"VORN:\\\\12345\\music", AddressAction::kPeerFolder, "vorn://12345/music"},
      {"Vorn://12345", AddressAction::kPeerFolder, "vorn://12345"},
      {"12345\\music", AddressAction::kPeerFolder, "12345/music"},
      {"vorn://123456789", AddressAction::kRefuse, GBK("不合法的Vorn ID")},
      {"vorn://abc", AddressAction::kRefuse, GBK("不合法的Vorn ID")},
      {"123456789", AddressAction::kRefuse, GBK("不合法的URL或者本地路径")},
      {"abc", AddressAction::kRefuse, GBK("不合法的URL或者本地路径")},
      {"www.example.com", AddressAction::kWebPage, "www.example.com"},
      {"http://www.example.com/a", AddressAction::kWebPage, "http://www.example.com/a"},
      {"/home/user/page.html", AddressAction::kWebPage, "/home/user/page.html"},
      {"ftp://ftp.example.com/pub/", AddressAction::kShellOpen, "ftp://ftp.example.com/pub/"},
      {"FTP://ftp.example.com/", AddressAction::kShellOpen, "FTP://ftp.example.com/"},
      // "ftp://" inside another address is no FTP address: it goes to the browser.
      {"http://www.example.com/?u=ftp://x/", AddressAction::kWebPage, "http://www.example.com/?u=ftp://x/"},
      {"sh -c ftp://x", AddressAction::kWebPage, "sh -c ftp://x"},
  };
  for (const auto& c : cases) {
    const AddressAction action = DecideOpenAddress(c.input);
    EXPECT_EQ(action.kind, c.kind) << c.input;
    if (c.kind == AddressAction::kRefuse) {
      EXPECT_EQ(action.caption, GBK("操作失败")) << c.input;
      EXPECT_EQ(action.text, c.address) << c.input;
    } else {
      EXPECT_EQ(action.address, c.address) << c.input;
    }
  }
}

TEST(AddressRulesTest, PeerFoldersKeepDoubleByteNamesWhole) {
  // "癨" ends in 0x5C: it is no backslash and stays as it is.
  const std::string folder = GBK("癨");
  ASSERT_EQ(folder[1], '\\');
  const AddressAction action = DecideOpenAddress("vorn:\\\\12345\\" + folder);
  EXPECT_EQ(action.kind, AddressAction::kPeerFolder);
  EXPECT_EQ(action.address, "vorn://12345/" + folder);
}

TEST(AddressRulesTest, GoToAddress) {
  const struct {
    std::string input;
    Kind kind;
    std::string fileName;
  } cases[] = {
      {"ftp://ftp.example.com/pub/", AddressAction::kShellOpen, ""},
      {"ftp://ftp.example.com/pub/a.zip", AddressAction::kFtpDownload, "a.zip"},
      {"ftp://user:pw@ftp.example.com:2121/a.rar", AddressAction::kFtpDownload, "a.rar"},
      {"http://www.example.com/a.zip", AddressAction::kHttpDownload, "a.zip"},
      {"http://www.example.com/index.html", AddressAction::kOpenAddress, ""},
      {"http://www.example.com/name", AddressAction::kOpenAddress, ""},
      {"http://www.example.com/", AddressAction::kOpenAddress, ""},
      {"12345", AddressAction::kOpenAddress, ""},
      // Not at the start: no download dialog and no desktop opener.
      {"see ftp://ftp.example.com/a.zip", AddressAction::kOpenAddress, ""},
      {"http://www.example.com/?u=ftp://x/", AddressAction::kOpenAddress, ""},
      // A peer's file is downloaded; a peer's folder opens as a page.
      {"vorn://010002/sample-10MB.bin", AddressAction::kPeerFileDownload, "sample-10MB.bin"},
      {"VORN://10002/music/song.mp3", AddressAction::kPeerFileDownload, "song.mp3"},
      {"vorn://010002/music/", AddressAction::kOpenAddress, ""},
      {"vorn://010002/music", AddressAction::kOpenAddress, ""},
      {"vorn://010002", AddressAction::kOpenAddress, ""},
      {"vorn://md5_0123456789abcdef0123456789abcdef_a.bin", AddressAction::kOpenAddress, ""},
  };
  for (const auto& c : cases) {
    const AddressAction action = DecideGoToAddress(c.input);
    EXPECT_EQ(action.kind, c.kind) << c.input;
    EXPECT_EQ(action.fileName, c.fileName) << c.input;
    if (c.kind != AddressAction::kRefuse) {
      EXPECT_EQ(action.address, c.input);
    }
  }
  const AddressAction empty = DecideGoToAddress("");
  EXPECT_EQ(empty.kind, AddressAction::kRefuse);
  EXPECT_EQ(empty.caption, GBK("提示"));
  EXPECT_EQ(empty.text, GBK("URL过短"));
}

TEST(AddressRulesTest, OnlyWellFormedFtpAddressesAreFtp) {
  const struct {
    std::string text;
    bool ftp;
  } cases[] = {
      {"ftp://host", true},
      {"FTP://host.example.com/pub/", true},
      {"ftp://user:secret@host-1.example.com:21/a b.zip", true},
      {"ftp://host:65535/", true},
      {"ftp://", false},
      {"ftp:///pub", false},
      {"ftp://host:65536/", false},
      {"ftp://host:/", false},
      {"ftp://ho st/", false},
      {"ftp://host;rm/", false},
      {"ftp://host/a\nb", false},
      {"xftp://host/", false},
      {" ftp://host/", false},
      {"http://host/ftp://x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsFtpAddress(c.text), c.ftp) << c.text;
}

TEST(AddressRulesTest, SearchKeywords) {
  const SensitiveWordList words{{"warez"}};
  const struct {
    std::string keyword;
    bool search;
    std::string text;
  } cases[] = {
      {"movies", true, ""},
      {GBK("电"), true, ""},  // one double-byte character is two bytes
      {"a", false, GBK("您输入的查询词过短,请重新输入")},
      {"", false, GBK("您输入的查询词过短,请重新输入")},
      // A sensitive keyword is refused with its own box and never searched.
      {"free WaReZ", false, GBK("您输入的查询词比较敏感!")},
  };
  for (const auto& c : cases) {
    const KeywordCheck check = CheckSearchKeyword(words, c.keyword);
    EXPECT_EQ(check.search, c.search) << c.keyword;
    EXPECT_EQ(check.text, c.text) << c.keyword;
    if (!c.search) {
      EXPECT_EQ(check.caption, GBK("提示"));
    }
  }
}

TEST(GbkScanTest, StepsOverDoubleByteCharacters) {
  const std::string mixed = "AB" + GBK("癨") + "C\\D";  // the trail byte of 癨 is 0x5C
  EXPECT_EQ(LowerGbk(mixed), "ab" + GBK("癨") + "c\\d");
  EXPECT_EQ(FindGbkChar(mixed, "\\"), 5u);
  EXPECT_EQ(FindGbkChar(mixed, "\\", 6), std::string::npos);
  // A trail byte that is an ASCII letter is left as it is.
  const std::string letterTrail =
      "\x81"
      "A";
  EXPECT_EQ(LowerGbk(letterTrail), letterTrail);
  EXPECT_TRUE(StartsWithNoCase("VoRn://1", "vorn://"));
  EXPECT_FALSE(StartsWithNoCase("vorn:/", "vorn://"));
}

}  // namespace
