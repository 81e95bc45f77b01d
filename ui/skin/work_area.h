#pragma once
// The main window and the resizable dialogs have no system frame: the program itself fits them
// to the work area (the display's area less panels and task bars) and tells whether they are.

class wxWindow;

// Moves and sizes the window onto the work area of its display.
void FitWindowToWorkArea(wxWindow* window);
// True when the window is as wide as the work area of its display.
bool IsWindowFittedToWorkArea(const wxWindow* window);
