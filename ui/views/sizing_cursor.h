#pragma once
// The cursor a view shows over an edge zone of the main window.

#include <wx/cursor.h>

#include "ui/core/dialog_frame.h"

inline wxCursor SizingCursorFor(ResizeZone zone) {
  switch (CursorForZone(zone)) {
    case SizingCursor::NorthWestSouthEast:
      return wxCursor(wxCURSOR_SIZENWSE);
    case SizingCursor::NorthEastSouthWest:
      return wxCursor(wxCURSOR_SIZENESW);
    case SizingCursor::NorthSouth:
      return wxCursor(wxCURSOR_SIZENS);
    case SizingCursor::WestEast:
      return wxCursor(wxCURSOR_SIZEWE);
    case SizingCursor::None:
      break;
  }
  return wxCursor(wxCURSOR_ARROW);
}
