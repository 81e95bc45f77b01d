// vorn-gallery: builds each window of the program over a stand-in model, waits until it is
// drawn, and saves what the screen shows; screens.sh runs it under Xvfb once per skin. Its
// pictures come from the install folder (the build's bin/), as the program's do; its program
// folder is $VORN_HOME, or a fresh temporary folder of its own that it removes at the end.
//     vorn-gallery --skin <sea|olive|pink> --out <folder> [--window <name>]
//     vorn-gallery --contact <folder>      (contact.png of <folder>/<skin>/<window>.png)
//     vorn-gallery --list

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/webview.h>

#include "platform/clock.h"
#include "platform/program_dir.h"
#include "platform/text_encoding.h"
#include "ui/app/app_services.h"
#include "ui/app/gallery/contact_sheet.h"
#include "ui/app/gallery/gallery_windows.h"
#include "ui/app/gallery/screen_capture.h"
#include "ui/app/program_windows.h"
#include "ui/core/browser_rules.h"
#include "ui/core/skin_colors.h"
#include "ui/core/ui_settings.h"
#include "ui/skin/picture_failure.h"
#include "ui/skin/skin_context.h"

namespace {

// A missing picture stops the gallery with the sentence on standard error.
class StderrPictureFailure : public PictureFailure {
 protected:
  void Tell(const std::string&, const std::string&) override {
    std::fprintf(stderr, "vorn-gallery: a skin picture cannot be loaded\n");
  }

 private:
  const std::string& Caption() const override { return caption_; }
  std::string caption_ = "Vorn";
};

void ForEachWindow(wxWindow* window, const std::function<void(wxWindow*)>& visit) {
  visit(window);
  for (wxWindow* child : window->GetChildren()) ForEachWindow(child, visit);
}

// Every web view shown in the window has drawn something on the screen.
bool WebViewsDrawn(wxWindow* window) {
  bool drawn = true;
  ForEachWindow(window, [&drawn](wxWindow* w) {
    auto* view = dynamic_cast<wxWebView*>(w);
    if (view && view->IsShownOnScreen() && IsBlank(CaptureWindow(view))) drawn = false;
  });
  return drawn;
}

// A web view of the window is still loading its page.
bool IsLoading(wxWindow* window) {
  bool loading = false;
  ForEachWindow(window, [&loading](wxWindow* w) {
    if (auto* view = dynamic_cast<wxWebView*>(w)) loading |= view->IsBusy();
  });
  return loading;
}

class GalleryApp : public wxApp {
 public:
  bool OnInit() override {
    wxInitAllImageHandlers();
    std::vector<std::string> args(argv.GetArguments().begin(), argv.GetArguments().end());
    for (size_t i = 1; i < args.size(); ++i) {
      const std::string& a = args[i];
      const bool hasValue = i + 1 < args.size();
      if (a == "--skin" && hasValue)
        skin_ = args[++i];
      else if (a == "--out" && hasValue)
        out_ = args[++i];
      else if (a == "--window" && hasValue)
        only_ = args[++i];
      else if (a == "--contact" && hasValue)
        contact_ = args[++i];
      else if (a == "--list")
        list_ = true;
      else
        return Usage();
    }
    if (!list_ && contact_.empty() && (skin_.empty() || out_.empty())) return Usage();
    CallAfter([this] {
      exitCode_ = Run();
      ExitMainLoop();
    });
    return true;
  }

  int OnRun() override {
    wxApp::OnRun();
    return exitCode_;
  }

 private:
  bool Usage() {
    std::fprintf(stderr,
                 "usage: vorn-gallery --skin <sea|olive|pink> --out <folder> [--window <name>]\n"
                 "       vorn-gallery --contact <folder>\n       vorn-gallery --list\n");
    exitCode_ = 2;
    return false;
  }

  int Run() {
    if (list_) {
      for (const GalleryWindow& w : GalleryWindows()) std::printf("%s\n", w.name.c_str());
      return 0;
    }
    if (!contact_.empty()) {
      std::vector<std::string> names;
      for (const GalleryWindow& w : GalleryWindows()) names.push_back(w.name);
      // Both programs side by side after a short road, which scripts/screens.sh puts beside
      // the gallery's pictures.
      names.push_back("both_programs");
      if (!WriteContactSheet(contact_, names, {"sea", "olive", "pink"})) {
        std::fprintf(stderr, "vorn-gallery: no contact sheet written in %s\n", contact_.c_str());
        return 1;
      }
      std::printf("vorn-gallery: %s/contact.png\n", contact_.c_str());
      return 0;
    }
    return Shoot();
  }

  // The program folder: $VORN_HOME, or a fresh one that the gallery removes at its end.
  struct ProgramFolder {
    std::string native;
    bool own = false;
    ProgramFolder() {
      if (const char* home = std::getenv("VORN_HOME"); home && *home) {
        native = home;
      } else {
        std::string pattern = (std::filesystem::temp_directory_path() / "vorn-gallery-XXXXXX").string();
        if (::mkdtemp(pattern.data())) {
          native = pattern;
          own = true;
        }
      }
      if (!native.empty() && native.back() != '/') native += '/';
    }
    ~ProgramFolder() {
      std::error_code error;
      if (own) std::filesystem::remove_all(native, error);
    }
  };

  int Shoot() {
    const ProgramFolder folder;
    std::string programDir;
    const std::string installDir = platform::InstallDirGbk();
    if (folder.native.empty() || !platform::Utf8ToGbk(folder.native, programDir) || installDir.empty()) {
      std::fprintf(stderr, "vorn-gallery: no program folder\n");
      return 1;
    }
    SkinColors colors(installDir);
    StderrPictureFailure failure;
    const SkinContext skin = SkinContext::ForSkin(colors, failure, installDir, skin_);
    const wxRect screen = wxDisplay(0u).GetGeometry();
    const CUISettings settings = DefaultUISettings({screen.width, screen.height});
    AppServices services(*this, programDir, installDir, {screen.width, screen.height}, clock_, failure);
    services.SwitchSkin(skin_);
    // The home pane's web root on this machine: its page is not there, so the home browser
    // shows its local fallback page, as it does when the network's web server cannot be reached.
    services.Remote().ApplyFileText("<WEBROOTURL1>" + FileAddress(installDir + "flash/") + "</WEBROOTURL1>\n");
    ProgramWindows windows(services);
    std::vector<std::shared_ptr<void>> keep;
    const GalleryContext context{skin, settings, programDir, installDir, services, windows, keep};
    wxFileName::Mkdir(wxString::FromUTF8(out_), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);

    int failures = 0;
    bool found = only_.empty();
    for (const GalleryWindow& entry : GalleryWindows()) {
      if (!only_.empty() && entry.name != only_) continue;
      found = true;
      if (!ShootOne(entry, context)) ++failures;
    }
    keep.clear();
    if (!found) {
      std::fprintf(stderr, "vorn-gallery: no window named %s\n", only_.c_str());
      return 2;
    }
    return failures == 0 ? 0 : 1;
  }

  // Shows the window, waits for its first paint and for the event queue to run dry, then saves
  // the screen's pixels of it.
  bool ShootOne(const GalleryWindow& entry, const GalleryContext& context) {
    wxTopLevelWindow* window = entry.make(context);
    bool painted = false;
    ForEachWindow(window, [&painted](wxWindow* w) {
      w->Bind(wxEVT_PAINT, [&painted](wxPaintEvent& event) {
        painted = true;
        event.Skip();
      });
    });
    bool timedOut = false;
    wxTimer watchdog;
    watchdog.Bind(wxEVT_TIMER, [&timedOut](wxTimerEvent&) { timedOut = true; });
    watchdog.StartOnce(20000);
    window->Show();
    while (!timedOut && !(painted && window->IsShownOnScreen())) Dispatch();
    // The toolkit's queue and the program's own queued calls (a window may open its menu or list
    // once it is on the screen), and the pages of its web views.
    while (!timedOut && (Pending() || HasPendingEvents() || IsLoading(window))) {
      if (Pending())
        Dispatch();
      else
        ProcessPendingEvents();
    }
    ForEachWindow(window, [](wxWindow* w) { w->Update(); });
    // A web view draws its page some time after the page has loaded.
    while (!timedOut && !WebViewsDrawn(window)) Dispatch();
    watchdog.Stop();

    const wxImage shot = CaptureWindow(window);
    window->Destroy();
    while (Pending()) Dispatch();
    // The window goes now, while the skin it draws with still exists (a last visible window is
    // not hidden by Destroy and could be painted again later).
    ProcessIdle();
    const std::string path = out_ + "/" + entry.name + ".png";
    if (timedOut || IsBlank(shot)) {
      std::fprintf(stderr, "vorn-gallery: %s was not drawn\n", entry.name.c_str());
      return false;
    }
    if (!shot.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG)) {
      std::fprintf(stderr, "vorn-gallery: cannot write %s\n", path.c_str());
      return false;
    }
    std::printf("vorn-gallery: %s\n", path.c_str());
    return true;
  }

  std::string skin_;
  std::string out_;
  std::string only_;
  std::string contact_;
  bool list_ = false;
  int exitCode_ = 0;
  platform::Clock clock_;  // the windows' time
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(GalleryApp);

int main(int argc, char** argv) {
  ::setenv("GDK_BACKEND", "x11", 0);
  return wxEntry(argc, argv);
}
