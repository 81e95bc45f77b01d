#pragma once
// Under VORN_DEBUG: where the rows, lines and buttons a user sees stand in their top-level window,
// told on standard output as "Vorn: <kind> "<text>" at <x>,<y>" whenever what a control shows
// changes; the places of a pop-up (a menu, which opens where the pointer is) as "... at <x>,<y> of
// the screen". Tests of the assembled program click there, as a user aims at what he reads.

#include <string>
#include <utility>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/window.h>

class ShownPlaces {
 public:
  // kind: what the places are ("list row", whose text is its cells' between bars, "tree line",
  // "bar button", "menu item"); each place: its text and a
  // point inside it, in the window's client coordinates. Nothing is told when the debug lines are
  // off or nothing changed since the last time.
  // onScreen: the points are told in screen coordinates instead of the top-level window's.
  void Tell(const wxWindow* window, const char* kind, const std::vector<std::pair<std::string, wxPoint>>& places,
            bool onScreen = false);
  static bool Wanted();
  // Where the window's client area starts in its top-level window's client area, both origins asked
  // of the display server: a top-level window moved from outside (by the user, a test driver) is
  // known to the toolkit only once it handles the move, so the position it remembers may still be
  // the old one, and a place told from that would stay wrong until the control changes again.
  static wxPoint OriginInTopLevel(const wxWindow* window);

 private:
  std::string told_;
};
