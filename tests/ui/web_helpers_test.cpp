/*
 * Covers the desktop's helpers for web content: text ads and blocked addresses from the remote
 * settings, checks on links and file names, URL encoding, and starting a browser. Remote settings
 * are fed in as file text whose values are encoded with the default codec. OpenLinkAddress hands a
 * launcher an argument vector only for addresses that IsWebAddress or IsContactAddress accepts.
 * Recording lambdas take the launcher's place, except where the last test runs a script named
 * xdg-open from its own PATH.
 */
#include "ui/core/web_helpers.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <list>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "common/text_codec.h"
#include "tests/support/default_keys.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"
#include "ui/core/remote_ui_settings.h"

namespace {

TEST(WebHelpersTest, ParseTextAds) {
  RemoteUISettings settings;
  std::list<std::string> ads;
  ParseTextAds(settings, ads);
  EXPECT_TRUE(ads.empty());

  const std::string first = "$" + GBK("欢迎") + "$#http://a.test/#";
  const std::string third = "$c$#http://c.test/#";
  // There is no textad1: with a total of 3 the gap is skipped and textad2 is still read, so the
  // total bounds the loop, not the first missing entry.
  settings.ApplyFileText("<LOCALTEXTAD><total>3</total>\n<textad0>" + testsupport::DefaultCodec().Encode(first) +
                         "</textad0>\n<textad2>" + testsupport::DefaultCodec().Encode(third) +
                         "</textad2>\n</LOCALTEXTAD>\n");
  ParseTextAds(settings, ads);
  EXPECT_EQ(ads, (std::list<std::string>{first, third}));

  settings.ApplyFileText("<LOCALTEXTAD><total>10</total>\n<textad0>" + testsupport::DefaultCodec().Encode(first) +
                         "</textad0>\n</LOCALTEXTAD>\n");
  ads.clear();
  ParseTextAds(settings, ads);
  EXPECT_TRUE(ads.empty());
}

TEST(WebHelpersTest, ParseTextAd) {
  struct Case {
    std::string ad;
    bool ok;
    std::string title, address;
  };
  // The title runs from the first "$" to the last and the address from the first "#" to the last,
  // so x$a$b$y#u#v# gives a$b and u#v. If either sign is missing the call fails and leaves both
  // outputs as they were, which the "keep" values show.
  const std::vector<Case> cases = {
      {"$news$#http://a.test/#", true, "news", "http://a.test/"},
      {"x$a$b$y#u#v#", true, "a$b", "u#v"},
      {"$once#twice#", true, "", "twice"},  // a lone "$" gives an empty title
      {"no signs", false, "keep", "keep"},
      {"$only dollars$", false, "keep", "keep"},
      {"#only#hashes", false, "keep", "keep"},
  };
  for (const Case& c : cases) {
    std::string title = "keep";
    std::string address = "keep";
    EXPECT_EQ(ParseTextAd(c.ad, title, address), c.ok) << c.ad;
    EXPECT_EQ(title, c.title) << c.ad;
    EXPECT_EQ(address, c.address) << c.ad;
  }
}

// Links and pop-ups hand only well-formed web addresses (and, where a contact is shown, a mail
// address) to the desktop's opener; anything else starts nothing.
TEST(WebHelpersTest, OnlyWellFormedWebAddressesAreOpened) {
  struct Case {
    std::string address;
    bool web;
    bool contact;
  };
  // Among the refused forms are ports that are empty or outside 1 to 65535, a raw non-ASCII byte
  // where the percent form passes, a user name before the host, and a host label that is empty or
  // starts with a hyphen. An argument such as "--help" could be taken by the opener as an option.
  const std::vector<Case> cases = {
      {"http://vorn.test/", true, false},
      {"HTTPS://www.vorn.test:8080/a/b?c=d&e=f#top", true, false},
      {"http://127.0.0.1", true, false},
      {"http://a-b.test/%E4%B8%AD", true, false},
      {"http://vorn.test/a b", false, false},
      {"http://vorn.test/\\x", false, false},
      {"http://vorn.test/\"q\"", false, false},
      {"http://vorn.test/\xD6\xD0", false, false},
      {"http://vorn.test/\n", false, false},
      {"http://", false, false},
      {"http://-bad.test/", false, false},
      {"http://a..test/", false, false},
      {"http://vorn.test:0/", false, false},
      {"http://vorn.test:65536/", false, false},
      {"http://vorn.test:/", false, false},
      {"http://user@vorn.test/", false, false},
      {"ftp://vorn.test/", false, false},
      {"file:///etc/passwd", false, false},
      {"javascript:alert(1)", false, false},
      {"--help", false, false},
      {"vorn.test", false, false},
      {"", false, false},
      {"mailto:support@vorn.test", false, true},
      {"MAILTO:support@vorn.test", false, true},
      {"mailto:support@vorn.test?subject=x", false, false},
      {"mailto:-x", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsWebAddress(c.address), c.web) << c.address;
    EXPECT_EQ(IsContactAddress(c.address), c.contact) << c.address;
    // A mail address goes through for WebOrContact only, so a contact row expects one refusal and
    // one launch; a web address launches for both.
    for (LinkTarget target : {LinkTarget::Web, LinkTarget::WebOrContact}) {
      std::vector<std::vector<std::string>> started;
      const bool opened = OpenLinkAddress(c.address, target, [&](const std::vector<std::string>& argv) {
        started.push_back(argv);
        return true;
      });
      const bool wanted = c.web || (c.contact && target == LinkTarget::WebOrContact);
      EXPECT_EQ(opened, wanted) << c.address;
      ASSERT_EQ(started.size(), wanted ? 1u : 0u) << c.address;
      if (wanted) {
        EXPECT_EQ(started[0].back(), c.address);
      }
    }
  }
}

TEST(WebHelpersTest, IsDownloadableFileName) {
  struct Case {
    std::string name;
    bool downloadable;
  };
  // The extension decides, and its case matters: readme.txt is refused, README.TXT is accepted. A
  // name with no dot, or with nothing after it, is refused too.
  const std::vector<Case> cases = {
      {"page.html", false},   {"www.example.com", false}, {"song.mp3", true},         {"setup.exe", true},
      {"readme.txt", false},  {"README.TXT", true},       {"archive.torrent", false}, {"page.html5", false},
      {"noextension", false}, {"main.cpp", true},         {"page.asa", false},        {"a.", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsDownloadableFileName(c.name), c.downloadable) << c.name;
}

TEST(WebHelpersTest, IsBlockedUrl) {
  RemoteUISettings settings;
  EXPECT_FALSE(IsBlockedUrl(settings, "http://anything.test/"));  // the default holds no entries
  settings.ApplyFileText("<BlockHost><url0>" + testsupport::DefaultCodec().Encode("bad.test") + "</url0>\n<url1>" +
                         testsupport::DefaultCodec().Encode("10.9.") + "</url1>\n<url3>" +
                         testsupport::DefaultCodec().Encode("never.test") + "</url3>\n</BlockHost>\n");
  EXPECT_TRUE(IsBlockedUrl(settings, "http://www.bad.test/file.zip"));
  EXPECT_TRUE(ReadUrlList(settings, "ftp://10.9.0.1/x"));
  EXPECT_FALSE(IsBlockedUrl(settings, "http://never.test/"));  // the list ends at the missing url2
  EXPECT_FALSE(IsBlockedUrl(settings, "http://good.test/"));
}

TEST(WebHelpersTest, UrlEncode) {
  EXPECT_EQ(UrlEncode("a b"), "a+b");
  EXPECT_EQ(UrlEncode("100%"), "100%25");
  // Encoding works on bytes, so a two-byte character gives two escapes.
  EXPECT_EQ(UrlEncode("\xD6\xD0"), "%D6%D0");
  EXPECT_EQ(UrlEncode("a/b?c=d&e\t"), "a%2Fb%3Fc%3Dd%26e+");
  EXPECT_EQ(UrlEncode(""), "");
}

class BrowserTest : public ::testing::Test {
 protected:
  // A stand-in "xdg-open" on its own PATH that writes its arguments, one per line.
  void InstallOpener() {
    const std::string opener = dir_ / "xdg-open";
    // PATH holds just this folder when the script runs, so it names /bin/sh in full and uses
    // printf, which the shell has built in. The argument count is written first, to show whether
    // the address arrived in one piece.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << dir_ / "args"
                          << "'\n";
    ::chmod(opener.c_str(), 0755);
  }

  testsupport::TempDir dir_;
};

// Without a browser the reader gives nothing; the address is still opened through xdg-open, as
// one argument and never through a shell.
TEST_F(BrowserTest, OpensAddressesWithAnArgumentVector) {
  testsupport::ScopedEnv path("PATH", dir_.path());
  EXPECT_EQ(GetDefaultBrowser(), "");
  std::vector<std::string> launched;
  // The spaces, quotes, ";", "|" and "$(" would split or change the text if a shell read it, so
  // finding it unchanged as one argument shows that none did.
  const std::string address = "http://x.test/a b;touch '" + dir_ / "owned" + "'|$(id)";
  EXPECT_TRUE(OpenWebAddress(address, [&](const std::vector<std::string>& argv) {
    launched = argv;
    return true;
  }));
  EXPECT_EQ(launched, (std::vector<std::string>{"xdg-open", address}));

  InstallOpener();
  EXPECT_EQ(GetDefaultBrowser(), dir_ / "xdg-open");
  ASSERT_TRUE(OpenWebAddress(address));
  const std::string args = dir_ / "args";
  // The launch may return before the script is done, and the redirection creates the file before
  // printf fills it, so the wait is for content and not for the file.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !testsupport::ReadBytes(args).empty(); }));
  EXPECT_EQ(testsupport::ReadBytes(args), "1\n" + address + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "owned"));
}

}  // namespace
