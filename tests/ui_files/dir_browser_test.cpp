#include "ui/files/core/dir_browser.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "platform/clock.h"
#include "ui/core/list_sort.h"

namespace {

using uixml::XmlMakeElement;

class RecordingHost : public DirBrowserHost {
 public:
  bool RequestListing(UserId peer, const std::string& folder) override {
    calls.push_back("ReqDir(" + ToString(peer) + "," + folder + ")");
    return accept;
  }
  void RecordVisit(const std::string& visit, UserId peer) override {
    calls.push_back("Visit(" + visit + "," + ToString(peer) + ")");
  }
  void ShowLink(const std::string& link) override { shown = link; }
  void SetStatusText(const std::string& text) override { status = text; }
  void ReportRequestFailed() override { calls.push_back("Failed"); }
  UserId OwnUid() const override { return UserId{10001}; }
  std::string HomePageRoot() const override { return "http://web/"; }
  void AskAgainTickNeeded(bool needed) override {
    EXPECT_NE(needed, ticking) << "the tick is told only what changes";
    ticking = needed;
  }

  std::vector<std::string> calls;
  bool ticking = false;
  std::string shown;
  std::string status;
  bool accept = true;
};

struct Entry {
  std::string name;
  std::string path;
  int type = 2;
  uint32_t size = 3000;
};

std::string Listing(const std::string& uid, const std::string& path, const std::vector<Entry>& entries,
                    const std::string& bad = "", const std::string& total = "") {
  std::string list;
  for (const Entry& e : entries) {
    list += XmlMakeElement("RI", XmlMakeElement("RU", uid) + XmlMakeElement("RN", e.name) +
                                     XmlMakeElement("RP", e.path) + XmlMakeElement("RE", e.type == 128 ? "" : "mp3") +
                                     XmlMakeElement("RT", std::to_string(e.type)) +
                                     XmlMakeElement("SL", std::to_string(e.size)) +
                                     XmlMakeElement("M", std::string(32, 'a')) + XmlMakeElement("T", "2009-3-1"));
  }
  std::string reply = XmlMakeElement("Cmd", "ListDir") + XmlMakeElement("UID", uid) + XmlMakeElement("Path", path) +
                      XmlMakeElement("DirList", list);
  if (!bad.empty()) reply += XmlMakeElement("BadFileNum", bad);
  if (!total.empty()) reply += XmlMakeElement("Total", total);
  return reply;
}

// A peer's answer that it is too busy to list path now, as the relay brings it.
std::string Busy(const std::string& uid, const std::string& path) {
  const std::string list = XmlMakeElement("RESULT", "BUSY") + XmlMakeElement("BadFileNum", "0");
  return XmlMakeElement("Cmd", "MSG") + XmlMakeElement("UID", uid) +
         XmlMakeElement("MSG", XmlMakeElement("MsgTp", "AckDir") + XmlMakeElement("Path", path) +
                                   XmlMakeElement("Total", "1") + XmlMakeElement("DirList", list));
}

std::vector<std::string> Names(const ListModel& model) {
  std::vector<std::string> names;
  for (int row = 0; row < model.RowCount(); ++row) names.emplace_back(model.Text(row, kDirColName));
  return names;
}

class DirBrowserTest : public ::testing::Test {
 protected:
  DirBrowserTest() { clock.SetScale(0); }

  // Moves the clock by ms and runs the page's tick.
  void Pass(int64_t ms) {
    clock.Step(ms);
    browser.AskAgainIfDue();
  }

  void SelectOnly(int row) {
    model.ClearSelection();
    model.Select(row, true);
  }
  std::vector<int> Grayed() const {
    std::vector<int> ids;
    const PopupMenuModel menu = browser.ContextMenu();
    for (const MenuItem& item : menu.Items())
      if (item.kind == MenuItem::Kind::Command && item.disabled) ids.push_back(item.id);
    return ids;
  }

  platform::Clock clock;
  ListModel model;
  RecordingHost host;
  DirBrowser browser{model, host, clock};
  const std::string home = GBK("该站点主页-发表评论，离线浏览，资源交易, 更多..");
  const std::string up = GBK("向上 ../");
};

TEST_F(DirBrowserTest, ABareIdOpensThePeersRootAndItsListingIsMatchedWithOrWithoutALeadingSlash) {
  ASSERT_EQ(model.ColumnCount(), kDirColumnCount);
  browser.Navigate("123456", false);
  EXPECT_EQ(browser.CurrentLink(), "vorn://123456/");
  EXPECT_EQ(host.shown, "123456");
  EXPECT_EQ(host.calls, (std::vector<std::string>{"Visit(vorn://123456/,123456)", "ReqDir(123456,/)"}));
  EXPECT_EQ(browser.PeerUid(), UserId{123456});

  // Another peer's listing is dropped; the root's with Path "" or "/" is taken.
  EXPECT_FALSE(browser.OnListing(Listing("654321", "/", {{"a.mp3", "/"}})));
  EXPECT_EQ(model.RowCount(), 0);
  EXPECT_TRUE(browser.OnListing(Listing("123456", "", {{"a.mp3", "/"}, {"music", "/", 128}}, "2", "2")));
  EXPECT_EQ(Names(model), (std::vector<std::string>{home, GBK("OrvikVorn系统提示：该用户有2个可能敏感的文件被过滤"),
                                                    "a.mp3", "music"}));
  EXPECT_EQ(model.Text(0, kDirColPath), "http://web/homepage.jsp?vornid=123456&sbj=10001");
  EXPECT_EQ(model.Text(0, kDirColOwner), "123456");
  EXPECT_EQ(model.Text(2, kDirColExactSize), "3000");
  EXPECT_EQ(model.Text(3, kDirColType), "128");
  EXPECT_EQ(model.Text(3, kDirColSize), "");
  EXPECT_EQ(host.status, DirBrowser::CountText(2));
  // A second part of the same listing is added below.
  EXPECT_TRUE(browser.OnListing(Listing("123456", "/", {{"b.mp3", "/"}}, "", "2")));
  EXPECT_EQ(model.RowCount(), 5);
  EXPECT_EQ(host.status, DirBrowser::CountText(3));

  // An id written with a leading zero is the same peer, whose answers carry it without.
  browser.Navigate("vorn://0123456/", false);
  EXPECT_EQ(browser.CurrentLink(), "vorn://123456/");
  EXPECT_TRUE(browser.OnListing(Listing("123456", "/", {})));

  // A sub-folder: the path without its leading "/" still matches, a capital scheme is rewritten.
  browser.Navigate("VORN://123456/music", false);
  EXPECT_EQ(browser.CurrentLink(), "vorn://123456/music/");
  EXPECT_EQ(host.calls.back(), "ReqDir(123456,/music)");
  EXPECT_FALSE(browser.OnListing(Listing("123456", "/", {{"a.mp3", "/"}})));
  EXPECT_TRUE(browser.OnListing(Listing("123456", "music", {{"x.mp3", "/music/"}}, "")));
  EXPECT_EQ(Names(model),
            (std::vector<std::string>{home, GBK("OrvikVorn系统提示：该用户有0个可能敏感的文件被过滤"), up, "x.mp3"}));
  EXPECT_EQ(model.Text(2, kDirColPath), "/");
}

TEST_F(DirBrowserTest, BackAndForwardWalkTheHistoriesAndANewFolderEndsTheForwardOne) {
  EXPECT_FALSE(browser.GoBack());
  EXPECT_FALSE(browser.GoForward());
  browser.Navigate("vorn://123456", false);
  browser.OnListing(Listing("123456", "/", {{"music", "/", 128}}));
  SelectOnly(2);
  const std::string music = browser.SelectedFolderLink();
  EXPECT_EQ(music, "vorn://123456/music/");
  EXPECT_EQ(browser.RowLink(2), "vorn://123456/music");
  browser.Navigate(music, false);
  EXPECT_EQ(browser.BackHistory(), std::vector<std::string>{"vorn://123456/"});

  ASSERT_TRUE(browser.GoBack());
  EXPECT_EQ(browser.CurrentLink(), "vorn://123456/");
  EXPECT_EQ(host.calls.back(), "ReqDir(123456,/)");
  EXPECT_EQ(model.RowCount(), 0);
  EXPECT_TRUE(browser.BackHistory().empty());
  ASSERT_EQ(browser.ForwardHistory().size(), 1u);
  ASSERT_TRUE(browser.GoForward());
  EXPECT_EQ(browser.CurrentLink(), music);
  EXPECT_EQ(browser.BackHistory(), std::vector<std::string>{"vorn://123456/"});

  ASSERT_TRUE(browser.GoBack());
  // The music folder's listing comes: two are no longer under way.
  EXPECT_FALSE(browser.OnListing(Listing("123456", "/music", {})));
  browser.Navigate("vorn://123456/video/", false);
  EXPECT_TRUE(browser.ForwardHistory().empty());
  EXPECT_FALSE(browser.GoForward());
  // A reload asks again without touching the histories.
  const size_t back = browser.BackHistory().size();
  browser.Reload();
  EXPECT_EQ(host.calls.back(), "ReqDir(123456,/video)");
  EXPECT_EQ(browser.BackHistory().size(), back);
}

TEST_F(DirBrowserTest, TheWayUpLeadsToTheParentAndAnEmptyFolderShowsIt) {
  browser.Navigate("vorn://123456/music/pop/", false);
  EXPECT_TRUE(browser.OnListing(Listing("123456", "/music/pop", {})));
  EXPECT_EQ(Names(model)[2], up);
  EXPECT_EQ(model.Text(0, kDirColOwner), "");
  EXPECT_EQ(model.Text(2, kDirColPath), "");
  EXPECT_EQ(host.status, DirBrowser::EmptyText());
  EXPECT_EQ(browser.RowLink(2), "vorn://123456/music/");
  SelectOnly(2);
  EXPECT_EQ(browser.SelectedFolderLink(), "vorn://123456/music/");

  // At the root the way up (there for an empty folder) leads to the root again and has no parent.
  browser.Navigate("vorn://123456/", false);
  browser.OnListing(Listing("123456", "/", {}));
  EXPECT_EQ(browser.RowLink(2), "vorn://123456/");
  SelectOnly(2);
  EXPECT_EQ(browser.SelectedFolderLink(), "");

  // The fixed rows are known by what they are after a sort moved them.
  browser.Navigate("vorn://123456/", false);
  browser.OnListing(Listing("123456", "/", {{"zz.mp3", "/"}, {"aa", "/", 128}}));
  model.Reorder({3, 2, 1, 0});
  EXPECT_EQ(browser.KindAt(0), DirRowKind::kFolder);
  EXPECT_EQ(browser.KindAt(3), DirRowKind::kHomePage);
  EXPECT_EQ(browser.RowLink(0), "vorn://123456/aa");
}

// The list's own column sort (the header, the menu's sort items) leaves every row what it is: the
// menu, the double click and the downloads of a row read its record, wherever the sort put it.
TEST_F(DirBrowserTest, RowsStayWhatTheyAreThroughTheListsColumnSorts) {
  browser.Navigate("vorn://123456/music/", false);
  browser.OnListing(Listing("123456", "/music", {{"zz.mp3", "/music/", 2, 9000}, {"aa", "/music/", 128}}));
  struct Sort {
    int column;
    int kind;
  };
  ListSortState state;
  for (const Sort& sort : {Sort{kDirColName, kSortText}, Sort{kDirColSize, kSortSize}, Sort{kDirColName, kSortText},
                           Sort{kDirColOwner, kSortInteger}}) {
    ASSERT_TRUE(SortListByColumn(model, state, sort.column, browser.SortKind(sort.column)));
    EXPECT_EQ(browser.SortKind(sort.column), sort.kind);
    for (int row = 0; row < model.RowCount(); ++row) {
      const std::string name(model.Text(row, kDirColName));
      SelectOnly(row);
      if (name == "zz.mp3") {
        EXPECT_EQ(browser.KindAt(row), DirRowKind::kFile);
        EXPECT_EQ(Grayed(), (std::vector<int>{DirBrowser::kEnterFolder, DirBrowser::kOpenInNewPage}));
        const std::optional<DownloadRequest> file = browser.DownloadInto(row, "/tmp/in", 5);
        ASSERT_TRUE(file) << sort.column;
        EXPECT_EQ(file->size, 9000u);
        EXPECT_EQ(browser.PropertiesRequest(row, "/tmp/in/").sources,
                  std::list<std::string>{"vorn://123456/music/zz.mp3"});
      } else if (name == "aa") {
        EXPECT_EQ(browser.KindAt(row), DirRowKind::kFolder);
        EXPECT_EQ(browser.SelectedFolderLink(), "vorn://123456/music/aa/");
      } else if (name == up) {
        EXPECT_EQ(browser.KindAt(row), DirRowKind::kUp);
        EXPECT_EQ(browser.SelectedFolderLink(), browser.RowLink(row));
        EXPECT_NE(browser.RowLink(row), "");
      } else if (name == home) {
        EXPECT_EQ(browser.KindAt(row), DirRowKind::kHomePage);
        EXPECT_FALSE(browser.DownloadInto(row, "/tmp/in", 5));
      } else {
        EXPECT_EQ(browser.KindAt(row), DirRowKind::kNotice) << name;
      }
    }
  }
  // The next folder shows in its listing's order again, its fixed rows first.
  browser.Navigate("vorn://123456/music/aa/", false);
  browser.OnListing(Listing("123456", "/music/aa", {{"zz.mp3", "/music/aa/"}, {"aa.mp3", "/music/aa/"}}));
  EXPECT_EQ(Names(model)[0], home);
  EXPECT_EQ(Names(model)[3], "zz.mp3");
  EXPECT_EQ(Names(model)[4], "aa.mp3");
}

TEST_F(DirBrowserTest, TheMenuGraysWhatTheSelectionCannotDo) {
  browser.Navigate("vorn://123456/music/", false);
  browser.OnListing(Listing("123456", "/music", {{"a.mp3", "/music/"}, {"b", "/music/", 128}}));
  ASSERT_EQ(browser.KindAt(2), DirRowKind::kUp);
  const std::vector<int> all = {DirBrowser::kDownloadNow, DirBrowser::kProperties, DirBrowser::kEnterFolder,
                                DirBrowser::kOpenInNewPage};
  auto sorted = [](std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  EXPECT_EQ(sorted(Grayed()), sorted(all));
  SelectOnly(2);
  EXPECT_EQ(sorted(Grayed()), sorted(all));
  SelectOnly(3);
  EXPECT_EQ(sorted(Grayed()), sorted({DirBrowser::kEnterFolder, DirBrowser::kOpenInNewPage}));
  SelectOnly(4);
  EXPECT_TRUE(Grayed().empty());
  model.Select(3, true);
  EXPECT_EQ(sorted(Grayed()), sorted({DirBrowser::kEnterFolder, DirBrowser::kOpenInNewPage, DirBrowser::kProperties}));
}

TEST_F(DirBrowserTest, DownloadsKeepPeerNamesInsideTheChosenFolder) {
  browser.Navigate("vorn://123456/", false);
  browser.OnListing(Listing("123456", "/", {{"a.mp3", "/"}, {"..", "/", 128}, {"c/../../x", "/"}, {"d", "/", 128}}));
  const std::optional<DownloadRequest> file = browser.DownloadInto(2, "/tmp/in", 5);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->localPath, "/tmp/in/a.mp3");
  EXPECT_EQ(file->sources, std::list<std::string>{"vorn://123456/a.mp3"});
  EXPECT_EQ(file->size, 3000u);
  EXPECT_FALSE(file->directory);
  EXPECT_FALSE(browser.DownloadInto(3, "/tmp/in", 5));
  EXPECT_FALSE(browser.DownloadInto(4, "/tmp/in", 5));
  const std::optional<DownloadRequest> folder = browser.DownloadInto(5, "/tmp/in", 0);
  ASSERT_TRUE(folder);
  EXPECT_TRUE(folder->directory);
  EXPECT_FALSE(browser.DownloadInto(0, "/tmp/in", 5));  // the home page is no file

  const DownloadPropertiesRequest properties = browser.PropertiesRequest(2, "/tmp/in/");
  EXPECT_EQ(properties.origin, DownloadOrigin::kPeerFolder);
  EXPECT_EQ(properties.fileName, "a.mp3");
  EXPECT_EQ(properties.sources, std::list<std::string>{"vorn://123456/a.mp3"});
  EXPECT_EQ(properties.exactSize, 3000);
  EXPECT_EQ(properties.mirrorCount, 1);
}

TEST_F(DirBrowserTest, ALinkOfNoPeerAsksNothingAndARefusedRequestIsReported) {
  browser.Navigate("vorn://abc/", false);
  EXPECT_TRUE(host.calls.empty());
  host.accept = false;
  browser.Navigate("42", false);
  EXPECT_EQ(host.calls.back(), "Failed");
  EXPECT_EQ(browser.BackHistory(), std::vector<std::string>{"vorn://abc/"});
  // The home-page row from the peer's information comes only into an empty list.
  browser.AddHomePageRow("42");
  browser.AddHomePageRow("42");
  EXPECT_EQ(model.RowCount(), 1);
  EXPECT_EQ(model.Text(0, kDirColOwner), "");
}

// A large folder goes in by steps: parsed apart, taken, its entries put in a slice at a time.
TEST_F(DirBrowserTest, AListingPutInBySlicesEndsWithTheRowsAndCountOfOneGoingIn) {
  std::vector<Entry> entries;
  for (int i = 0; i < 7; ++i) entries.push_back({"f" + std::to_string(i) + ".mp3", "/music/"});
  const std::string reply = Listing("123456", "/music", entries, "1", "2");
  browser.Navigate("vorn://123456/music/", false);
  ASSERT_TRUE(browser.OnListing(reply));
  const std::vector<std::string> atOnce = Names(model);
  const std::string atOnceStatus = host.status;

  ListModel sliced;
  RecordingHost slicedHost;
  DirBrowser stepped(sliced, slicedHost, clock);
  stepped.Navigate("vorn://123456/music/", false);
  ASSERT_TRUE(stepped.TakeListing(DirBrowser::ParseListing(reply), stepped.Visit()));
  EXPECT_EQ(sliced.RowCount(), 3) << "the fixed rows come with the listing";
  int slices = 0;
  while (stepped.PutEntries(3)) {
    ++slices;
    EXPECT_EQ(slicedHost.status, "") << "the count comes with the last slice";
  }
  EXPECT_EQ(slices, 2);
  EXPECT_FALSE(stepped.EntriesWaiting());
  EXPECT_EQ(Names(sliced), atOnce);
  EXPECT_EQ(slicedHost.status, atOnceStatus);
  EXPECT_EQ(sliced.Text(9, kDirColExactSize), "3000");

  // A second listing of the folder taken while entries of the first wait goes in after them.
  stepped.Navigate("vorn://123456/music/", false);
  ASSERT_TRUE(stepped.TakeListing(DirBrowser::ParseListing(reply), stepped.Visit()));
  stepped.PutEntries(2);
  ASSERT_TRUE(stepped.TakeListing(DirBrowser::ParseListing(Listing("123456", "/music", {{"z.mp3", "/music/"}})),
                                  stepped.Visit()));
  while (stepped.PutEntries(2)) {
  }
  std::vector<std::string> both = atOnce;
  both.push_back("z.mp3");
  EXPECT_EQ(Names(sliced), both);
  EXPECT_EQ(slicedHost.status, DirBrowser::CountText(8));
}

// A peer that sends more parts than its listing announced: the visit takes as many parts as the
// first one named, whatever the later ones name, and one without a total; each visit anew. A part
// that comes again is dropped and not counted.
TEST_F(DirBrowserTest, AListingEndsAtTheTotalItsFirstPartAnnounced) {
  struct Part {
    std::string total;
    bool taken;
    std::string name;  // "p" and its index when empty
  };
  struct Case {
    std::string what;
    std::vector<Part> parts;
  };
  const std::vector<Case> cases = {
      {"two announced, a third dropped", {{"2", true, ""}, {"2", true, ""}, {"2", false, ""}}},
      {"a later part cannot raise the total", {{"2", true, ""}, {"9", true, ""}, {"9", false, ""}, {"9", false, ""}}},
      {"no total: one part", {{"", true, ""}, {"", false, ""}}},
      {"total 0: one part", {{"0", true, ""}, {"3", false, ""}}},
      // The peer's service hands a part over twice when the first copy came but its
      // acknowledgement did not: the copy is no part, and the part after it is taken.
      {"a part that came again is not counted", {{"2", true, "a.mp3"}, {"2", false, "a.mp3"}, {"2", true, "b.mp3"}}},
  };
  for (const Case& c : cases) {
    for (const bool sliced : {false, true}) {
      browser.Navigate("vorn://123456/", false);
      size_t entries = 0;
      for (size_t i = 0; i < c.parts.size(); ++i) {
        const std::string reply = Listing(
            "123456", "/", {{c.parts[i].name.empty() ? "p" + std::to_string(i) + ".mp3" : c.parts[i].name, "/"}}, "",
            c.parts[i].total);
        const bool taken =
            sliced ? browser.TakeListing(DirBrowser::ParseListing(reply), browser.Visit()) : browser.OnListing(reply);
        EXPECT_EQ(taken, c.parts[i].taken) << c.what << ", part " << i << (sliced ? ", by slices" : "");
        while (browser.PutEntries(1)) {
        }
        if (c.parts[i].taken) ++entries;
      }
      EXPECT_EQ(model.RowCount(), static_cast<int>(2 + entries)) << c.what;
      EXPECT_EQ(host.status, DirBrowser::CountText(entries)) << c.what;
    }
  }
  // Asked again, the folder takes its listing anew.
  browser.Reload();
  EXPECT_TRUE(browser.OnListing(Listing("123456", "/", {{"a.mp3", "/"}}, "", "1")));
}

TEST_F(DirBrowserTest, ANewVisitDropsTheEntriesStillWaitingAndAListingThatCameBeforeIt) {
  std::vector<Entry> entries;
  for (int i = 0; i < 5; ++i) entries.push_back({"f" + std::to_string(i) + ".mp3", "/"});
  const std::string reply = Listing("123456", "/", entries);
  browser.Navigate("vorn://123456/", false);
  ASSERT_TRUE(browser.TakeListing(DirBrowser::ParseListing(reply), browser.Visit()));
  ASSERT_TRUE(browser.PutEntries(2));

  // Asked again: the rows go, and so does what still waited of them.
  browser.Reload();
  EXPECT_FALSE(browser.EntriesWaiting());
  EXPECT_FALSE(browser.PutEntries(2));
  EXPECT_EQ(model.RowCount(), 0);

  // An answer that came before the reload, parsed meanwhile, is not the new one.
  const uint64_t before = browser.Visit();
  DirListing parsed = DirBrowser::ParseListing(reply);
  browser.Reload();
  EXPECT_FALSE(browser.TakeListing(std::move(parsed), before));
  EXPECT_EQ(model.RowCount(), 0);

  // Another folder's listing is not taken either.
  EXPECT_FALSE(browser.TakeListing(DirBrowser::ParseListing(Listing("654321", "/", entries)), browser.Visit()));
  EXPECT_EQ(model.RowCount(), 0);
  ASSERT_TRUE(browser.TakeListing(DirBrowser::ParseListing(reply), browser.Visit()));
  while (browser.PutEntries(2)) {
  }
  EXPECT_EQ(model.RowCount(), 7);
  EXPECT_EQ(host.status, DirBrowser::CountText(5));
}

// A peer too busy to list the folder shown says so: the status line tells it, and the folder is
// asked for again (no new visit) when a wait is over that doubles with each busy answer up to its
// most. The busy answer after the last asking allowed ends them, until a refresh.
TEST_F(DirBrowserTest, AFolderWhosePeerIsBusyIsAskedForAgainAfterAWaitThatDoubles) {
  browser.Navigate("vorn://123456/music/", false);
  host.calls.clear();
  EXPECT_FALSE(browser.OnBusy(Busy("654321", "/music"))) << "another peer's folder";
  EXPECT_FALSE(browser.OnBusy(Busy("123456", "/"))) << "another folder";
  EXPECT_FALSE(host.ticking);
  int64_t wait = DirBrowser::kBusyRetryMs;
  for (int32_t busy = 0; busy < DirBrowser::kBusyAnswers; ++busy) {
    SCOPED_TRACE(busy);
    ASSERT_TRUE(browser.OnBusy(Busy("123456", "/music")));
    EXPECT_FALSE(browser.OnBusy(Busy("123456", "music"))) << "a busy answer that came again counts once";
    EXPECT_EQ(host.status, DirBrowser::BusyWaitText());
    EXPECT_TRUE(host.ticking);
    Pass(wait - 1);
    EXPECT_EQ(host.calls, std::vector<std::string>{});
    Pass(1);
    EXPECT_EQ(host.calls, std::vector<std::string>{"ReqDir(123456,/music)"});
    EXPECT_FALSE(host.ticking);
    host.calls.clear();
    wait = std::min(wait * 2, DirBrowser::kBusyRetryMaxMs);
  }
  EXPECT_EQ(wait, DirBrowser::kBusyRetryMaxMs) << "the waits reached their most";
  EXPECT_TRUE(browser.BackHistory().empty());

  EXPECT_TRUE(browser.OnBusy(Busy("123456", "/music")));
  EXPECT_EQ(host.status, DirBrowser::BusyGivenUpText());
  EXPECT_FALSE(host.ticking);
  EXPECT_FALSE(browser.OnBusy(Busy("123456", "/music")));
  Pass(DirBrowser::kBusyRetryMaxMs);
  EXPECT_EQ(host.calls, std::vector<std::string>{});
  EXPECT_EQ(host.status, DirBrowser::BusyGivenUpText());

  // A refresh asks anew, from the first wait.
  browser.Reload();
  EXPECT_EQ(host.status, "");
  host.calls.clear();
  ASSERT_TRUE(browser.OnBusy(Busy("123456", "/music")));
  Pass(DirBrowser::kBusyRetryMs);
  EXPECT_EQ(host.calls, std::vector<std::string>{"ReqDir(123456,/music)"});
  // A failed asking is told, and nothing is said to come.
  host.accept = false;
  ASSERT_TRUE(browser.OnBusy(Busy("123456", "/music")));
  Pass(2 * DirBrowser::kBusyRetryMs);
  EXPECT_EQ(host.calls.back(), "Failed");
  EXPECT_EQ(host.status, "");
  EXPECT_FALSE(host.ticking);
}

// Only the folder shown is asked again: a new visit of any kind drops the asking that waits, and so
// does the folder's listing coming; the busy answers that still come for the folder left, or
// after the listing began, change nothing.
TEST_F(DirBrowserTest, AnAskingAfterABusyAnswerIsDroppedByANewVisitOrTheListing) {
  struct Case {
    std::string what;
    std::function<void(DirBrowser&)> then;
    std::string shown;    // the link shown after it
    std::string status;   // the status line after it
    bool busyLaterTaken;  // a busy answer for "/b" that comes after it is taken
  };
  const std::vector<Case> cases = {
      {"another folder", [](DirBrowser& b) { b.Navigate("vorn://123456/d", false); }, "vorn://123456/d/", "", false},
      {"a step back", [](DirBrowser& b) { b.GoBack(); }, "vorn://123456/a/", "", false},
      {"a step forward", [](DirBrowser& b) { b.GoForward(); }, "vorn://123456/c/", "", false},
      {"the folder's own link", [](DirBrowser& b) { b.Navigate("vorn://123456/b/", false); }, "vorn://123456/b/", "",
       true},
      {"a refresh", [](DirBrowser& b) { b.Reload(); }, "vorn://123456/b/", "", true},
      {"its listing",
       [](DirBrowser& b) {
         EXPECT_TRUE(b.OnListing(Listing("123456", "/b", {{"x.mp3", "/b/"}})));
       },
       "vorn://123456/b/", DirBrowser::CountText(1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ListModel rows;
    RecordingHost page;
    DirBrowser walk(rows, page, clock);
    for (const char* link : {"vorn://123456/a", "vorn://123456/b", "vorn://123456/c"}) walk.Navigate(link, false);
    ASSERT_TRUE(walk.GoBack());
    ASSERT_TRUE(walk.OnBusy(Busy("123456", "/b")));
    c.then(walk);
    EXPECT_EQ(walk.CurrentLink(), c.shown);
    EXPECT_EQ(page.status, c.status);
    EXPECT_FALSE(page.ticking);
    page.calls.clear();
    clock.Step(DirBrowser::kBusyRetryMaxMs);
    walk.AskAgainIfDue();
    EXPECT_EQ(page.calls, std::vector<std::string>{});
    EXPECT_EQ(walk.OnBusy(Busy("123456", "/b")), c.busyLaterTaken);
    EXPECT_EQ(page.ticking, c.busyLaterTaken);
  }
}

// A page going through a peer's folders quicker than their listings come keeps at most two of
// them asked for (the peer lists the folders left all the same): a visit beyond that asks for its
// folder once one of them ends, however it ends, and a later visit takes its turn (the folder
// passed over is never asked for).
TEST_F(DirBrowserTest, AVisitWhileTwoListingsAreUnderWayAsksForItsFolderOnceOneEnds) {
  struct Case {
    std::string what;
    std::function<void(DirBrowser&)> end;  // ends the asking of "/a"
  };
  const std::vector<Case> cases = {
      {"the last part of its listing",
       [](DirBrowser& b) {
         EXPECT_FALSE(b.OnListing(Listing("123456", "/a/", {{"x.mp3", "/a/"}}, "", "2")));
         EXPECT_TRUE(b.AskingWaitsForPlace()) << "one part of two";
         EXPECT_FALSE(b.OnListing(Listing("123456", "a", {{"y.mp3", "/a/"}}, "", "2")));
       }},
      {"its listing parsed aside",
       [](DirBrowser& b) { EXPECT_FALSE(b.TakeListing(DirBrowser::ParseListing(Listing("123456", "/a", {})), 1)); }},
      {"a folder the peer lacks",
       [](DirBrowser& b) {
         EXPECT_FALSE(b.OnListing(XmlMakeElement("Cmd", "ListDir") + XmlMakeElement("UID", "123456") +
                                  XmlMakeElement("Path", "/a") +
                                  XmlMakeElement("DirList", XmlMakeElement("RESULT", "NOSUCHDIR"))));
       }},
      {"the peer's busy answer", [](DirBrowser& b) { EXPECT_FALSE(b.OnBusy(Busy("123456", "/a"))); }},
      {"nothing of it for a minute",
       [this](DirBrowser& b) {
         clock.Step(DirBrowser::kListingLostMs - 1);
         b.AskAgainIfDue();
         EXPECT_TRUE(b.AskingWaitsForPlace());
         clock.Step(1);
         b.AskAgainIfDue();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ListModel rows;
    RecordingHost page;
    DirBrowser walk(rows, page, clock);
    for (const char* link : {"vorn://123456/a", "vorn://123456/b", "vorn://123456/c", "vorn://123456/d"})
      walk.Navigate(link, false);
    EXPECT_EQ(page.calls, (std::vector<std::string>{"Visit(vorn://123456/a,123456)", "ReqDir(123456,/a)",
                                                    "Visit(vorn://123456/b,123456)", "ReqDir(123456,/b)",
                                                    "Visit(vorn://123456/c,123456)", "Visit(vorn://123456/d,123456)"}));
    EXPECT_TRUE(walk.AskingWaitsForPlace());
    EXPECT_TRUE(page.ticking);
    // Answers of other folders and peers end nothing.
    EXPECT_FALSE(walk.OnListing(Listing("654321", "/a", {})));
    EXPECT_FALSE(walk.OnListing(Listing("123456", "/c", {})));
    page.calls.clear();
    c.end(walk);
    EXPECT_EQ(page.calls, std::vector<std::string>{"ReqDir(123456,/d)"});
    EXPECT_FALSE(walk.AskingWaitsForPlace());
    EXPECT_FALSE(page.ticking);
    // The listing of the folder shown comes to the page as ever.
    EXPECT_TRUE(walk.OnListing(Listing("123456", "/d", {{"d.mp3", "/d/"}})));
    EXPECT_EQ(page.status, DirBrowser::CountText(1));
  }
}

// The places are the peer's: another peer's folder is asked for at once. A folder asked for again
// (a refresh, or the page's asking after a busy answer) takes the place of its earlier asking; a
// folder waiting for a place takes its listing from an earlier asking of it, which ends the wait.
TEST_F(DirBrowserTest, AnotherPeersFolderOrTheSameFolderAgainIsAskedForAtOnce) {
  browser.Navigate("vorn://123456/a", false);
  browser.Navigate("vorn://123456/b", false);
  host.calls.clear();
  browser.Navigate("vorn://654321/x", false);
  EXPECT_EQ(host.calls.back(), "ReqDir(654321,/x)");
  browser.Navigate("vorn://123456/b", false);
  EXPECT_EQ(host.calls.back(), "ReqDir(123456,/b)");
  browser.Reload();
  EXPECT_EQ(host.calls.back(), "ReqDir(123456,/b)");
  ASSERT_TRUE(browser.OnBusy(Busy("123456", "/b")));
  Pass(DirBrowser::kBusyRetryMs);
  EXPECT_EQ(host.calls.back(), "ReqDir(123456,/b)");
  EXPECT_FALSE(browser.AskingWaitsForPlace());

  browser.Navigate("vorn://123456/a", false);
  EXPECT_EQ(host.calls.back(), "ReqDir(123456,/a)");
  host.calls.clear();
  browser.Navigate("vorn://123456/c", false);
  EXPECT_TRUE(browser.AskingWaitsForPlace());
  browser.GoBack();
  EXPECT_EQ(host.calls.back(), "ReqDir(123456,/a)");
  browser.GoForward();
  EXPECT_TRUE(browser.AskingWaitsForPlace());
  // A refresh of "/c" meanwhile would wait too; the listing of "/c" from no asking of this page is
  // taken all the same, and nothing is asked.
  host.calls.clear();
  EXPECT_TRUE(browser.OnListing(Listing("123456", "/c", {{"c.mp3", "/c/"}})));
  EXPECT_FALSE(browser.AskingWaitsForPlace());
  EXPECT_FALSE(host.ticking);
  EXPECT_EQ(host.calls, std::vector<std::string>{});
}

}  // namespace
