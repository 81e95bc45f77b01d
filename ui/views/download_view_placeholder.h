#pragma once
// CDownloadViewPlaceholder: the download view until the files pages bring the download list. It
// draws the view's background with the frame's right edge, keeps the texts it is given and
// offers no save at close (there are no tasks). A download asked of it (a file by its MD5, an FTP
// or HTTP address) says in the program's message box that the download list is not built yet;
// the service's download states are dropped. DownloadViewPlaceholders builds it.

#include <string>

#include "ui/skin/skin_bitmap.h"
#include "ui/views/download_pane.h"
#include "ui/views/skin_view.h"

class CDownloadViewPlaceholder : public SkinView, public DownloadPane {
 public:
  CDownloadViewPlaceholder(wxWindow* parent, ViewContext& context);

  wxWindow* GetWindow() override { return this; }
  platform::HWND GetListHwnd() const override { return 0; }
  void OnDownloadStates(const std::vector<DownloadStateItem>&) override {}
  void OnTaskOver(const TaskOverInfo&) override {}
  void SetUploadRateText(const std::string& text) override { uploadRate_ = text; }
  void SetUploadCountText(const std::string& text) override { uploadCount_ = text; }
  void SetDownloadRateText(const std::string& text) override { downloadRate_ = text; }
  void SetDownloadCountText(const std::string& text) override { downloadCount_ = text; }
  void RestoreUnfinishedTasks() override {}
  void RestartAllTasks() override {}
  bool SaveUnfinishedTasks() override { return true; }
  void DownloadByMd5(const std::string&, const std::string&) override { SayNotBuilt(); }
  void DownloadFtpUrl(const std::string&, const std::string&, const std::string&) override { SayNotBuilt(); }
  void DownloadHttpUrl(const std::string&, const std::string&, const std::string&) override { SayNotBuilt(); }
  void ReloadSkin() override { SkinView::ReloadSkin(); }

 protected:
  void LoadPictures() override;
  void Draw(wxDC& dc) override;

 private:
  void SayNotBuilt();

  CSkinBitmap right_;
  std::string uploadRate_, uploadCount_, downloadRate_, downloadCount_;
};

class DownloadViewPlaceholders : public DownloadPaneMaker {
 public:
  DownloadPane* MakeDownloadPane(wxWindow* parent, ViewContext& context) override {
    return new CDownloadViewPlaceholder(parent, context);
  }
};
