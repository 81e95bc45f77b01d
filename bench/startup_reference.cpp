// The reference of the startup benchmark: the least a wxWidgets program on this toolkit does to
// show a window of the main window's size, printing "reference: painted" after its first paint
// and ending on a close request.

#include <cstdio>
#include <cstdlib>

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/display.h>
#include <wx/frame.h>

namespace {

class ReferenceApp : public wxApp {
 public:
  bool OnInit() override {
    const wxRect screen = wxDisplay(0u).GetGeometry();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "reference", wxDefaultPosition,
                              wxSize(screen.width * 9 / 10, screen.height * 8 / 10), wxBORDER_NONE);
    frame->SetBackgroundStyle(wxBG_STYLE_PAINT);
    frame->Bind(wxEVT_PAINT, [frame, this](wxPaintEvent&) {
      wxAutoBufferedPaintDC dc(frame);
      dc.SetBackground(*wxWHITE_BRUSH);
      dc.Clear();
      if (!painted_) {
        painted_ = true;
        std::printf("reference: painted\n");
        std::fflush(stdout);
      }
    });
    frame->Show();
    return true;
  }

 private:
  bool painted_ = false;
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(ReferenceApp);

int main(int argc, char** argv) {
  ::setenv("GDK_BACKEND", "x11", 0);
  return wxEntry(argc, argv);
}
