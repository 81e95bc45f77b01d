/*
 * Builds the services, the window and the fixture that the view tests run on. `ViewServices` owns
 * the state and the fakes, `ViewHost` passes references to them to four panes through one context,
 * and `ViewWindowTest` creates both for each test. The services must therefore outlive the host.
 */
#include "tests/ui_views/view_host.h"

#include <algorithm>

#include <wx/app.h>

namespace viewtest {

bool Calls::Has(const std::string& call) const { return std::find(list.begin(), list.end(), call) != list.end(); }

ViewServices::ViewServices()
    : colors(VORN_PROGRAM_DIR),
      skin(SkinContext::ForSkin(colors, failure, std::string(VORN_PROGRAM_DIR) + "/", "sea")),
      boxes(calls),
      bridge(home.path() + "/", anyThreadBoxes),
      search(home.path() + "/", home.path() + "/", remote, anyThreadBoxes),
      delivery(*wxTheApp),
      dialogs(calls) {
  // The program folder is a temporary one, so files written there stay out of the build;
  // `installDir` points at the built program.
  app.programDir = home.path() + "/";
  app.installDir = std::string(VORN_PROGRAM_DIR) + "/";
  app.skinType = "sea";
  app.userId = UserId{1000};
  app.config.uid = UserId{1000};
}

ViewHost::ViewHost(ViewServices& s)
    : wxFrame(nullptr, wxID_ANY, "views", wxPoint(40, 40), wxSize(1100, 720), wxBORDER_NONE),
      calls_(s.calls),
      context_{s.app,
               s.skin,
               s.colors,
               s.remote,
               s.bridge,
               s.anyThreadBoxes,
               s.search,
               s.kavel,
               s.ipvane,
               s.messages,
               s.delivery,
               s.sound,
               s.clock,
               *this,
               [&s](const std::vector<std::string>& argv) {
                 s.launched.push_back(argv);
                 return true;
               },
               s.opener,
               s.brocast,
               *this,
               s.dialogs,
               s.dialogs,
               s.leftPages,
               s.filePages,
               s.answers,
               s.listSort,
               s.people} {
  top_ = new CVornView(this, context_);
  left_ = new CLeftView(this, context_);
  right_ = new RecordingRightView(this, context_, calls_);
  bottom_ = new CBottomView(this, context_);
  // `LayOut` uses all four panes, so the handler is bound only once they exist; the call after it
  // places them for the size the frame already has.
  Bind(wxEVT_SIZE, [this](wxSizeEvent&) { LayOut(); });
  LayOut();
}

void ViewHost::LayOut() {
  const wxSize size = GetClientSize();
  constexpr int kTop = 108;
  constexpr int kBottom = 21;
  constexpr int kLeft = 170;
  top_->SetSize(0, 0, size.x, kTop);
  left_->SetSize(0, kTop, kLeft, size.y - kTop - kBottom);
  // Six pixels stay free between the left and right views: in a client area 1100 wide the right
  // view starts at 176 and is 924 wide.
  right_->SetSize(kLeft + 6, kTop, size.x - kLeft - 6, size.y - kTop - kBottom);
  bottom_->SetSize(0, size.y - kBottom, size.x, kBottom);
}

void ViewWindowTest::SetUp() {
  REQUIRE_TOOLKIT();
  services_ = std::make_unique<ViewServices>();
  host_ = new ViewHost(*services_);
  host_->Show();
  ASSERT_TRUE(driver_.RunUntil([this] { return host_->IsShownOnScreen(); }));
  ASSERT_TRUE(driver_.Activate(host_));
  ASSERT_TRUE(driver_.MoveTo(host_->Right(), wxPoint(300, 300)));
  driver_.Settle();
}

void ViewWindowTest::TearDown() {
  // wxWidgets deletes a destroyed frame later, from the event loop. Settling here lets that happen
  // while the services its context refers to are still alive.
  if (host_) host_->Destroy();
  driver_.Settle();
}

void ViewWindowTest::ClickAt(wxWindow* window, wxPoint point) {
  if (point == wxDefaultPosition) point = wxPoint(window->GetClientSize().x / 2, window->GetClientSize().y / 2);
  ASSERT_TRUE(driver_.MoveTo(window, point));
  driver_.Input().MouseClick();
}

}  // namespace viewtest
