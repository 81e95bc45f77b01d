#pragma once
// The right edge of the border-less main window, for the panes that touch it (the right view and
// the download view): the sizing cursor near the edge, and a press at the edge that resizes the
// window from the right. Neither does anything while the window is fitted to the work area.

class MainFrameHost;
class wxMouseEvent;
class wxWindow;

// On pointer motion over the pane: shows the sizing cursor near the edge, the normal one elsewhere.
// The event goes on to the pane's other handlers.
void FollowRightPaneEdge(wxWindow& pane, MainFrameHost& frame, wxMouseEvent& event);
// On a left press in the pane: starts resizing the main window when the press is at its right edge
// (and takes the event); else the event goes on.
void PressRightPaneEdge(wxWindow& pane, MainFrameHost& frame, wxMouseEvent& event);
