// The left view built with the files part's pages: the share and history pages stand in its
// pages 1 and 3 (the people part's pages 0 and 2 are the view tests' stand-ins), and what the
// share dialogs and the menus hand the left view reaches them.
#include "ui/files/files_left_pages.h"

#include <string>

#include <gtest/gtest.h>
#include <wx/frame.h>

#include "ui/files/history_page.h"
#include "ui/files/share_page.h"
#include "ui/views/left_view.h"
#include "tests/ui_views/stand_in_pages.h"
#include "tests/ui_views/view_host.h"

namespace {

// The files part's share and history pages beside the stand-ins of the people part's pages.
class FilesPagesBesideStandIns : public viewtest::StandInLeftPages {
 public:
  SharePage* MakeSharePage(wxWindow* parent, ViewContext& context) override {
    return files.MakeSharePage(parent, context);
  }
  HistoryPage* MakeHistoryPage(wxWindow* parent, ViewContext& context) override {
    return files.MakeHistoryPage(parent, context);
  }
  FilesLeftPages files;
};

using FilesLeftView = viewtest::ViewWindowTest;

TEST_F(FilesLeftView, TheShareAndHistoryPagesAreTheFilesPartsAndTakeWhatTheLeftViewIsHanded) {
  testsupport::TempDir files;
  services_->app.config.pubRoot = files.path();
  FilesPagesBesideStandIns pages;
  const ViewContext& c = host_->Context();
  ViewContext context{c.app,       c.skin,    c.colors,   c.remote,   c.bridge,  c.boxes,       c.search,
                      c.kavel,     c.ipvane,  c.messages, c.delivery, c.sound,   c.clock,       c.frame,
                      c.launch,    c.opener,  c.brocast,  c.panes,    c.dialogs, c.pageDialogs, pages,
                      c.filePages, c.answers, c.listSort, c.people};
  auto* frame = new wxFrame(nullptr, wxID_ANY, "left", wxPoint(60, 60), wxSize(200, 400), wxBORDER_NONE);
  auto* left = new CLeftView(frame, context);
  left->SetSize(frame->GetClientSize());
  frame->Show();
  ASSERT_TRUE(driver_.RunUntil([frame] { return frame->IsShownOnScreen(); }));

  auto* share = dynamic_cast<CSharePage*>(left->GetSharePage());
  ASSERT_NE(share, nullptr);
  ASSERT_NE(dynamic_cast<CHistoryPage*>(left->GetHistoryPage()), nullptr);

  left->ShowPage(CLeftView::kShare);
  services_->app.config.shareMap["films"] = files.path();
  left->AddSharePath("films", files.path());
  EXPECT_NE(share->GetTree()->Model().FindByText("films"), kNoNode);

  // A history command shows the history page; the share page hides.
  left->ShowHistoryBranch(3);
  EXPECT_EQ(share->IsShown(), false);
  frame->Destroy();
  driver_.Settle();
}

}  // namespace
