#include "ui/app/program_windows.h"

#include "ui/app/main_frame.h"
#include "ui/files/adv_search_dlg.h"
#include "ui/files/share_dialogs.h"

namespace {

template <class T>
T& Either(T* chosen, T& otherwise) {
  return chosen ? *chosen : otherwise;
}

}  // namespace

ProgramWindows::ProgramWindows(AppServices& services) : ProgramWindows(services, Overrides{}) {}

ProgramWindows::ProgramWindows(AppServices& services, const Overrides& overrides)
    : services_(services),
      filePages_(services.Skin(), services.Search()),
      searchPages_([this]() -> ViewContext& { return DialogContext(); }, filePages_),
      pageDialogs_(services.Boxes()),
      friendBoxes_(services.Boxes()),
      friendFile_(services.State().programDir, friendBoxes_, services.Clock()),
      peopleLink_(friendFile_, services.Bridge()),
      friendDialogs_(PeopleContext(services.State(), services.Skin(), services.Remote(), services.Boxes(),
                                   services.Messages(), services.Delivery(), services.Answers()),
                     peopleLink_, &pageDialogs_),
      peopleDialogs_([this]() -> ViewContext& { return DialogContext(); }, services.Keeper(), friendDialogs_),
      console_([this]() -> ViewContext& { return DialogContext(); }),
      peopleAnswers_(services.Answers()),
      people_(peopleAnswers_, peopleLink_,
              [this](const ViewContext&, const std::string& caption, const std::string& notice) {
                friendDialogs_.ShowPeerNotice(caption, notice);
              }),
      filesLeftPages_(peopleLeftPages_),
      dialogs_(*this, peopleDialogs_),
      makers_{Either(overrides.leftPages, static_cast<LeftPageFactory&>(filesLeftPages_)),
              Either(overrides.filePages, static_cast<FilePages&>(browsePages_)),
              Either(overrides.downloadPane, static_cast<DownloadPaneMaker&>(downloadPane_)),
              Either(overrides.pageDialogs, static_cast<PageDialogs&>(dialogs_)),
              Either(overrides.console, static_cast<ContentCheckConsole&>(console_)),
              Either(overrides.people, static_cast<PeopleOpener&>(people_))} {}

CMainFrame* ProgramWindows::MakeMainFrame(TraySink* tray) {
  auto* frame = new CMainFrame(services_, makers_, tray);
  frame_ = frame;
  frame->Bind(wxEVT_DESTROY, [this, frame](wxWindowDestroyEvent& event) {
    if (event.GetEventObject() == frame && frame_ == frame) frame_ = nullptr;
    event.Skip();
  });
  return frame;
}

ViewContext& ProgramWindows::DialogContext() {
  if (frame_) return frame_->Context();
  if (!lone_) lone_ = std::make_unique<LoneDialogHost>(services_, makers_.console, makers_);
  return lone_->context;
}

bool ProgramWindows::Dialogs::RunAdvancedSearch(wxWindow* parent, int32_t& minSize, int32_t& maxSize) {
  return RunAdvancedSearchDialog(owner_.DialogContext(), parent ? parent : owner_.frame_, minSize, maxSize);
}

void ProgramWindows::Dialogs::RunDialog(ProgramDialog dialog, wxWindow* parent) {
  if (dialog == ProgramDialog::AddShareFolder || dialog == ProgramDialog::ChangeShareRoot) {
    ViewContext& context = owner_.DialogContext();
    RunShareDialog(dialog, parent ? parent : owner_.frame_, context);
    return;
  }
  others_.RunDialog(dialog, parent);
}
