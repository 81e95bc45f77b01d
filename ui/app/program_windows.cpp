/*
 * Builds the parts that make the program's pages and dialogs, picks a maker for each kind of
 * window, and hands the chosen set to the main window. A request for a page or dialog comes in
 * through Pages or Dialogs, which forward it to the part that does the work. Those parts share one
 * source of context, DialogContext, which follows the main window while it lives and otherwise
 * falls back to a context kept here. The main window holds references into this object, so it has
 * to be gone before this object is destroyed.
 */
#include "ui/app/program_windows.h"

#include <cassert>

#include "common/log.h"
#include "platform/text_encoding.h"
#include "ui/app/main_frame.h"
#include "ui/files/adv_search_dlg.h"
#include "ui/files/browse_pages.h"
#include "ui/files/download_properties_dlg.h"
#include "ui/files/share_dialogs.h"

namespace {

// Both arguments must have the same type T for deduction to work, which is why the callers cast
// their own part to its interface first. The result refers to one of the two objects, so that
// object must outlive every use of it.
template <class T>
T& Either(T* chosen, T& otherwise) {
  return chosen ? *chosen : otherwise;
}

}  // namespace

ProgramWindows::ProgramWindows(AppServices& services) : ProgramWindows(services, Overrides{}) {}

// Members are built in the order the class declares them, and later ones take references to
// earlier ones, so moving a declaration can hand out a reference to something not yet built. The
// lambdas that call DialogContext may only run after construction, because makers_, frame_ and
// lone_ come last.
ProgramWindows::ProgramWindows(AppServices& services, const Overrides& overrides)
    : services_(services),
      friendBoxes_(services.Boxes()),
      friendFile_(services.State().programDir, friendBoxes_, services.Clock()),
      peopleLink_(friendFile_, services.Bridge()),
      friendDialogs_(PeopleContext(services.State(), services.Skin(), services.Remote(), services.Boxes(),
                                   services.Messages(), services.Delivery(), services.Answers()),
                     peopleLink_),
      peopleDialogs_([this]() -> ViewContext& { return DialogContext(); }, services.Keeper()),
      console_([this]() -> ViewContext& { return DialogContext(); }),
      peopleLeftPages_(peopleLink_, friendDialogs_),
      peopleAnswers_(services.Answers()),
      people_(peopleAnswers_, peopleLink_,
              [this](const ViewContext&, const std::string& caption, const std::string& notice) {
                friendDialogs_.ShowPeerNotice(caption, notice);
              }),
      searchPages_([this]() -> ViewContext& { return DialogContext(); }),
      pages_(*this),
      dialogs_(*this),
      makers_{Either(overrides.leftPages, static_cast<LeftPageFactory&>(pages_)),
              Either(overrides.filePages, static_cast<FilePages&>(pages_)),
              Either(overrides.downloadPane, static_cast<DownloadPaneMaker&>(downloadPane_)),
              Either(overrides.pageDialogs, static_cast<PageDialogs&>(dialogs_)),
              Either(overrides.console, static_cast<ContentCheckConsole&>(console_)),
              Either(overrides.people, static_cast<PeopleOpener&>(people_))} {}

CMainFrame* ProgramWindows::MakeMainFrame(TraySink* tray) {
  auto* frame = new CMainFrame(services_, makers_, tray);
  frame_ = frame;
  frame->Bind(wxEVT_DESTROY, [this, frame](wxWindowDestroyEvent& event) {
    // Destroy events of child windows travel up to the frame as well, so the event's object is
    // checked first. The second test keeps a newer main window in place: if frame A is destroyed
    // after B was made, frame_ still points to B.
    if (event.GetEventObject() == frame && frame_ == frame) frame_ = nullptr;
    event.Skip();
  });
  return frame;
}

// The answer can change from one call to the next, so callers ask again each time a dialog opens.
// The fallback is made on first need and then kept, so later calls without a main window return
// the same context.
ViewContext& ProgramWindows::DialogContext() {
  if (frame_) return frame_->Context();
  if (!lone_) lone_ = std::make_unique<LoneDialogHost>(services_, makers_.console, makers_);
  return lone_->context;
}

// The result is still null when no parent is given and there is no main window.
wxWindow* ProgramWindows::DialogParent(wxWindow* parent) const { return parent ? parent : frame_; }

FriendsPage* ProgramWindows::Pages::MakeFriendsPage(wxWindow* parent, ViewContext& context) {
  return owner_.peopleLeftPages_.MakeFriendsPage(parent, context);
}

SharePage* ProgramWindows::Pages::MakeSharePage(wxWindow* parent, ViewContext& context) {
  return owner_.filesLeftPages_.MakeSharePage(parent, context);
}

PersonalPage* ProgramWindows::Pages::MakePersonalPage(wxWindow* parent, ViewContext& context) {
  return owner_.peopleLeftPages_.MakePersonalPage(parent, context);
}

HistoryPage* ProgramWindows::Pages::MakeHistoryPage(wxWindow* parent, ViewContext& context) {
  return owner_.filesLeftPages_.MakeHistoryPage(parent, context);
}

DirListPane* ProgramWindows::Pages::MakeDirList(wxWindow* page, const std::string& address) {
  return MakeDirListPane(page, address);
}

SearchResultPane* ProgramWindows::Pages::MakeSearchResults(wxWindow* page, const SearchQuery& query, SearchKey key) {
  return owner_.searchPages_.MakeSearchResults(page, query, key);
}

// The one table of the page dialogs: which part runs each. The settings, the About box (the main
// window's DialogOpener) and find users (the people part's PeopleOpener) are not page dialogs.
ProgramWindows::Dialogs::Dialogs(ProgramWindows& owner) : owner_(owner) {
  // The inner lambda copies the dialog and the this pointer, so the table entries stay valid after
  // this local helper is gone. Parent and context are looked up when the dialog runs.
  const auto share = [this](ProgramDialog dialog) {
    return [this, dialog](wxWindow* parent) {
      RunShareDialog(dialog, owner_.DialogParent(parent), owner_.DialogContext());
    };
  };
  table_ = {
      // The people part's account windows.
      {ProgramDialog::Login, [this](wxWindow* parent) { owner_.peopleDialogs_.RunLogin(parent); }},
      {ProgramDialog::PersonalInfo, [this](wxWindow* parent) { owner_.peopleDialogs_.RunPersonalInfo(parent); }},
      {ProgramDialog::Wealth, [this](wxWindow* parent) { owner_.peopleDialogs_.RunWealth(parent); }},
      // The people part's dialogs around the friend file.
      {ProgramDialog::AddFriend, [this](wxWindow* parent) { owner_.friendDialogs_.RunAddFriend(parent); }},
      // The files part's share folder dialogs.
      {ProgramDialog::ChangeShareRoot, share(ProgramDialog::ChangeShareRoot)},
      {ProgramDialog::AddShareFolder, share(ProgramDialog::AddShareFolder)},
  };
}

// In a release build a dialog missing from the table is logged and nothing opens; the caller gets
// no sign of it. The name is converted from GBK because the log text is UTF-8.
void ProgramWindows::Dialogs::RunDialog(ProgramDialog dialog, wxWindow* parent) {
  const auto found = table_.find(dialog);
  if (found == table_.end()) {
    std::string name;
    platform::GbkToUtf8(ProgramDialogName(dialog), name);
    LogErrorFormat("Vorn: no part of the program runs the page dialog %d (%s)\n", static_cast<int>(dialog),
                   name.c_str());
    assert(!"a page dialog that no part runs");
    return;
  }
  found->second(parent);
}

bool ProgramWindows::Dialogs::RunAdvancedSearch(wxWindow* parent, int32_t& minSize, int32_t& maxSize) {
  return RunAdvancedSearchDialog(owner_.DialogContext(), owner_.DialogParent(parent), minSize, maxSize);
}

void ProgramWindows::Dialogs::ShowDownloadProperties(const DownloadPropertiesRequest& request) {
  RunDownloadPropertiesDialog(owner_.DialogContext(), request);
}

void ProgramWindows::Dialogs::RunMassMessage(wxWindow* parent, const std::vector<UserId>& userIds) {
  owner_.friendDialogs_.RunMassMessage(parent, userIds);
}

void ProgramWindows::Dialogs::ShowPeerNotice(const std::string& caption, const std::string& notice) {
  owner_.friendDialogs_.ShowPeerNotice(caption, notice);
}
