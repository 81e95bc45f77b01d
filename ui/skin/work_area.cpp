/*
 * Both functions ask for the client area of the window's current display, so they measure against
 * the same rectangle.
 */
#include "ui/skin/work_area.h"

#include <wx/display.h>
#include <wx/window.h>

namespace {

wxRect WorkArea(const wxWindow* window) {
  const int index = wxDisplay::GetFromWindow(window);
  // A window on no display uses display 0.
  return wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
}

}  // namespace

void FitWindowToWorkArea(wxWindow* window) { window->SetSize(WorkArea(window)); }

bool IsWindowFittedToWorkArea(const wxWindow* window) {
  return window->GetSize().GetWidth() == WorkArea(window).GetWidth();
}
