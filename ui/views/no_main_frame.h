/*
 * Implements the main window's two interfaces with empty bodies and constant answers, so that code
 * built on them runs without panes. It keeps no state: a request changes nothing that a later
 * question reports, and callers must not wait for an effect. What it leaves to PaneLinks keeps the
 * defaults there, so Friends() is null and AddressBeingTyped() is false.
 */
#pragma once
// A main window that is not there, for dialogs shown on their own (the gallery and the dialog
// tests): no panes, every request ignored.

#include <string>

#include "ui/views/main_frame_host.h"
#include "ui/views/pane_links.h"

class NoMainFrame : public MainFrameHost, public PaneLinks {
 public:
  // MainFrameHost
  wxTopLevelWindow* GetFrameWindow() override { return nullptr; }
  // IsLeftPaneShown stays true after ShowLeftPane(false), so a toggle such as
  // CRightView::OnShowLeft asks for the same hiding at each click.
  void ShowLeftPane(bool) override {}
  bool IsLeftPaneShown() const override { return true; }
  void ShowDownloadPane(bool) override {}
  bool IsDownloadPaneShown() const override { return false; }
  int SetPaneSizes(int, int) override { return 0; }
  void ChangeSkin(const std::string&) override {}
  void DoClose() override {}
  void MinimizeWindow() override {}
  void ToggleFitToWorkArea() override {}
  bool IsFittedToWorkArea() const override { return false; }
  void RestoreWindow() override {}
  void StartWindowMove(wxWindow*) override {}
  void StartWindowResize(wxWindow*, ResizeZone) override {}
  void SetStatusText(const std::string&) override {}
  void StartTrayBlink(int) override {}
  bool IsTrayBlinking(int) const override { return false; }
  void SetTrayOnline(bool) override {}
  void OpenCustomUrl(const std::string&) override {}

  // PaneLinks
  void SetAddressText(const std::string&) override {}
  void ShowLeftPage(int) override {}
  void ShowHistoryBranch(int) override {}
  void ClearHistory(int) override {}
  void AddFriendGroup() override {}
  void AddSharePath(const std::string&, const std::string&) override {}
  void ChangeShareRoot(const std::string&) override {}
  void OpenAddress(const std::string&) override {}
  void GoToAddress(const std::string&) override {}
  void OpenWebPage(const std::string&) override {}
  void ShowTextPage(const std::string&, const std::string&) override {}
  void ShowSearchPage(SearchQuery) override {}
  void StartSearch(const std::string&) override {}
  void ShowServiceStatus() override {}
  void GoBack() override {}
  void GoForward() override {}
  void RefreshPage() override {}
  // Null is an answer PaneLinks allows, so callers test it first; CRightView::GoToAddress then
  // drops the download quietly.
  DownloadPane* Downloads() override { return nullptr; }
};
