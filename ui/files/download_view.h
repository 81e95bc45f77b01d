#pragma once
// CDownloadView: the pane under the right view that shows the download list (CDownloadListDlg),
// with a narrow button at its left edge that shows or hides the left pane and the skin's strip
// down its right edge. It is the one door through which the rest of the program reaches the
// downloads (DownloadPane): the main frame hands it the service's states, task ends and upload
// figures, the log-in and the close; links and pages hand it downloads. It keeps no download
// data of its own. A press near the main window's right edge resizes the border-less window.
//
// An FTP or HTTP address opens the download-properties dialog for that one source (its kind
// where the size would stand, no MD5); a peer's file link downloads at once. Either is saved
// under the save folder (the share root when none is chosen); a name that could leave that
// folder is refused with a box. Folder listings come back per request, not to a list window: GetListHwnd is
// 0. The list keeps the unfinished tasks at close and offers them at the first log-in; a download
// by MD5 runs the list's MD5 search.

#include <string>
#include <vector>

#include "ui/files/download_list_dlg.h"
#include "ui/skin/color_button.h"
#include "ui/skin/skin_bitmap.h"
#include "ui/views/download_pane.h"
#include "ui/views/skin_view.h"

class CDownloadView : public SkinView, public DownloadPane {
 public:
  static constexpr int kPaneButtonId = 2004;

  CDownloadView(wxWindow* parent, ViewContext& context);
  ~CDownloadView() override;

  CDownloadListDlg* ListDialog() const { return list_; }
  CColorButton* PaneButton() const { return paneButton_; }

  wxWindow* GetWindow() override { return this; }
  platform::HWND GetListHwnd() const override { return 0; }
  void OnDownloadStates(const std::vector<DownloadStateItem>& states) override;
  void OnTaskOver(const TaskOverInfo& info) override;
  void SetUploadRateText(const std::string& text) override { list_->SetStripText(2, text); }
  void SetUploadCountText(const std::string& text) override { list_->SetStripText(3, text); }
  void SetDownloadRateText(const std::string& text) override { list_->SetStripText(0, text); }
  void SetDownloadCountText(const std::string& text) override { list_->SetStripText(1, text); }
  void RestoreUnfinishedTasks() override { list_->RestoreUnfinishedTasks(); }
  void RestartAllTasks() override;
  bool SaveUnfinishedTasks() override { return list_->SaveUnfinishedTasks(); }
  void KeepUnfinishedTasks() override { list_->KeepUnfinishedTasks(); }
  void AddTask(const DownloadRequest& request) override;
  void DownloadByMd5(const std::string& md5, const std::string& localPath) override;
  void DownloadFtpUrl(const std::string& url, const std::string& saveFolder, const std::string& fileName) override;
  void DownloadHttpUrl(const std::string& url, const std::string& saveFolder, const std::string& fileName) override;
  void DownloadPeerFile(const std::string& link, const std::string& saveFolder, const std::string& fileName) override;
  void ReloadSkin() override;

 protected:
  void LoadPictures() override;
  void Draw(wxDC& dc) override;

 private:
  // The download-properties dialog for one FTP or HTTP source; kindText stands for its size.
  void AskAboutWebSource(const std::string& url, const std::string& saveFolder, const std::string& fileName,
                         const std::string& kindText);
  // One source, saved as fileName in the save folder.
  void DownloadFromLink(const std::string& source, const std::string& saveFolder, const std::string& fileName);
  void LayOut();
  void OnLeftDown(wxMouseEvent& event);
  void OnMouseMove(wxMouseEvent& event);

  CSkinBitmap right_, buttonOut_, buttonIn_;
  CDownloadListDlg* list_ = nullptr;
  CColorButton* paneButton_ = nullptr;
};

// Builds the download view for the main window.
class DownloadViews : public DownloadPaneMaker {
 public:
  DownloadPane* MakeDownloadPane(wxWindow* parent, ViewContext& context) override {
    return new CDownloadView(parent, context);
  }
};
