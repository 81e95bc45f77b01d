/*
 * Exercises a store of keyed texts that starts from built-in defaults and is overlaid by tagged
 * text, and the free functions that look up single keys in a file on disk. Store tests hand text
 * straight to the object and read it back through Get, GetWebRoots or Snapshot. File tests write
 * the settings file into a temporary home first, then pass that folder to the readers, which fall
 * back to a default or to an address built from the store's web root. One test runs a writer
 * thread against a reader to check that each snapshot is consistent.
 */
#include "ui/core/remote_ui_settings.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

class RemoteUISettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(home_ / "Doc"); }
  // Replaces the whole file, since ofstream truncates on opening. Binary mode keeps the "\r\n"
  // line ends as written, and the temporary stream closes at the end of the statement, so the text
  // is on disk before the next reader runs.
  void WriteRemoteFile(const std::string& text) const {
    std::ofstream(home_ / "Doc/configInfo8.vrx", std::ios::binary) << text;
  }

  // The fixture is built anew for each test, so a file written by one test is not seen by another.
  testsupport::TempDir home_;
};

TEST_F(RemoteUISettingsTest, DefaultsHoldEveryKey) {
  RemoteUISettings settings;
  ASSERT_EQ(RemoteUISettings::Keys().size(), 20u);
  // Keys and Defaults are separate lists; a key added to one but not to the other shows up here by
  // name.
  for (const auto& key : RemoteUISettings::Keys()) EXPECT_EQ(RemoteUISettings::Defaults().count(key), 1u) << key;
  EXPECT_EQ(settings.Get("STARTAD"), "\\flash\\vorn.swf");
  EXPECT_EQ(settings.Get("BlockIDMax"), "1000");
  EXPECT_EQ(settings.Get("LOGINMSG"), "");
  // Page names are appended to a web root without a separator, as the next check shows with
  // "vorn_flash.html", so the root has to bring its own slash.
  EXPECT_EQ(settings.Get("WEBROOTURL1").back(), '/');
  EXPECT_EQ(settings.Get("TOOLBARADURL1"), settings.Get("WEBROOTURL1") + "vorn_flash.html");
  // "search?q=" has 9 characters. The address ends there so that a search term can be appended
  // directly.
  EXPECT_EQ(settings.Get("JOBURL").substr(settings.Get("JOBURL").size() - 9), "search?q=");
  EXPECT_EQ(settings.Get("NOSUCHKEY"), "");
  // The web roots and the web-search address that windows are handed.
  const WebRoots roots = settings.GetWebRoots();
  for (const std::string& root : {roots.webRoot1, roots.webRoot2, roots.webRoot3}) EXPECT_EQ(root.back(), '/') << root;
  EXPECT_NE(roots.searchBase.find(":8080/search?q="), std::string::npos) << roots.searchBase;
  // Only two keys are given, so the third check below shows that webRoot1 is left as it was.
  settings.ApplyFileText("<WEBROOTURL3>http://three.test/</WEBROOTURL3><JOBURL>http://find.test/?q=</JOBURL>");
  EXPECT_EQ(settings.GetWebRoots().webRoot3, "http://three.test/");
  EXPECT_EQ(settings.GetWebRoots().searchBase, "http://find.test/?q=");
  EXPECT_EQ(settings.GetWebRoots().webRoot1, roots.webRoot1);
}

TEST_F(RemoteUISettingsTest, FileValuesReplaceDefaultsButEmptyOnesDoNot) {
  RemoteUISettings settings;
  // Both spellings of an empty element are covered, the self-closed tag and the open and close
  // pair. Neither wipes out a default: BlockIDMax stays "1000".
  settings.ApplyFileText(
      "<WEBROOTURL1>http://web.test/</WEBROOTURL1>\n<LOGINMSG/>\n<BlockIDMax></BlockIDMax>\n"
      "<OUREMAIL>x@y.test</OUREMAIL>\n");
  EXPECT_EQ(settings.Get("WEBROOTURL1"), "http://web.test/");
  EXPECT_EQ(settings.Get("BlockIDMax"), "1000");
  EXPECT_EQ(settings.Get("OUREMAIL"), "");  // not one of the update worker's keys
  settings.ApplyFileText("<WEBROOTURL2>http://two.test/</WEBROOTURL2>\n");
  EXPECT_EQ(settings.Get("WEBROOTURL1"), "http://web.test/");  // a previous read stays
  EXPECT_EQ(settings.Get("WEBROOTURL2"), "http://two.test/");
}

// The update worker replaces the texts while the window thread reads them: a reader always sees
// one whole set, never a mix of an older and a newer one, and no text changes under its hands.
TEST_F(RemoteUISettingsTest, ReadersSeeWholeSetsWhileTheWorkerUpdates) {
  RemoteUISettings settings;
  // Both keys are made equal before the worker starts; otherwise the first snapshots would compare
  // two defaults, which need not match.
  settings.ApplyFileText("<WEBROOTURL1>http://0/</WEBROOTURL1>\n<WEBROOTURL2>http://0/</WEBROOTURL2>\n");
  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (int i = 1; i <= 2000; ++i) {
      // Both addresses of a round carry the same number, so a pair that differs can only come from
      // two different rounds.
      const std::string root = "http://" + std::to_string(i) + "/";
      settings.ApplyFileText("<WEBROOTURL1>" + root + "</WEBROOTURL1>\n<WEBROOTURL2>" + root + "</WEBROOTURL2>\n");
    }
    done = true;
  });
  int mixed = 0;
  while (!done) {
    // Both lookups go to one snapshot. Two separate Get calls could straddle an update and differ
    // without any fault in the store.
    const auto set = settings.Snapshot();
    const std::string first = set->at("WEBROOTURL1");
    const std::string second = set->at("WEBROOTURL2");
    if (first != second) ++mixed;
  }
  // The worker uses settings and done by reference, so it has to end before they go out of scope.
  // After the join the last round, 2000, is what the store holds.
  worker.join();
  EXPECT_EQ(mixed, 0);
  EXPECT_EQ(settings.Get("WEBROOTURL2"), "http://2000/");
}

TEST_F(RemoteUISettingsTest, SingleKeyReadersGoToTheFile) {
  RemoteUISettings settings;
  const std::string dir = home_.path() + "/";
  EXPECT_EQ(GetStartAdPath(dir), "\\flash\\vorn.swf");
  // No file exists yet, so these calls show the fallbacks; the settings object supplies the web
  // root the page name is added to.
  EXPECT_EQ(GetNewVersionUrl(dir, settings), settings.Get("WEBROOTURL1") + "download.html");
  EXPECT_EQ(GetContactEmail(dir).substr(0, 7), "mailto:");
  EXPECT_EQ(GetToolbarAdUrl(dir, settings, false), settings.Get("WEBROOTURL1") + "vorn_flash.html");
  // The flag picks the key: false reads TOOLBARADURL1, whose fallback is a web page, and true
  // reads TOOLBARADURL2, whose fallback is a local flash path.
  EXPECT_EQ(GetToolbarAdUrl(dir, settings, true).substr(0, 7), "\\flash\\");
  const std::string introduce = GetTodayIntroduce(dir);
  EXPECT_FALSE(introduce.empty());
  EXPECT_EQ(introduce.find_first_of("$#"), std::string::npos);

  // The settings object is not given this text, so the new values seen below can only come from
  // the file itself.
  WriteRemoteFile(
      "<STARTAD>\\flash\\new.swf</STARTAD>\r\n<OUREMAIL>help@vorn.test</OUREMAIL>\r\n"
      "<NEWVERDLDURL>http://dl.test/setup</NEWVERDLDURL>\r\n<TOOLBARADURL2>http://ad.test/2</TOOLBARADURL2>\r\n"
      "<TODAYINTRODUCE0>$x$#y#</TODAYINTRODUCE0>\r\n");
  EXPECT_EQ(GetStartAdPath(dir), "\\flash\\new.swf");
  EXPECT_EQ(GetContactEmail(dir), "mailto:help@vorn.test");
  EXPECT_EQ(GetNewVersionUrl(dir, settings), "http://dl.test/setup");
  EXPECT_EQ(GetToolbarAdUrl(dir, settings, true), "http://ad.test/2");
  EXPECT_EQ(GetTodayIntroduce(dir), introduce);  // "TODAYINTRODUCE" is not "TODAYINTRODUCE0"
}

// The addresses of the settings file on disk are checked as a broadcast's are: a value that is no
// well-formed http(s) address keeps the key's text (its default or an earlier good value).
TEST_F(RemoteUISettingsTest, AddressesFromTheFileMustBeWebAddresses) {
  RemoteUISettings settings;
  const std::string dir = home_.path() + "/";
  const RemoteUISettings::Values defaults = RemoteUISettings::Defaults();
  // The rejected values cover other schemes (file, javascript, data, ftp), a network path without
  // a scheme, and an http address with a space in its query. Good values stand between them to
  // show that one bad value does not discard the rest.
  const std::string text =
      "<WEBROOTURL1>file:///home/</WEBROOTURL1>\r\n<WEBROOTURL2>javascript:alert(1)//</WEBROOTURL2>\r\n"
      "<WEBROOTURL3>http://three.test/</WEBROOTURL3>\r\n<JOBURL>http://find.test/?q=a b</JOBURL>\r\n"
      "<LOGINURL>\\\\host\\share\\x.html</LOGINURL>\r\n<TICKETURL>https://t.test/?q=</TICKETURL>\r\n"
      "<NEWVERDLDURL>file:///bin/sh</NEWVERDLDURL>\r\n<TOOLBARADURL1>data:text/html,x</TOOLBARADURL1>\r\n"
      "<TOOLBARADURL2>ftp://ad.test/2</TOOLBARADURL2>\r\n<STARTAD>\\flash\\x.swf</STARTAD>\r\n"
      "<BlockIDMax>20</BlockIDMax>\r\n";
  settings.ApplySettingsFile(text);
  for (const char* key :
       {"WEBROOTURL1", "WEBROOTURL2", "JOBURL", "LOGINURL", "NEWVERDLDURL", "TOOLBARADURL1", "TOOLBARADURL2"}) {
    // The store has taken no earlier value for these keys, so the text that is kept is the
    // default.
    EXPECT_EQ(settings.Get(key), defaults.at(key)) << key;
  }
  EXPECT_EQ(settings.Get("WEBROOTURL3"), "http://three.test/");
  EXPECT_EQ(settings.Get("TICKETURL"), "https://t.test/?q=");
  EXPECT_EQ(settings.Get("STARTAD"), "\\flash\\x.swf");  // no address
  EXPECT_EQ(settings.Get("BlockIDMax"), "20");

  // The readers of single keys take the same care.
  WriteRemoteFile(text);
  EXPECT_EQ(GetNewVersionUrl(dir, settings), settings.Get("WEBROOTURL1") + "download.html");
  EXPECT_EQ(GetToolbarAdUrl(dir, settings, false), settings.Get("WEBROOTURL1") + "vorn_flash.html");
  EXPECT_EQ(GetToolbarAdUrl(dir, settings, true), "\\flash\\toolbar.swf");
  EXPECT_EQ(GetStartAdPath(dir), "\\flash\\x.swf");
}

}  // namespace
