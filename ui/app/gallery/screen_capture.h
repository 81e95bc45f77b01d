#pragma once
// The pixels a window shows on the screen, read back from the X server.

#include <wx/image.h>

class wxWindow;

// The window's rectangle of the screen as it is now (after the X server has drawn everything
// asked of it). An invalid image when it cannot be read.
wxImage CaptureWindow(wxWindow* window);
// True when every pixel of the image has the same colour (nothing was drawn).
bool IsBlank(const wxImage& image);
