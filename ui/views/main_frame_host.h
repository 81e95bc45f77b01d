#pragma once
// What the views and dialogs call on the main window itself: the panes shown and hidden, their
// sizes, the skin change, the close path, the window's size states, the status line, the tray
// animations, "vorn://" links, and moving or resizing the border-less window from a view (the
// program moves and sizes the main window itself, following the pointer while the left button is
// held). The other panes are reached through PaneLinks, never through the main window.
// The application's main frame implements it; view tests hand in a fake.

#include <string>

#include "ui/core/dialog_frame.h"

class wxTopLevelWindow;
class wxWindow;

class MainFrameHost {
 public:
  virtual ~MainFrameHost() = default;

  // The main window itself (parent of dialogs, screen geometry).
  virtual wxTopLevelWindow* GetFrameWindow() = 0;

  // Hidden, the left column is one pixel wide; shown, 170.
  virtual void ShowLeftPane(bool show) = 0;
  virtual bool IsLeftPaneShown() const = 0;
  // Hidden, the right view takes the download view's room too.
  virtual void ShowDownloadPane(bool show) = 0;
  virtual bool IsDownloadPaneShown() const = 0;
  // The left column's width and the right view's height; a negative value keeps that size.
  virtual int SetPaneSizes(int leftWidth, int rightHeight) = 0;

  // Switches every view to the skin "sea", "olive" or "pink".
  virtual void ChangeSkin(const std::string& skinType) = 0;
  // The close path: unfinished downloads offered for saving (which may call the close off),
  // settings saved, the program ended.
  virtual void DoClose() = 0;

  virtual void MinimizeWindow() = 0;
  // Fits the window to the work area, or puts a fitted one back at its restore rectangle.
  virtual void ToggleFitToWorkArea() = 0;
  virtual bool IsFittedToWorkArea() const = 0;
  // Shows the window at its place and brings it to the front.
  virtual void RestoreWindow() = 0;

  // Moves the window, or resizes it from the edge or corner of zone, with the pointer from where
  // it is now until the left button is released. from: the view that took the press (it keeps
  // receiving the pointer while the button is held). Nothing happens while the window is fitted
  // to the work area.
  virtual void StartWindowMove(wxWindow* from) = 0;
  virtual void StartWindowResize(wxWindow* from, ResizeZone zone) = 0;

  // The status line in the top view (GBK).
  virtual void SetStatusText(const std::string& text) = 0;

  // A "vorn://" link the program is to act on (a peer's folder, a file by its MD5, an FTP or
  // HTTP address inside the link), as one given on the command line; from a link in a web page.
  virtual void OpenCustomUrl(const std::string& link) = 0;

  // The tray animations: 0 logging in, 1 a chat message waits, 2 a friend request waits.
  virtual void StartTrayBlink(int kind) = 0;
  virtual bool IsTrayBlinking(int kind) const = 0;
  // The online or logging-in icon; a message or friend animation stops.
  virtual void SetTrayOnline(bool online) = 0;
};
