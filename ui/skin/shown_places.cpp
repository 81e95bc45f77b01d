/*
 * Writes the places of what a control shows to the debug log. Tell builds the whole text first and
 * compares it with told_, so an object that serves several windows or kinds in turn would see a
 * change each time.
 */
#include "ui/skin/shown_places.h"

#include <wx/toplevel.h>

#include "common/log.h"

bool ShownPlaces::Wanted() { return LogDebugEnabled(); }

wxPoint ShownPlaces::OriginInTopLevel(const wxWindow* window) {
  const wxWindow* top = wxGetTopLevelParent(const_cast<wxWindow*>(window));
  if (!top) return window->ClientToScreen(wxPoint(0, 0));
  // With the window's client area at 130,260 on the screen and the top-level's at 100,200, the
  // result is 30,60.
  return window->ClientToScreen(wxPoint(0, 0)) - top->ClientToScreen(wxPoint(0, 0));
}

void ShownPlaces::Tell(const wxWindow* window, const char* kind,
                       const std::vector<std::pair<std::string, wxPoint>>& places, bool onScreen) {
  if (!Wanted() || !window) return;
  const wxPoint origin = onScreen ? window->ClientToScreen(wxPoint(0, 0)) : OriginInTopLevel(window);
  std::string lines;
  for (const auto& [text, point] : places) {
    lines += "Vorn: " + std::string(kind) + " \"" + text + "\" at " + std::to_string(origin.x + point.x) + "," +
             std::to_string(origin.y + point.y) + (onScreen ? " of the screen\n" : "\n");
  }
  if (lines == told_) return;
  told_ = lines;
  // One line at a time: a debug line holds at most 1,023 characters.
  for (size_t start = 0; start < lines.size();) {
    // Each entry ends in a newline, so find succeeds and the loop moves forward.
    const size_t end = lines.find('\n', start) + 1;
    LogDebug("%s", lines.substr(start, end - start).c_str());
    start = end;
  }
}
