#pragma once
// The main window as the view tests see it: records what the views ask of it (panes shown,
// links handed over, resizes started, the address box's texts) and hands out a download pane
// that records the downloads it is asked for (link downloads, requests); a dialog opener that
// opens nothing.

#include <string>
#include <vector>

#include <wx/toplevel.h>

#include "ui/views/dialog_opener.h"
#include "ui/views/download_pane.h"
#include "ui/views/main_frame_host.h"
#include "ui/views/pane_links.h"

namespace viewtest {

class FakeDownloads : public DownloadPane {
 public:
  struct Dialog {
    std::string scheme;  // "ftp", "http" or "vorn"
    std::string url, saveFolder, fileName;
  };
  std::vector<Dialog> dialogs;
  std::vector<DownloadRequest> requests;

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
  void AddTask(const DownloadRequest& request) override { requests.push_back(request); }
  void DownloadByMd5(const std::string&, const std::string&) override {}
  void DownloadFtpUrl(const std::string& url, const std::string& folder, const std::string& name) override {
    dialogs.push_back({"ftp", url, folder, name});
  }
  void DownloadHttpUrl(const std::string& url, const std::string& folder, const std::string& name) override {
    dialogs.push_back({"http", url, folder, name});
  }
  void DownloadPeerFile(const std::string& link, const std::string& folder, const std::string& name) override {
    dialogs.push_back({"vorn", link, folder, name});
  }
  void ReloadSkin() override {}
};

// Opens no dialog.
class NoDialogs : public DialogOpener {
 public:
  bool OpenServiceSettings(wxWindow*) override { return false; }
  bool OpenSystemSettings(wxWindow*) override { return false; }
  bool OpenLimitSpeed(wxWindow*, const std::vector<UserId>&) override { return false; }
  void OpenAbout(wxWindow*) override {}
  int OpenAvatarChoice(wxWindow*) override { return -1; }
  void OpenBugReport(wxWindow*) override {}
};

// The main window and its other panes as a view under test sees them.
class FakeFrameHost : public MainFrameHost, public PaneLinks {
 public:
  wxTopLevelWindow* window = nullptr;
  FakeDownloads downloads;
  bool leftShown = true;
  bool downloadShown = false;
  bool fitted = false;
  std::vector<std::string> customUrls;
  std::vector<std::string> addressTexts;  // what the top pane's address box was given
  bool addressTyped = false;              // the user is typing in the address box
  std::vector<ResizeZone> resizes;

  // MainFrameHost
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

  // PaneLinks: the other panes are not there, but the address box and the download pane.
  void SetAddressText(const std::string& text) override { addressTexts.push_back(text); }
  bool AddressBeingTyped() const override { return addressTyped; }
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
  DownloadPane* Downloads() override { return &downloads; }
};

}  // namespace viewtest
