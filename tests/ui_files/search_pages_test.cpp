// The search windows beside the views' stand-in main window: the result page's rows, sorts and
// commands, the advanced search dialog (its no-window choice stored only on OK) and the site
// chooser.
#include "ui/files/search_result_page.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/eventfilter.h>
#include <wx/frame.h>

#include "common/gbk_text.h"
#include "tests/ui_views/view_host.h"
#include "ui/files/adv_search_dlg.h"
#include "ui/files/site_chooser_dlg.h"
#include "ui/link/search_merge.h"
#include "ui/link/search_result_order.h"
#include "ui/link/search_result_rows.h"
#include "ui/skin/wx_text.h"
#include "ui/views/browse_page.h"
#include "ui/views/vorn_tab.h"

namespace {

// Once a dialog of type Dialog shows, runs act on it inside its modal loop.
template <class Dialog>
class OnceShown : public wxEventFilter {
 public:
  // The filter sees the events of the whole application while this object lives. It must exist
  // before ShowModal and outlive the modal loop, because the deferred call captures this.
  explicit OnceShown(std::function<void(Dialog*)> act) : act_(std::move(act)) { wxEvtHandler::AddFilter(this); }
  ~OnceShown() override { wxEvtHandler::RemoveFilter(this); }
  int FilterEvent(wxEvent& event) override {
    // A paint event shows that a window is really being drawn. After the first match done_ turns
    // the filter into a pass-through, so further paints cannot run act again.
    if (done_ || event.GetEventType() != wxEVT_PAINT) return Event_Skip;
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    auto* dialog = window ? dynamic_cast<Dialog*>(wxGetTopLevelParent(window)) : nullptr;
    if (dialog && dialog->IsShownOnScreen()) {
      done_ = true;
      // CallAfter moves act out of the paint handling into a later turn of the dialog's event
      // loop, where it may open message boxes or end the dialog.
      dialog->CallAfter([this, dialog] { act_(dialog); });
    }
    return Event_Skip;
  }

 private:
  std::function<void(Dialog*)> act_;
  bool done_ = false;
};

SearchResultItem File(const std::string& md5, const std::string& name, uint64_t size, int32_t type,
                      std::vector<std::string> sources) {
  SearchResultItem item;
  item.md5 = md5;
  item.name = name;
  item.size = size;
  item.type = type;
  item.time = "2007-01-01";
  // Sources are counted as given, repeats included: song.mp3 below lists three links, two of them
  // the same, and gets 3.
  item.mirrorCount = static_cast<int32_t>(sources.size());
  item.sources = std::move(sources);
  return item;
}

SearchResultSet Results() {
  SearchResultSet set;
  // The total is larger than the four items because the status text reports both numbers: 6
  // records found, 4 files after merging.
  set.total = 6;
  set.items = {File(std::string(32, 'b'), "big.iso", 2ull << 30, 6, {"vorn://10002/iso/big.iso"}),
               File(std::string(32, 'a'), "song.mp3", 900 * 1024, 2,
                    {"vorn://10002/music/song.mp3", "vorn://10003/m/song.mp3", "vorn://10002/music/song.mp3"}),
               File(std::string(32, 'c'), "talk.wma", 1536 * 1024, 2, {"http://h/pub/talk.wma"}),
               File(std::string(32, 'd'), "photos", 0, 128, {"vorn://10004/pics/photos/"})};
  // song.mp3 has three mirrors and the others one each, so it becomes row 0. Tests below use fixed
  // row numbers and rely on this order, for example on "photos" being row 3.
  SortSearchResults(set.items, kOrderByMirrors);
  return set;
}

// count files in that order, named by zero-padded numbers counting down (a name sort turns them
// round); each names its set by prefix.
SearchResultSet ManyFiles(int count, const std::string& prefix) {
  SearchResultSet set;
  set.total = count;
  for (int i = 0; i < count; ++i) {
    char number[16];
    // With a count of 3 the names carry 00002, 00001, 00000. The zero padding makes text order
    // equal number order, which the name sort test depends on.
    std::snprintf(number, sizeof number, "%05d", count - 1 - i);
    char md5[33];
    // The index as 32 hex digits gives each file in a set its own MD5; the buffer has one more
    // place for the terminator.
    std::snprintf(md5, sizeof md5, "%032x", i);
    const std::string name = prefix + number + ".mp3";
    set.items.push_back(File(md5, name, 1000, 2, {"vorn://10002/" + name}));
  }
  return set;
}

class SearchWindows : public viewtest::ViewWindowTest {
 protected:
  // The frame goes before the base class takes down the host, whose context the page was built
  // with. A test that destroys the frame itself must set frame_ to null.
  void TearDown() override {
    if (frame_) frame_->Destroy();
    ViewWindowTest::TearDown();
  }

  // Returns a page already filled with the four results. The page is a child of frame_, so the
  // pointer is good only as long as that frame lives.
  CSearchResultPage* ShowPage() {
    frame_ = new wxFrame(nullptr, wxID_ANY, "results", wxPoint(60, 60), wxSize(700, 300), wxBORDER_NONE);
    auto* page = new CSearchResultPage(frame_, host_->Context(), "sample", {});
    page->SetSize(frame_->GetClientSize());
    frame_->Show();
    EXPECT_TRUE(driver_.RunUntil([this] { return frame_->IsShownOnScreen(); }));
    page->ShowResults(Results());
    return page;
  }

  // Reads only the rows already in the model, so a column read while rows still wait is shorter
  // than the set.
  std::vector<std::string> Column(CSearchResultList* list, int column) {
    std::vector<std::string> texts;
    for (int row = 0; row < list->Model().RowCount(); ++row) texts.push_back(list->GetCellText(row, column));
    return texts;
  }

  wxFrame* frame_ = nullptr;
};

TEST_F(SearchWindows, TheRowsTheSummaryAndTheSizeSort) {
  CSearchResultPage* page = ShowPage();
  CSearchResultList* list = page->GetList();
  ASSERT_EQ(list->Model().RowCount(), 4);
  EXPECT_EQ(Column(list, kResultName)[0], "song.mp3") << "most mirrors first";
  EXPECT_EQ(Column(list, kResultNumber), (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(page->StatusText(),
            GBK("共搜索到6条记录，相同镜像合并后的文件数为:4 (点击上面的 前进=> 可以得到更多搜索结果!)"));

  // A click on the size header: 0B, 900K, 1.5M, 2G; the next click reverses.
  services_->listSort = ListSortState{};
  // The sort state is kept in the shared services, so it is reset before the first click to make
  // the direction predictable. The order must come from the byte counts: as text, "1.5M" would
  // sort before "900K".
  list->HeaderClicked(kResultSize);
  EXPECT_EQ(Column(list, kResultName), (std::vector<std::string>{"photos", "song.mp3", "talk.wma", "big.iso"}));
  list->HeaderClicked(kResultSize);
  EXPECT_EQ(Column(list, kResultName), (std::vector<std::string>{"big.iso", "talk.wma", "song.mp3", "photos"}));
  // A new answer brings the default order back.
  page->ShowResults(Results());
  EXPECT_EQ(Column(list, kResultName)[0], "song.mp3");
}

TEST_F(SearchWindows, ALargeSetGoesInBySlicesAndANewerSetReplacesWhatStillWaits) {
  CSearchResultPage* page = ShowPage();
  CSearchResultList* list = page->GetList();
  const int slice = static_cast<int>(CSearchResultList::kRowsPerSlice);
  // The extra 10 rows leave a last slice that is only partly full.
  const int many = 3 * slice + 10;
  page->ShowResults(ManyFiles(many, "old-"));
  // No event loop has run since ShowResults, so these rows were added by the call itself; the rest
  // need the loop. The status text already counts the whole set.
  EXPECT_EQ(list->Model().RowCount(), slice) << "the rows on the screen come at once";
  EXPECT_TRUE(list->RowsWaiting());
  EXPECT_EQ(page->StatusText(), SearchSummaryText(many, many));

  // The second answer before the first is all in: its rows only, in its order.
  const int fewer = 2 * slice + 3;
  page->ShowResults(ManyFiles(fewer, "new-"));
  ASSERT_TRUE(driver_.RunUntil([&] { return !list->RowsWaiting(); }));
  // Gives a slice left over from the first set a chance to run, so that stray "old-" rows would
  // show up in the count and names below.
  driver_.Settle();
  ASSERT_EQ(list->Model().RowCount(), fewer);
  const std::vector<std::string> names = Column(list, kResultName);
  const std::vector<std::string> numbers = Column(list, kResultNumber);
  const SearchResultSet expected = ManyFiles(fewer, "new-");
  // ASSERT stops at the first wrong row, which avoids one message for each row after a shift.
  for (int row = 0; row < fewer; ++row) {
    ASSERT_EQ(names[static_cast<size_t>(row)], expected.items[static_cast<size_t>(row)].name) << row;
    ASSERT_EQ(numbers[static_cast<size_t>(row)], std::to_string(row + 1)) << row;
  }
  EXPECT_EQ(page->StatusText(), SearchSummaryText(fewer, fewer));

  // The page closed while rows still wait: nothing is left to run.
  page->ShowResults(ManyFiles(many, "old-"));
  ASSERT_TRUE(list->RowsWaiting());
  // Destroy on a top-level window is deferred by wxWidgets, so Settle is what lets the deletion
  // and the pending slices meet. frame_ is cleared to keep TearDown from destroying it a second
  // time.
  frame_->Destroy();
  frame_ = nullptr;
  driver_.Settle();
}

TEST_F(SearchWindows, ASelectionOrASortWhileRowsArriveHoldsForEveryRow) {
  CSearchResultPage* page = ShowPage();
  CSearchResultList* list = page->GetList();
  const int many = 3 * static_cast<int>(CSearchResultList::kRowsPerSlice);
  page->ShowResults(ManyFiles(many, "f-"));
  ASSERT_TRUE(list->RowsWaiting());
  // A row selected meanwhile stays selected, and stays the same row, as the others come.
  list->Model().Select(2, true);
  const std::string selected = list->GetCellText(2, kResultName);
  ASSERT_TRUE(driver_.RunUntil([&] { return !list->RowsWaiting(); }));
  ASSERT_EQ(list->Model().RowCount(), many);
  // The index alone would not notice other content moving into row 2, so the name is compared as
  // well.
  EXPECT_EQ(list->Model().SelectedRows(), std::vector<int>{2});
  EXPECT_EQ(list->GetCellText(2, kResultName), selected);

  // A name sort while rows arrive orders them all: those in and those still waiting.
  page->ShowResults(ManyFiles(many, "f-"));
  ASSERT_TRUE(list->RowsWaiting());
  services_->listSort = ListSortState{};
  list->OnSortByName();
  // Checked before the event loop runs again: the sort must take in the waiting rows within its
  // own call.
  EXPECT_FALSE(list->RowsWaiting());
  driver_.Settle();
  const std::vector<std::string> names = Column(list, kResultName);
  ASSERT_EQ(names.size(), static_cast<size_t>(many));
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << names.front() << " ... " << names.back();
  // This name belongs to the last file of the set, one that was still waiting when the sort began.
  // Finding it first shows that the sort covered more than the visible slice.
  EXPECT_EQ(names.front(), "f-00000.mp3");
}

TEST_F(SearchWindows, DoubleClicksOpenTheLinksTheFolderOrTheProperties) {
  CSearchResultList* list = ShowPage()->GetList();
  // The web links carry this id as "uid=7", so it is set before any activation.
  services_->app.userId = UserId{7};
  // The comment link of row 1 opens inside the program, even with another row selected.
  list->Model().Select(2, true);
  list->OnActivate(0, kResultComment);
  const std::string root = services_->remote.GetWebRoots().webRoot3;
  EXPECT_TRUE(services_->calls.Has("page " + root + "filenote.jsp?obj=song.mp3&md5=" + std::string(32, 'a') + "&uid=7"))
      << services_->calls.list.back();
  list->OnActivate(0, kResultMobile);
  EXPECT_TRUE(services_->calls.Has("page " + root + "cellphone.jsp?obj=song.mp3&uid=7"));

  // Elsewhere: the first selected row's properties.
  list->OnActivate(0, kResultName);
  // Row 0 is activated but row 2 is selected, and row 2 supplies the MD5 and name. The link
  // columns above work the other way round and use the activated row.
  EXPECT_TRUE(services_->calls.Has("download properties " + list->GetCellText(2, kResultMd5)));
  ASSERT_FALSE(services_->dialogs.properties.empty());
  EXPECT_EQ(services_->dialogs.properties.back().origin, DownloadOrigin::kSearchResult);
  EXPECT_EQ(services_->dialogs.properties.back().fileName, list->GetCellText(2, kResultName));

  // A folder row opens its folder page.
  list->Model().ClearSelection();
  const int folder = 3;
  ASSERT_EQ(list->GetCellText(folder, kResultName), "photos");
  list->Model().Select(folder, true);
  list->OnActivate(folder, kResultName);
  EXPECT_TRUE(driver_.RunUntil([&] { return host_->GetRightView()->GetTabs()->GetPageCount() > 0; }));
  EXPECT_EQ(host_->GetRightView()->GetTabs()->GetActivePage()->GetAddress(), "vorn://10004/pics/");
}

TEST_F(SearchWindows, EnterRemoteFolderListsOneFolderPerSource) {
  CSearchResultList* list = ShowPage()->GetList();
  std::vector<std::vector<std::string>> chosen;
  list->SetFolderChooser([&](const std::vector<std::string>& folders) { chosen.push_back(folders); });
  list->Model().Select(0, true);
  list->Model().Select(1, true);
  list->OnEnterRemoteFolder();
  // The chooser is called once for each of the two selected rows. Within a row each source link
  // loses its file name and the slash before it, and repeats stay: song.mp3 gives three folders,
  // two of them equal.
  ASSERT_EQ(chosen.size(), 2u);
  EXPECT_EQ(chosen[0], (std::vector<std::string>{"vorn://10002/music", "vorn://10003/m", "vorn://10002/music"}));
  // Several rows with the folder picker cancelled add nothing.
  list->SetFolderPicker([](std::string&) { return false; });
  // Rows 0 and 1 are still selected here. The count is compared before and after because the list
  // may already hold earlier calls.
  const size_t calls = services_->calls.list.size();
  list->OnDownloadNow();
  EXPECT_EQ(services_->calls.list.size(), calls);
}

TEST_F(SearchWindows, TheAdvancedSearchStoresItsChoiceOnlyWhenAccepted) {
  // A reference to the live setting, so the checks inside the dialog see a write the moment it
  // happens.
  uint8_t& setting = services_->app.settings.options.forbidPopupWnd;
  setting = 0;
  {
    CAdvSearchDlg dialog(nullptr, host_->Context());
    OnceShown<CAdvSearchDlg> act([&](CAdvSearchDlg* d) {
      EXPECT_FALSE(d->KeywordField(0)->IsEnabled());
      EXPECT_EQ(d->NoWindowBox()->GetCheck(), 0);
      // The click is built by hand and sent to the box itself, with the box's id and event object,
      // so no pointer movement is needed.
      wxCommandEvent click(wxEVT_BUTTON, d->NoWindowBox()->GetId());
      click.SetEventObject(d->NoWindowBox());
      d->NoWindowBox()->ProcessWindowEvent(click);
      EXPECT_TRUE(d->NoWindow());
      // "100M" above "1M": refused, and the setting stays as it was.
      d->LowerList()->SetSelection(4);
      // The two lists are ordered differently: index 4 is "100M" in the lower one and "1M" in the
      // upper one, which makes the range empty.
      d->UpperList()->SetSelection(4);
      d->OnSearch();
      EXPECT_EQ(services_->boxes.Count(), 1u);
      EXPECT_EQ(setting, 0) << "written before the range was checked";
      // A refused search leaves the dialog open, so the test has to end it or ShowModal would not
      // return.
      d->EndModal(wxID_CANCEL);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(setting, 0);
  }
  CAdvSearchDlg dialog(nullptr, host_->Context());
  OnceShown<CAdvSearchDlg> act([&](CAdvSearchDlg* d) {
    wxCommandEvent click(wxEVT_BUTTON, d->NoWindowBox()->GetId());
    click.SetEventObject(d->NoWindowBox());
    d->NoWindowBox()->ProcessWindowEvent(click);
    d->UpperList()->SetSelection(2);  // "500M"
    d->OnSearch();
  });
  // Nothing calls EndModal this time; an accepted OnSearch closes the dialog with OK by itself.
  EXPECT_EQ(dialog.ShowModal(), wxID_OK);
  EXPECT_EQ(setting, 1);
  EXPECT_EQ(dialog.LowerBound(), 0u);
  // The "500M" entry stands for 512 * 1024 * 1024 = 536870912 bytes, while the untouched lower
  // list gives 0.
  EXPECT_EQ(dialog.UpperBound(), 536870912u);
}

TEST_F(SearchWindows, TheSiteChooserOpensTheSelectedFoldersInsideTheProgram) {
  std::vector<std::string> folders;
  // These 22 folders and the ftp one make 23, enough to bring up the question.
  for (int i = 0; i < 22; ++i) folders.push_back("vorn://1000" + std::to_string(i) + "/share");
  folders.push_back("ftp://h/pub");
  CSiteChooserDlg dialog(nullptr, host_->Context(), folders);
  testsupport::MessageBoxes& boxes = services_->boxes;
  boxes.Answer({0});  // Cancel to the question
  std::vector<std::string> opened;
  dialog.SetOpener([&](const std::string& folder) { opened.push_back(folder); });
  OnceShown<CSiteChooserDlg> act([&](CSiteChooserDlg* d) {
    d->OnOpenFolders();  // nothing selected
    EXPECT_EQ(boxes.Shown().back().second, GBK("请选中1至多个文件目录"));
    d->ToggleSelectAll();
    d->OnOpenFolders();  // 23 selected: asked, and "Cancel" keeps the dialog open
    // One entry per box so far, in order: the notice for an empty selection with OK alone, then
    // the question with OK and Cancel.
    EXPECT_EQ(boxes.Buttons(), (std::vector<int>{kBoxOk, kBoxOkCancel}));
    EXPECT_TRUE(opened.empty());
    d->ToggleSelectAll();
    wxArrayInt none;
    EXPECT_EQ(d->List()->GetSelections(none), 0) << "Ctrl+A twice selects none";
    // Twenty passes without a question and 23 does not, so the limit lies between them. The box
    // count stays at 2 after the dialog closes.
    for (int i = 0; i < 20; ++i) d->List()->SetSelection(i);
    d->OnOpenFolders();  // 20 open without a question
  });
  EXPECT_EQ(dialog.ShowModal(), wxID_OK);
  EXPECT_EQ(boxes.Count(), 2u);
  ASSERT_EQ(opened.size(), 20u);
  EXPECT_EQ(opened.front(), "vorn://10000/share");
}

}  // namespace
