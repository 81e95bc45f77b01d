#pragma once
// The views in a window of their own for the view tests: a frame that stands in for the main
// window (MainFrameHost) and records what the views ask of it, a right view, a dialog opener and
// a message-box sink that record their calls in the same list, a launcher that records what it
// would start, and the application's state and services over the skins the build drew.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/thread.h>
#include <gtest/gtest.h>

#include "common/user_id.h"
#include "platform/clock.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/message_boxes.h"
#include "tests/ui_views/silent_sound.h"
#include "tests/ui_skin/ui_driver.h"
#include "tests/ui_skin/test_failures.h"
#include "tests/ui_views/stand_in_pages.h"
#include "ui/link/bridge_binding.h"
#include "ui/link/library_module.h"
#include "ui/link/message_box_sink.h"
#include "ui/link/search_client.h"
#include "ui/link/ui_message_table.h"
#include "ui/skin/skin_context.h"
#include "ui/skin/ui_thread_delivery.h"
#include "ui/views/bottom_view.h"
#include "ui/views/dialog_opener.h"
#include "ui/views/left_view.h"
#include "ui/views/page_dialogs.h"
#include "ui/views/pane_links.h"
#include "ui/views/people_opener.h"
#include "ui/views/right_view.h"
#include "ui/views/view_context.h"
#include "ui/views/vorn_view.h"

namespace viewtest {

// One list of what the fakes were asked, in order.
struct Calls {
  std::vector<std::string> list;
  void Add(std::string call) { list.push_back(std::move(call)); }
  bool Has(const std::string& call) const;
};

class RecordingRightView : public CRightView {
 public:
  RecordingRightView(wxWindow* parent, ViewContext& context, Calls& calls)
      : CRightView(parent, context), calls_(calls) {}
  void GoToAddress(const std::string& address) override { calls_.Add("go " + address); }
  void OpenWebPage(const std::string& address) override { calls_.Add("page " + address); }
  void ShowTextPage(const std::string& title, const std::string& text) override {
    calls_.Add("text " + title + "|" + text);
  }
  void ShowSearchPage(SearchQuery query) override {
    queries.push_back(query);
    calls_.Add("search " + query.keyword);
  }
  void ShowServiceStatus() override { calls_.Add("status"); }
  void GoBack() override { calls_.Add("back"); }
  void GoForward() override { calls_.Add("forward"); }
  void RefreshPage() override { calls_.Add("refresh"); }

  std::vector<SearchQuery> queries;

 private:
  Calls& calls_;
};

class RecordingDialogs : public DialogOpener, public PageDialogs {
 public:
  explicit RecordingDialogs(Calls& calls) : calls_(calls) {}
  bool OpenServiceSettings(wxWindow*) override { return Add("dialog service settings"); }
  bool OpenSystemSettings(wxWindow*) override { return Add("dialog system settings"); }
  bool OpenLimitSpeed(wxWindow*, const std::vector<UserId>&) override { return Add("dialog limit speed"); }
  void OpenAbout(wxWindow*) override { Add("dialog about"); }
  int OpenAvatarChoice(wxWindow*) override { return Add("dialog avatar") ? -1 : -1; }
  void OpenBugReport(wxWindow*) override { Add("dialog bug report"); }
  void RunDialog(ProgramDialog dialog, wxWindow*) override {
    calls_.Add("dialog " + std::to_string(static_cast<int>(dialog)));
  }
  bool RunAdvancedSearch(wxWindow*, int32_t& minSize, int32_t& maxSize) override {
    calls_.Add("advanced");
    minSize = 100;
    maxSize = 2000;
    return true;
  }
  void ShowDownloadProperties(const DownloadPropertiesRequest& request) override {
    calls_.Add("download properties " + request.md5);
    properties.push_back(request);
  }
  void RunMassMessage(wxWindow*, const std::vector<UserId>& userIds) override {
    std::string call = "mass message";
    for (const UserId uid : userIds) call += " " + ToString(uid);
    calls_.Add(call);
  }
  void ShowPeerNotice(const std::string& caption, const std::string& notice) override {
    calls_.Add("peer notice " + caption + "|" + notice);
  }

  std::vector<DownloadPropertiesRequest> properties;  // in the order they came

 private:
  bool Add(const std::string& call) {
    calls_.Add(call);
    return true;
  }
  Calls& calls_;
};

// Boxes are shown on the UI thread only, as the program's own display shows them: the bindings
// reach it through UiThreadMessageBoxes, which hands a box asked for on a worker to the UI thread.
// Each box is also put in the list of calls ("box caption|text", "ask caption|text").
class RecordingBoxes : public testsupport::MessageBoxes {
 public:
  explicit RecordingBoxes(Calls& calls) : calls_(calls) {}
  void ShowPlainBox(const std::string& caption, const std::string& text) override {
    if (!OnUiThread(caption)) return;
    calls_.Add("box " + caption + "|" + text);
    MessageBoxes::ShowPlainBox(caption, text);
  }
  int Ask(const std::string& caption, const std::string& text, int buttons) override {
    if (!OnUiThread(caption)) return 0;
    calls_.Add("ask " + caption + "|" + text);
    return MessageBoxes::Ask(caption, text, buttons);
  }

 private:
  static bool OnUiThread(const std::string& caption) {
    if (wxIsMainThread()) return true;
    ADD_FAILURE() << "a box was shown off the UI thread: " << caption;
    return false;
  }
  Calls& calls_;
};

// The people part's windows as asked for: the find-users dialog records its ProgramDialog number
// as the other dialogs do.
class RecordingPeople : public PeopleOpener {
 public:
  explicit RecordingPeople(Calls& calls) : calls_(calls) {}
  ChatWindow* OpenChat(const ViewContext&, const ChatPeer& peer) override {
    calls_.Add("chat " + ToString(peer.uid));
    return nullptr;
  }
  void ShowFriendNotice(const ViewContext&, const std::string& caption, const std::string& notice) override {
    calls_.Add("notice " + caption + "|" + notice);
  }
  void RunFindUsers(const ViewContext&, wxWindow*) override {
    calls_.Add("dialog " + std::to_string(static_cast<int>(ProgramDialog::FindUsers)));
  }
  bool AddFriend(UserId uid) override {
    calls_.Add("add friend " + ToString(uid));
    return true;
  }

 private:
  Calls& calls_;
};

// The wx event loop's thread, as the bindings see it in the program. A task posted and not yet run
// when this object goes is dropped: it would reach fakes that went with it.
class LoopThread : public UiThread {
 public:
  ~LoopThread() override { *open_ = false; }
  bool IsCurrent() const override { return wxIsMainThread(); }
  void Post(std::function<void()> task) override {
    wxTheApp->CallAfter([open = open_, task = std::move(task)] {
      if (*open) task();
    });
  }

 private:
  std::shared_ptr<std::atomic<bool>> open_ = std::make_shared<std::atomic<bool>>(true);
};

// The application's state and services for the views.
struct ViewServices {
  ViewServices();

  Calls calls;
  testsupport::TempDir home;  // the program folder
  VornAppState app;
  SkinColors colors;
  skintest::NoFailure failure;
  SkinContext skin;
  RemoteUISettings remote;
  RecordingBoxes boxes;
  LoopThread loop;
  UiThreadMessageBoxes anyThreadBoxes{loop, boxes};  // what the bindings and views are handed
  BridgeBinding bridge;
  CSearchClient search;
  LibraryModule kavel;
  LibraryModule ipvane;
  LibraryModule brocast;
  UiMessageTable messages;
  UiThreadDelivery delivery;
  AnswerRegistry answers{messages,
                         [this](platform::MessageHandler h) { return delivery.CreateReceiver(std::move(h)); }};
  ListSortState listSort;
  SilentSound sound;
  platform::Clock clock;
  RecordingDialogs dialogs;
  StandInLeftPages leftPages;
  StandInFilePages filePages;
  RecordingPeople people{calls};
  std::vector<std::vector<std::string>> launched;  // what the launcher was asked to start
  bool openerStarts = true;                        // false: the desktop's opener is not installed
  OutsideOpener opener{OutsideOpener::Untold([this](const std::vector<std::string>& argv) {
                         launched.push_back(argv);
                         return openerStarts;
                       }),
                       loop, clock};
};

// The main window's stand-in: the top pane, the left view beside the right view and the bottom
// bar, laid out like the main window's splitters; the panes reach one another through it.
class ViewHost : public wxFrame, public MainFrameHost, public PaneLinks {
 public:
  explicit ViewHost(ViewServices& services);

  CVornView* GetVornView() { return top_; }
  CLeftView* GetLeftView() { return left_; }
  CRightView* GetRightView() { return right_; }
  CBottomView* GetBottomView() { return bottom_; }

  // PaneLinks
  void SetAddressText(const std::string& text) override { top_->SetAddressText(text); }
  void ShowLeftPage(int page) override { left_->ShowPage(page); }
  void ShowHistoryBranch(int kind) override { left_->ShowHistoryBranch(kind); }
  void ClearHistory(int kind) override { left_->ClearHistory(kind); }
  void AddFriendGroup() override {
    left_->ShowPage(CLeftView::kFriends);
    left_->GetFriendsPage()->OnAddGroupCommand();
  }
  void OpenAddress(const std::string& address) override { right_->OpenAddress(address); }
  void GoToAddress(const std::string& address) override { right_->GoToAddress(address); }
  void OpenWebPage(const std::string& address) override { right_->OpenWebPage(address); }
  void ShowTextPage(const std::string& title, const std::string& body) override { right_->ShowTextPage(title, body); }
  void ShowSearchPage(SearchQuery query) override { right_->ShowSearchPage(query); }
  void StartSearch(const std::string& keyword) override { right_->StartSearch(keyword); }
  void AddSharePath(const std::string& name, const std::string& path) override {
    left_->ShowPage(CLeftView::kShare);
    left_->AddSharePath(name, path);
  }
  void ChangeShareRoot(const std::string& root) override {
    left_->ShowPage(CLeftView::kShare);
    left_->ChangeShareRoot(root);
  }
  void ShowServiceStatus() override { right_->ShowServiceStatus(); }
  void GoBack() override { right_->GoBack(); }
  void GoForward() override { right_->GoForward(); }
  void RefreshPage() override { right_->RefreshPage(); }
  DownloadPane* Downloads() override { return nullptr; }

  // MainFrameHost
  wxTopLevelWindow* GetFrameWindow() override { return this; }
  void ShowLeftPane(bool show) override { calls_.Add(show ? "left pane shown" : "left pane hidden"); }
  bool IsLeftPaneShown() const override { return true; }
  void ShowDownloadPane(bool show) override { calls_.Add(show ? "download pane shown" : "download pane hidden"); }
  bool IsDownloadPaneShown() const override { return true; }
  int SetPaneSizes(int, int) override { return 0; }
  void ChangeSkin(const std::string& skin) override { calls_.Add("skin " + skin); }
  void DoClose() override { calls_.Add("close"); }
  void MinimizeWindow() override {}
  void ToggleFitToWorkArea() override { calls_.Add("fit"); }
  bool IsFittedToWorkArea() const override { return fitted; }
  void RestoreWindow() override {}
  void StartWindowMove(wxWindow*) override { calls_.Add("move"); }
  void StartWindowResize(wxWindow*, ResizeZone zone) override {
    calls_.Add("resize " + std::to_string(static_cast<int>(zone)));
  }
  void SetStatusText(const std::string& text) override { top_->SetStatusText(text); }
  void StartTrayBlink(int) override {}
  bool IsTrayBlinking(int) const override { return false; }
  void SetTrayOnline(bool) override {}
  void OpenCustomUrl(const std::string& link) override { calls_.Add("link " + link); }

  ViewContext& Context() { return context_; }
  RecordingRightView* Right() { return right_; }
  bool fitted = false;

 private:
  void LayOut();

  Calls& calls_;
  ViewContext context_;
  CVornView* top_ = nullptr;
  CLeftView* left_ = nullptr;
  RecordingRightView* right_ = nullptr;
  CBottomView* bottom_ = nullptr;
};

// A test with the views shown in their host, which has the keyboard; the pointer starts in the
// right view, away from every control.
class ViewWindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Clicks a window's client point (the centre when none is given) and waits for the pointer there.
  void ClickAt(wxWindow* window, wxPoint point = wxDefaultPosition);
  // Runs events until the calls hold `call`.
  bool WaitFor(const std::string& call) {
    return driver_.RunUntil([&] { return services_->calls.Has(call); });
  }

  skintest::UiDriver driver_;
  std::unique_ptr<ViewServices> services_;
  ViewHost* host_ = nullptr;
};

}  // namespace viewtest
