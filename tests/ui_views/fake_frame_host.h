#pragma once
// The main window as the view tests see it: records what the views ask of it (panes shown,
// links handed over, resizes started) and hands out a download pane that records the download
// dialogs it is asked to open.

#include <string>
#include <vector>

#include <wx/toplevel.h>

#include "ui/views/download_pane.h"
#include "ui/views/main_frame_host.h"

namespace viewtest {

class FakeDownloads : public DownloadPane {
 public:
  struct Dialog {
    std::string scheme;  // "ftp" or "http"
    std::string url, saveFolder, fileName;
  };
  std::vector<Dialog> dialogs;

  wxWindow* GetWindow() override { return nullptr; }
  platform::HWND GetListHwnd() const override { return 0; }
  void OnDownloadStates(const std::vector<DownloadStateItem>&) override {}
  void OnTaskOver(const TaskOverInfo&) override {}
  void SetUploadRateText(const std::string&) override {}
  void SetUploadCountText(const std::string&) override {}
  void SetDownloadRateText(const std::string&) override {}
  void SetDownloadCountText(const std::string&) override {}
  void RestoreUnfinishedTasks() override {}
  void RestartAllTasks() override {}
  bool SaveUnfinishedTasks() override { return true; }
  void DownloadByMd5(const std::string&, const std::string&) override {}
  void DownloadFtpUrl(const std::string& url, const std::string& folder, const std::string& name) override {
    dialogs.push_back({"ftp", url, folder, name});
  }
  void DownloadHttpUrl(const std::string& url, const std::string& folder, const std::string& name) override {
    dialogs.push_back({"http", url, folder, name});
  }
  void ReloadSkin() override {}
};

class FakeFrameHost : public MainFrameHost {
 public:
  wxTopLevelWindow* window = nullptr;
  CRightView* right = nullptr;
  FakeDownloads downloads;
  bool leftShown = true;
  bool downloadShown = false;
  bool fitted = false;
  std::vector<std::string> customUrls;
  std::vector<ResizeZone> resizes;

  CVornView* GetVornView() override { return nullptr; }
  CLeftView* GetLeftView() override { return nullptr; }
  CRightView* GetRightView() override { return right; }
  DownloadPane* GetDownloadView() override { return &downloads; }
  CBottomView* GetBottomView() override { return nullptr; }
  wxTopLevelWindow* GetFrameWindow() override { return window; }
  void ShowLeftPane(bool show) override { leftShown = show; }
  bool IsLeftPaneShown() const override { return leftShown; }
  void ShowDownloadPane(bool show) override { downloadShown = show; }
  bool IsDownloadPaneShown() const override { return downloadShown; }
  int SetPaneSizes(int, int) override { return 0; }
  void ChangeSkin(const std::string&) override {}
  void DoClose() override {}
  void MinimizeWindow() override {}
  void ToggleFitToWorkArea() override { fitted = !fitted; }
  bool IsFittedToWorkArea() const override { return fitted; }
  void RestoreWindow() override {}
  void StartWindowMove(wxWindow*) override {}
  void StartWindowResize(wxWindow*, ResizeZone zone) override { resizes.push_back(zone); }
  void SetStatusText(const std::string&) override {}
  void OpenCustomUrl(const std::string& link) override { customUrls.push_back(link); }
  void StartTrayBlink(int) override {}
  bool IsTrayBlinking(int) const override { return false; }
  void SetTrayOnline(bool) override {}
};

}  // namespace viewtest
