#include "ui/app/program_windows.h"

#include "ui/app/main_frame.h"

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
      friendBoxes_(services.Skin(), services.Remote()),
      friendFile_(services.State().programDir, friendBoxes_, services.Clock()),
      peopleLink_(friendFile_, services.Bridge()),
      peopleDialogs_(
          PeopleContext(services.State(), services.Skin(), services.Remote(), services.Messages(), services.Delivery()),
          peopleLink_, &pageDialogs_),
      makers_{Either(overrides.leftPages, static_cast<LeftPageFactory&>(leftPages_)),
              Either(overrides.filePages, static_cast<FilePages&>(filePages_)),
              Either(overrides.downloadPane, static_cast<DownloadPaneMaker&>(downloadPane_)),
              Either(overrides.pageDialogs, static_cast<PageDialogs&>(peopleDialogs_)),
              Either(overrides.console, static_cast<ContentCheckConsole&>(console_))} {}

CMainFrame* ProgramWindows::MakeMainFrame(TraySink* tray) { return new CMainFrame(services_, makers_, tray); }
