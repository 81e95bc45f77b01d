#pragma once
// A main window that is not there, for dialogs shown on their own (the gallery and the dialog
// tests): no views, every request ignored.

#include <string>

#include "ui/views/main_frame_host.h"

class NoMainFrame : public MainFrameHost {
 public:
  CVornView* GetVornView() override { return nullptr; }
  CLeftView* GetLeftView() override { return nullptr; }
  CRightView* GetRightView() override { return nullptr; }
  DownloadPane* GetDownloadView() override { return nullptr; }
  CBottomView* GetBottomView() override { return nullptr; }
  wxTopLevelWindow* GetFrameWindow() override { return nullptr; }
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
};
