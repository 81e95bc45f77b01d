// The share page over a temporary share root and share, and the two share folder dialogs, in
// windows of their own beside the views' stand-in main window.
#include "ui/files/share_page.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/eventfilter.h>
#include <wx/frame.h>

#include "common/gbk_text.h"
#include "tests/support/file_bytes.h"
#include "tests/ui_views/view_host.h"
#include "ui/files/core/share_config.h"
#include "ui/files/share_dialogs.h"
#include "ui/skin/wx_text.h"

namespace {

using testsupport::ReadBytes;
using testsupport::WriteBytes;

// The bytes of config.xml ahead of its MAP element, CR LF line ends included. The fixture writes
// them and the expected files below start with them again, so a save that altered the UID or the
// line ends would fail the byte comparisons.
const std::string kConfigHead =
    "<?xml version=\"1.0\" encoding=\"GB2312\" ?>\r\n<Configuration>\r\n<UID>1000</UID>\r\n";

// Sets up one share root holding a file and a subfolder, and one share named music, kept the same
// in the running configuration and in config.xml so that a test can check both after a change. The
// page tests call ShowPage first; the dialog tests need no frame.
class ShareWindows : public viewtest::ViewWindowTest {
 protected:
  void SetUp() override {
    ViewWindowTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that call, so it has to be
    // checked here before services_ is used.
    if (IsSkipped() || HasFatalFailure()) return;
    std::filesystem::create_directories(files_ / "root/docs");
    WriteBytes(files_ / "root/a.txt", "a");
    std::filesystem::create_directories(files_ / "music");
    WriteBytes(Config(), kConfigHead + "<MAP>\r\n<VIRTUALPATH>music</VIRTUALPATH>\r\n<PATH>" + (files_ / "music") +
                             "</PATH>\r\n</MAP>\r\n</Configuration>\r\n");
    VornAppState& app = services_->app;
    app.config.pubRoot = files_ / "root";
    app.config.shareMap = {{"music", files_ / "music"}};
  }
  void TearDown() override {
    // The page is a child of the frame and goes with it. The pointer is still null when SetUp was
    // skipped or the test never called ShowPage.
    if (frame_) frame_->Destroy();
    ViewWindowTest::TearDown();
  }
  // The name is appended without a separator, so programDir has to end with one.
  std::string Config() const { return services_->app.programDir + "config.xml"; }

  CSharePage* ShowPage() {
    frame_ = new wxFrame(nullptr, wxID_ANY, "share", wxPoint(60, 60), wxSize(240, 360), wxBORDER_NONE);
    auto* page = new CSharePage(frame_, host_->Context());
    page->SetSize(frame_->GetClientSize());
    frame_->Show();
    // The tests send mouse and key input to the real window, which needs the frame on screen and
    // active first. The checks are EXPECT because ASSERT cannot be used in a function that returns
    // a value.
    EXPECT_TRUE(driver_.RunUntil([this] { return frame_->IsShownOnScreen(); }));
    EXPECT_TRUE(driver_.Activate(frame_));
    driver_.Settle();
    return page;
  }

  testsupport::TempDir files_;
  wxFrame* frame_ = nullptr;
};

TEST_F(ShareWindows, TheTreeListsTheRootAndSharesAndDeleteRemovesAShareFromConfig) {
  CSharePage* page = ShowPage();
  TreeModel& model = page->GetTree()->Model();
  const auto& top = model.Children(kTreeRoot);
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(model.Text(top[0]), "root");
  EXPECT_EQ(model.Text(top[1]), "music");

  // A double click on the root's label opens it: its folder is listed.
  const wxRect label = page->GetTree()->LabelRect(top[0]);
  // Four pixels in from the left edge and halfway down lands on the label's text rather than on
  // its border.
  ASSERT_TRUE(driver_.MoveTo(page->GetTree(), wxPoint(label.x + 4, label.y + label.height / 2)));
  driver_.Input().MouseDblClick();
  // The simulated click reaches the tree through the event loop, so the expansion has to be waited
  // for.
  ASSERT_TRUE(driver_.RunUntil([&] { return model.IsExpanded(top[0]); }));
  EXPECT_NE(model.FindByText("a.txt", top[0]), kNoNode);
  EXPECT_NE(model.FindByText("docs", top[0]), kNoNode);

  // Delete on the root and on a file inside it is refused.
  page->DeleteShare(top[0]);
  page->DeleteShare(model.FindByText("a.txt"));
  EXPECT_EQ(services_->boxes.Lines(), (std::vector<std::string>{GBK("提示") + "|" + GBK("不能删除共享根目录"),
                                                                GBK("提示") + "|" + GBK("不能删除子目录")}));

  // The Delete key on the selected share takes it out of the map and of config.xml.
  const TreeNodeId music = model.FindByText("music");
  // Both steps are needed: the key press goes to the focused window, and the selection tells it
  // which share is meant.
  model.Select(music);
  page->GetTree()->SetFocus();
  driver_.Input().Char(WXK_DELETE);
  ASSERT_TRUE(driver_.RunUntil([&] { return !model.Exists(music); }));
  EXPECT_TRUE(services_->app.config.shareMap.empty());
  // With its last share gone the MAP element stays in the file, empty, and the head is unchanged.
  EXPECT_EQ(ReadBytes(Config()), kConfigHead + "<MAP>\r\n</MAP>\r\n</Configuration>\r\n");
}

TEST_F(ShareWindows, AFileOpensWithTheDesktopAndAMissingOneIsReported) {
  CSharePage* page = ShowPage();
  TreeModel& model = page->GetTree()->Model();
  // Files get their nodes only when the folder is opened, so without this a.txt could not be
  // found.
  model.Expand(page->Tree().RootNode(), TreeNotify::kTell);
  page->OpenNode(model.FindByText("a.txt"));
  ASSERT_EQ(services_->launched.size(), 1u);
  EXPECT_EQ(services_->launched[0].back(), files_ / "root/a.txt");

  std::filesystem::remove(files_ / "root/a.txt");
  // The tree is not told of the removal, so the node is still found and the missing file shows
  // only on opening.
  page->OpenNode(model.FindByText("a.txt"));
  EXPECT_EQ(services_->boxes.Lines(),
            std::vector<std::string>{GBK("提示") + "|" + GBK("无法打开文件，你可能已经转移了该文件")});
}

TEST_F(ShareWindows, ShowingThePageAgainRebuildsItFromTheMap) {
  CSharePage* page = ShowPage();
  // The map is changed behind the page's back; only the hide and show that follow can bring the
  // new share into the tree.
  services_->app.config.shareMap["more"] = files_ / "root/docs";
  page->Hide();
  page->Show();
  driver_.Settle();
  EXPECT_NE(page->GetTree()->Model().FindByText("more"), kNoNode);
}

// Runs a dialog modally; act works on it from inside its modal loop once it has been painted.
template <class Dialog>
class WhenShown : public wxEventFilter {
 public:
  explicit WhenShown(std::function<void(Dialog*)> act) : act_(std::move(act)) { wxEvtHandler::AddFilter(this); }
  ~WhenShown() override { wxEvtHandler::RemoveFilter(this); }
  // Sees events before their handlers do and always returns Event_Skip, so normal handling goes
  // on. The painted window may be a control inside the dialog, hence the step up to its top-level
  // parent; paints of other windows fail the cast and are ignored.
  int FilterEvent(wxEvent& event) override {
    if (done_ || event.GetEventType() != wxEVT_PAINT) return Event_Skip;
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    auto* dialog = window ? dynamic_cast<Dialog*>(wxGetTopLevelParent(window)) : nullptr;
    if (dialog && dialog->IsShownOnScreen()) {
      done_ = true;
      // Deferred so that act runs from the event loop and not in the middle of a paint. The call
      // holds this, so the filter must outlive it.
      dialog->CallAfter([this, dialog] { act_(dialog); });
    }
    return Event_Skip;
  }

 private:
  std::function<void(Dialog*)> act_;
  bool done_ = false;
};

template <class Dialog>
int RunDialog(Dialog& dialog, std::function<void(Dialog*)> act) {
  // Registered before ShowModal, which blocks until the dialog ends.
  WhenShown<Dialog> shown(std::move(act));
  return dialog.ShowModal();
}

// The event is handled before this returns, so a test can check the outcome or press again on the
// next line.
void PressOk(CShareFolderDlg* dialog) {
  wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
  press.SetEventObject(dialog->OkButton());
  dialog->OkButton()->ProcessWindowEvent(press);
}

TEST_F(ShareWindows, TheAddDialogRefusesBadInputAndWritesTheNewShare) {
  CAddShareDlg dialog(nullptr, host_->Context());
  // Acts as a cancelled choice, so no real folder dialog can open and block the test.
  dialog.SetFolderPicker([](wxWindow*, const std::string&, std::string&) { return false; });
  const std::string fresh = files_ / "fresh";
  const int result = RunDialog<CAddShareDlg>(dialog, [&](CAddShareDlg* d) {
    // A file is no share folder; a blank name is none; then a new folder under a good name.
    d->FolderField()->GetTextCtrl()->ChangeValue(ToWx(files_ / "root/a.txt"));
    PressOk(d);
    d->FolderField()->GetTextCtrl()->ChangeValue(ToWx(fresh));
    d->NameBox()->SetValue("   ");
    PressOk(d);
    // The blanks around the name are dropped: the share is stored as "films". The three blanks
    // above leave nothing and are refused.
    d->NameBox()->SetValue(" films ");
    PressOk(d);
  });
  EXPECT_EQ(result, wxID_OK);
  const std::string caption = GBK(" VornTibo小提示 ");
  EXPECT_EQ(services_->boxes.Lines(), (std::vector<std::string>{caption + "|" + GBK("所添加的共享目录不正确!"),
                                                                caption + "|" + GBK("新加共享目录名不能为空!")}));
  EXPECT_TRUE(std::filesystem::is_directory(fresh));
  EXPECT_EQ(services_->app.config.shareMap.at("films"), fresh);
  // The films entry is written ahead of music although music was there first.
  EXPECT_EQ(ReadBytes(Config()), kConfigHead + "<MAP>\r\n<VIRTUALPATH>films</VIRTUALPATH>\r\n<PATH>" + fresh +
                                     "</PATH>\r\n<VIRTUALPATH>music</VIRTUALPATH>\r\n<PATH>" + (files_ / "music") +
                                     "</PATH>\r\n</MAP>\r\n</Configuration>\r\n");
}

TEST_F(ShareWindows, TheChangeDialogAsksBeforeABroadFolderAndReportsAConfigWithoutItsRoot) {
  const std::string broken = "<?xml version=\"1.0\" ?>\r\n<UID>1</UID>\r\n";
  // Well-formed lines but no Configuration element, so the later save has nowhere to put the new
  // root.
  WriteBytes(Config(), broken);
  CChangeShareDlg dialog(nullptr, host_->Context());
  EXPECT_EQ(dialog.CurrentRootText()->GetLabel(), ToWx(files_ / "root"));
  dialog.SetFolderPicker([&](wxWindow*, const std::string&, std::string& folder) {
    folder = files_ / "music";
    return true;
  });
  services_->boxes.Answer({0});
  const int result = RunDialog<CChangeShareDlg>(dialog, [&](CChangeShareDlg* d) {
    d->FolderField()->GetTextCtrl()->ChangeValue("/");
    PressOk(d);  // asked, and the user says no
    EXPECT_EQ(services_->app.config.pubRoot, files_ / "root");
    wxCommandEvent browse(wxEVT_BUTTON, d->BrowseButton()->GetId());
    browse.SetEventObject(d->BrowseButton());
    d->BrowseButton()->ProcessWindowEvent(browse);
    PressOk(d);
  });
  EXPECT_EQ(result, wxID_OK);
  // The Yes/No box belongs to "/" alone; the music folder is taken without a question, and the
  // second box reports the failed write.
  EXPECT_EQ(services_->boxes.Buttons(), (std::vector<int>{kBoxYesNo, kBoxOk}));
  ASSERT_EQ(services_->boxes.Count(), 2u);
  EXPECT_EQ(services_->boxes.Shown()[1].second, ConfigWriteProblem(ConfigWrite::kNoRoot));
  // The new root holds in memory even though the file could not be written and keeps its old
  // bytes.
  EXPECT_EQ(services_->app.config.pubRoot, files_ / "music");
  EXPECT_EQ(ReadBytes(Config()), broken);
}

}  // namespace

namespace {

TEST_F(ShareWindows, ThePageDialogsRunTheShareDialogsAndNoOther) {
  EXPECT_FALSE(RunShareDialog(ProgramDialog::Login, nullptr, host_->Context()));
  bool shown = false;
  // RunShareDialog makes its own dialog, so there is no object to hand to RunDialog and the filter
  // is registered directly.
  WhenShown<CChangeShareDlg> cancel([&](CChangeShareDlg* dialog) {
    shown = true;
    dialog->EndModal(wxID_CANCEL);
  });
  // True says that the dialog was one of the share dialogs, not that the user accepted it.
  EXPECT_TRUE(RunShareDialog(ProgramDialog::ChangeShareRoot, nullptr, host_->Context()));
  EXPECT_TRUE(shown);
  EXPECT_EQ(services_->app.config.pubRoot, files_ / "root");  // cancelled: nothing changed
}

}  // namespace
