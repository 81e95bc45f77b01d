/*
 * Builds the disk layout and the objects the people windows' tests run on, and answers the message
 * boxes that come up. A ProgramHome must exist first: it links the build's files into a temporary
 * installation, and PeopleHost then makes the services from its two folders and the windows from
 * those services. PeopleHost's clock is shared with the services. BoxCloser works apart from both,
 * as an application-wide event filter that reacts to painting.
 */
#include "tests/ui_people/people_host.h"

#include <fstream>
#include <utility>

#include <wx/app.h>
#include <wx/display.h>

#include "tests/ui_views/dialog_test_host.h"

namespace peopletest {

// home_ can take its path from own_ only because own_ is declared before it.
ProgramHome::ProgramHome(Bridge bridge) : home_(own_.path()) {
  const fs::path home = home_;
  fs::create_directories(home / "Doc");
  fs::create_directories(home / "UserInfo");
  std::ofstream(home / "config.xml") << "<Configuration>\r\n<UID>10001</UID>\r\n</Configuration>\r\n";
  Install(bridge, SearchLibrary::Empty);
}

ProgramHome::ProgramHome(Bridge bridge, std::string programFolder, SearchLibrary search)
    : home_(std::move(programFolder)) {
  Install(bridge, search);
}

void ProgramHome::Install(Bridge bridge, SearchLibrary search) {
  const fs::path built = VORN_PROGRAM_DIR;
  const fs::path install = install_.path();
  // These are links, not copies: a test that writes below one of them changes the build's own
  // folder.
  for (const char* shared : {"skin", "res", "sound", "Doc", "flash"})
    fs::create_directory_symlink(built / shared, install / shared);
  fs::create_symlink(VORN_EMPTY_LIBRARY, install / "VornBrocast.so");
  fs::create_symlink(search == SearchLibrary::Built ? built / "search.so" : fs::path(VORN_EMPTY_LIBRARY),
                     install / "search.so");
  switch (bridge) {
    case Bridge::None:
      break;
    case Bridge::Fake:
      fs::create_symlink(VORN_FAKE_BRIDGE, install / "VornUI2VornSvr.so");
      break;
    case Bridge::Empty:
      fs::create_symlink(VORN_EMPTY_LIBRARY, install / "VornUI2VornSvr.so");
      break;
    case Bridge::Built:
      fs::create_symlink(built / "VornUI2VornSvr.so", install / "VornUI2VornSvr.so");
      break;
  }
}

PeopleHost::PeopleHost(const ProgramHome& home, std::unique_ptr<PasswordKeeper> keeper,
                       const ProgramWindows::Overrides& windows) {
  // At scale 0 time stands still, so a timer on this clock falls due only when a test steps it.
  clock_.SetScale(0);
  const wxRect screen = wxDisplay(0u).GetGeometry();
  AppServices::Overrides overrides;
  overrides.sound = std::make_unique<viewtest::SilentSound>();
  overrides.keeper = std::move(keeper);
  // No service program is started or stopped from these tests.
  class NoService : public ServiceLauncher {
   public:
    bool IsRunning() override { return false; }
    bool Start() override { return false; }
    bool Stop() override { return true; }
  };
  overrides.service = std::make_unique<NoService>();
  overrides.launch = [](const std::vector<std::string>&) { return true; };
  services_ =
      std::make_unique<AppServices>(*wxTheApp, home.ProgramDir(), home.InstallDir(),
                                    DesktopSize{screen.width, screen.height}, clock_, failure_, std::move(overrides));
  services_->SwitchSkin("sea");
  windows_ = std::make_unique<ProgramWindows>(*services_, windows);
}

PeopleHost::~PeopleHost() {
  // The windows were built over the services, so they go first; the bridge library is freed while
  // services_ still exists.
  windows_.reset();
  services_->Bridge().FreeBridgeLibrary();
}

int BoxCloser::FilterEvent(wxEvent& event) {
  if (event.GetEventType() != wxEVT_PAINT) return Event_Skip;
  auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
  auto* box = window ? dynamic_cast<CSkinMsgBoxDlg*>(wxGetTopLevelParent(window)) : nullptr;
  if (!box || !box->IsShownOnScreen() || box->IsBeingDeleted()) return Event_Skip;
  // A box is painted many times; without this check it would be recorded and ended again.
  for (CSkinMsgBoxDlg* seen : answered_) {
    if (seen == box) return Event_Skip;
  }
  answered_.push_back(box);
  // A later box may be made where this one was: forget it when it goes.
  box->Bind(wxEVT_DESTROY, [this, box](wxWindowDestroyEvent& destroyed) {
    // Destroy events of child windows also propagate up to the box, so only its own counts.
    if (destroyed.GetEventObject() == box) std::erase(answered_, box);
    destroyed.Skip();
  });
  boxes.push_back(box->GetCaption() + "|" + box->Text());
  // Deferred, so that the box is not ended in the middle of its paint event.
  box->CallAfter([box] { box->EndModal(wxID_OK); });
  return Event_Skip;
}

}  // namespace peopletest
