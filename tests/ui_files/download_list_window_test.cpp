// The download list in the download view, driven by real input on the display: the right-click
// menu and its task properties, which reach the page dialogs' download-properties seam; the Delete
// key on the selected rows; a double click on a row's comment column, which opens the comment page
// with the desktop's opener; the selection and the task properties across updates.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/frame.h>

#include "common/gbk_text.h"
#include "tests/ui_views/view_host.h"
#include "ui/files/download_view.h"
#include "ui/skin/skin_menu_window.h"

namespace {

class DownloadListWindow : public viewtest::ViewWindowTest {
 protected:
  void SetUp() override {
    ViewWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    frame_ = new wxFrame(nullptr, wxID_ANY, "downloads", wxPoint(40, 40), wxSize(760, 260), wxBORDER_NONE);
    view_ = new CDownloadView(frame_, host_->Context());
    view_->SetSize(frame_->GetClientSize());
    list_ = view_->ListDialog();
    const std::string folder = services_->app.programDir;
    for (const char* name : {"a.bin", "b.bin", "c.bin"}) {
      DownloadRequest request;
      request.localPath = folder + name;
      request.sources = {std::string("vorn://10002/") + name};
      request.md5 = std::string(32, name[0]);
      list_->AddTask(request);
    }
    frame_->Show();
    ASSERT_TRUE(driver_.RunUntil([this] { return frame_->IsShownOnScreen(); }));
    ASSERT_TRUE(driver_.Activate(frame_));
    driver_.Settle();
  }
  void TearDown() override {
    if (frame_) frame_->Destroy();
    ViewWindowTest::TearDown();
  }

  // A client point of the list on that row and column.
  wxPoint At(int row, int column) {
    CSkinListCtrl* list = list_->List();
    int x = 0;
    for (int c = 0; c < column; ++c) x += list->Model().Column(c).width;
    x += list->Model().Column(column).width / 2;
    for (int y = list->GetHeaderHeight(); y < list->GetClientSize().y; ++y)
      if (list->HitTest(wxPoint(x, y)) == row) return wxPoint(x, y + 3);
    ADD_FAILURE() << "row " << row << " not in view";
    return wxPoint(x, 0);
  }
  SkinMenuWindow* OpenMenu() {
    for (wxWindow* child : list_->GetChildren())
      if (auto* menu = dynamic_cast<SkinMenuWindow*>(child); menu && menu->IsShown()) return menu;
    return nullptr;
  }

  wxFrame* frame_ = nullptr;
  CDownloadView* view_ = nullptr;
  CDownloadListDlg* list_ = nullptr;
};

TEST_F(DownloadListWindow, TheRightClickMenuOpensTheTaskPropertiesOfTheRow) {
  ASSERT_TRUE(driver_.MoveTo(list_->List(), At(1, 0)));
  driver_.Input().MouseClick(wxMOUSE_BTN_RIGHT);
  ASSERT_TRUE(driver_.RunUntil([this] { return OpenMenu() != nullptr; }));
  EXPECT_EQ(list_->SelectedRows(), std::vector<int>{1});
  // "任务属性" is the last entry.
  SkinMenuWindow* menu = OpenMenu();
  const wxRect item = menu->ItemScreenRect(13);
  driver_.Input().MouseMove(item.GetLeft() + item.GetWidth() / 2, item.GetTop() + item.GetHeight() / 2);
  driver_.Settle();
  driver_.Input().MouseClick();
  EXPECT_TRUE(WaitFor("download properties " + std::string(32, 'b')));
}

TEST_F(DownloadListWindow, TheDeleteKeyDeletesTheSelectedRowsAfterTheQuestion) {
  ListModel& model = list_->List()->Model();
  model.Select(0, true);
  model.Select(2, true);
  list_->List()->SetFocus();
  driver_.Settle();
  services_->boxes.Answer({1});  // OK to the question
  driver_.Input().Char(WXK_DELETE);
  ASSERT_TRUE(driver_.RunUntil([this] { return list_->Table().RowCount() == 1; }));
  EXPECT_EQ(list_->Table().Row(0).localPath, services_->app.programDir + "b.bin");
  EXPECT_EQ(services_->boxes.Lines().front(), GBK("温馨提示") + "|" + GBK("您确实要删除这些任务? \n"));
}

TEST_F(DownloadListWindow, ADoubleClickOnTheCommentColumnOpensTheCommentPage) {
  services_->remote.ApplyFileText("<WEBROOTURL3>http://portal.example/</WEBROOTURL3>");
  ASSERT_TRUE(driver_.MoveTo(list_->List(), At(0, kDlColComment)));
  driver_.Input().MouseDblClick();
  ASSERT_TRUE(driver_.RunUntil([this] { return !services_->launched.empty(); }));
  const std::vector<std::string>& argv = services_->launched.back();
  ASSERT_EQ(argv.size(), 2u);
  EXPECT_EQ(argv[1].rfind("http://portal.example/filenote.jsp?obj=a%2Ebin&md5=", 0), 0u) << argv[1];
}

// A selected row stays selected while rows above it go, rows come and states change its cells;
// the task properties then open for that row, with its size as a number.
TEST_F(DownloadListWindow, TheSelectionStaysWithItsRowAndTheTaskPropertiesReadItsRecord) {
  ListModel& model = list_->List()->Model();
  model.Select(2, true);  // c.bin
  DownloadTaskTable& table = list_->Table();
  const DownloadRowId chosen = table.Row(2).id;
  table.Delete(table.Row(0).id);
  DownloadRequest added;
  added.localPath = services_->app.programDir + "d.bin";
  added.sources = {"vorn://10002/d.bin"};
  list_->AddTask(added);
  DownloadStateItem state;
  state.state = 1;
  state.localPath = services_->app.programDir + "c.bin";
  state.totalSize = 10400000;
  state.downloadedSize = 5200000;
  state.hostsDownloading = 1;
  view_->OnDownloadStates({state});
  ASSERT_EQ(list_->SelectedRows(), std::vector<int>{1});
  EXPECT_EQ(list_->SelectedIds(), std::vector<DownloadRowId>{chosen});
  EXPECT_EQ(model.Text(1, kDlColName), "c.bin");
  EXPECT_EQ(model.Text(1, kDlColProgress), "50%");
  EXPECT_EQ(model.Text(1, kDlColSize), "9.917M");

  list_->RunCommand(kDlCmdTaskProperties);
  ASSERT_FALSE(services_->dialogs.properties.empty());
  const DownloadPropertiesRequest& request = services_->dialogs.properties.back();
  EXPECT_EQ(request.fileName, "c.bin");
  EXPECT_EQ(request.md5, std::string(32, 'c'));
  EXPECT_EQ(request.sizeText, "9.917M");
  EXPECT_EQ(request.exactSize, 10400000);
}

// The states of many tasks go in over turns of the loop, into the table and the list's cells; a
// list closed before the rest of an update went in takes no more (its turns went with it).
TEST_F(DownloadListWindow, ManyStatesGoInOverTurnsAndEndWithTheList) {
  const std::string folder = services_->app.programDir;
  const int count = static_cast<int>(DownloadTaskTable::kStateSlice) + 7;
  std::vector<DownloadStateItem> states;
  for (int i = 0; i < count; ++i) {
    DownloadRequest request;
    request.localPath = folder + "many" + std::to_string(i) + ".bin";
    request.sources = {"vorn://10002/many.bin"};
    if (i >= 3) list_->AddTask(request);  // a.bin, b.bin and c.bin are rows 0 to 2
    DownloadStateItem state;
    state.state = 1;
    state.localPath = i < 3 ? folder + std::string(1, static_cast<char>('a' + i)) + ".bin" : request.localPath;
    state.totalSize = 100;
    state.downloadedSize = 40;
    state.hostsDownloading = 1;
    states.push_back(state);
  }
  ListModel& model = list_->List()->Model();
  view_->OnDownloadStates(states);
  EXPECT_EQ(model.Text(0, kDlColProgress), "40%");
  EXPECT_EQ(model.Text(count - 1, kDlColProgress), "0%");
  ASSERT_TRUE(driver_.RunUntil([this] { return !list_->Table().StatesPending(); }));
  EXPECT_EQ(model.Text(count - 1, kDlColProgress), "40%");

  for (DownloadStateItem& state : states) state.downloadedSize = 60;
  view_->OnDownloadStates(states);
  ASSERT_TRUE(list_->Table().StatesPending());
  view_->Destroy();
  view_ = nullptr;
  list_ = nullptr;
  // Posted after the list's next turn would have been: once it ran, that turn is past.
  bool ran = false;
  wxTheApp->CallAfter([&ran] { ran = true; });
  EXPECT_TRUE(driver_.RunUntil([&] { return ran; }));
}

}  // namespace
