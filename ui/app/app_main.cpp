// The desktop program Vorn. A start while another Vorn of the same user and program folder runs
// hands its link to that one (brings its window back) and ends without a window.

#include <cstdio>
#include <cstdlib>

#include <wx/app.h>

#include "platform/program_dir.h"
#include "platform/text_encoding.h"
#include "ui/app/desktop_session.h"
#include "ui/app/single_instance.h"
#include "ui/app/vorn_app.h"

int main(int argc, char** argv) {
  // Border-less windows are placed and sized by the program, which GTK allows on X11 only.
  ::setenv("GDK_BACKEND", "x11", 0);
  // The web pages are drawn by the browser engine itself, not in its compositing mode: without a
  // compositing manager (a bare X server, many desktops) a page drawn that way is not drawn again
  // where a menu or a list covered it.
  ::setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
  KeepSessionHelpersFromStarting();
  // The program folder by its one canonical name, whatever way it was named: the instance link
  // and the locks are found by it, and the programs this one starts inherit it.
  if (!platform::SettleProgramHome()) {
    std::fprintf(stderr, "Vorn: not started: VORN_HOME=%s is named from the working folder, which cannot be read\n",
                 std::getenv("VORN_HOME"));
    return 1;
  }
  std::string link;
  if (!platform::Utf8ToGbk(SingleInstance::StartLink(argc, argv), link)) link.clear();
  SingleInstance instance(platform::ProgramDirNative());
  if (!instance.Claim(link)) {
    // A start that a lock keeps out says why: a second Vorn of this user has handed its link over
    // (code 0), or could not.
    std::fprintf(stderr, "Vorn: %s\n", instance.EndText(link).c_str());
    return instance.AnotherInstanceRuns() && instance.LinkTaken() ? 0 : 1;
  }
  wxApp::SetInstance(new CVornApp(instance, link));
  return wxEntry(argc, argv);
}
