#include "ui/app/program_windows.h"

#include "ui/app/main_frame.h"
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
      pageDialogs_(services.Boxes()),
      peopleAnswers_(services.Delivery(), services.Messages(), services.State().closing),
      friendAdder_(services.Boxes()),
      people_(peopleAnswers_, friendAdder_),
      filesLeftPages_(leftPages_),
      dialogs_(*this, pageDialogs_),
      makers_{Either(overrides.leftPages, static_cast<LeftPageFactory&>(filesLeftPages_)),
              Either(overrides.filePages, static_cast<FilePages&>(filePages_)),
              Either(overrides.downloadPane, static_cast<DownloadPaneMaker&>(downloadPane_)),
              Either(overrides.pageDialogs, static_cast<PageDialogs&>(dialogs_)),
              Either(overrides.console, static_cast<ContentCheckConsole&>(console_)),
              Either(overrides.people, static_cast<PeopleOpener&>(people_))} {}

CMainFrame* ProgramWindows::MakeMainFrame(TraySink* tray) {
  auto* frame = new CMainFrame(services_, makers_, tray);
  frame_ = frame;
  return frame;
}

void ProgramWindows::Dialogs::RunDialog(ProgramDialog dialog, wxWindow* parent) {
  CMainFrame* frame = owner_.frame_.get();
  if (frame != nullptr && RunShareDialog(dialog, parent ? parent : frame, frame->Context())) return;
  others_.RunDialog(dialog, parent);
}
