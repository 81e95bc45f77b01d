#pragma once
// CDownloadPropertiesDlg: the modal dialog " 下载属性 " between choosing a file and downloading it.
// It shows the file's name (editable), the save folder (with the recent folders and a file box),
// the retries, the size, mirror count, date and the sources, and on the download button hands one
// DownloadRequest to the download view. While it is open it asks every MD5 search server for more
// sources of the file (one search per server, on a small pool of workers; each answer joins the
// list on the user-interface thread), or, for a file of one peer opened in the browser, first
// asks that peer for the file's MD5 ("AckFileMd5" by its request id). It warns of and refuses a
// file that the servers or a source mark as sensitive or not recommended. Under the retries it
// shows the local advertisement page "flash\vorn_flash_local.html". The seed button opens
// the make-seed dialog, the comment button the file's comment page. The decisions are in
// DownloadPropertiesModel (ui/files/core).

#include <memory>

#include <wx/listbox.h>
#include <wx/stattext.h>

#include "ui/files/core/download_properties_model.h"
#include "ui/files/core/md5_source_search.h"
#include "ui/link/answer_registry.h"
#include "ui/skin/check_skin_button.h"
#include "ui/skin/color_button.h"
#include "ui/skin/skin_dialog.h"
#include "ui/skin/skin_edit.h"
#include "ui/skin/vorn_combo_box.h"
#include "ui/views/flash_html_ctrl.h"
#include "ui/views/view_context.h"

class CDownloadPropertiesDlg : public CSkinDialog, private AnswerReceiver {
 public:
  static constexpr int kDownloadId = wxID_OK;
  static constexpr int kChooseFileId = 1083;
  static constexpr int kMakeSeedId = 1087;
  static constexpr int kCommentId = 1088;

  // searchServers: false draws the dialog without asking anyone (the screenshots).
  CDownloadPropertiesDlg(wxWindow* parent, ViewContext& context, const DownloadPropertiesRequest& request,
                         bool searchServers = true);
  ~CDownloadPropertiesDlg() override;

  DownloadPropertiesModel& Model() { return model_; }
  wxListBox* Sources() const { return sources_; }
  wxStaticText* StatusLine() const { return status_; }
  CSkinEdit* NameField() const { return name_; }
  CVornComboBox* FolderBox() const { return folderBox_; }
  CSkinEdit* RetryField() const { return retries_; }
  CFlashHtmlCtrl* AdvertBrowser() const { return advert_; }

  // The buttons.
  void OnDownload();
  void OnCancel();
  void OnChooseFile();
  void OnMakeSeed();
  void OnCommentPage();
  // One MD5 server's answer, as the workers hand it over.
  void ShowAnswer(const FoundSources& found);

 private:
  // The rows from top down, each part returning where the next begins: the name, folder and
  // retries with the advertisement strip; the size, mirrors, date, sources and status line; the
  // buttons along the bottom, which end the dialog's height.
  int MakeEntryRows(int top);
  int MakeFileRows(int top);
  void MakeButtons(int buttonTop);
  void OnFileMd5(const std::string& reply) override;
  void StartMd5Search();
  // Moves the model into the controls, or the controls into the model.
  void ToControls();
  void FromControls();
  void ShowBox(const PropertiesBox& box);
  void Finish(int code);

  ViewContext& context_;
  DownloadPropertiesModel model_;
  bool searchServers_;
  bool finished_ = false;
  CSkinBitmap downloadOut_, downloadIn_, arrowOut_, arrowIn_, seedOut_, seedIn_, commentOut_, commentIn_;
  CSkinEdit* name_ = nullptr;
  CVornComboBox* folderBox_ = nullptr;
  CSkinEdit* retries_ = nullptr;
  CCheckSkinButton* remember_ = nullptr;
  CCheckSkinButton* preview_ = nullptr;
  wxStaticText* size_ = nullptr;
  wxStaticText* mirrors_ = nullptr;
  wxStaticText* date_ = nullptr;
  wxListBox* sources_ = nullptr;
  wxStaticText* status_ = nullptr;
  CFlashHtmlCtrl* advert_ = nullptr;
  size_t nextServer_ = 0;  // the MD5 servers from here on have not been asked yet
  AnswerRegistry::Ticket ticket_;
  std::unique_ptr<Md5SourceSearches> searches_;  // last: no answer arrives once it is gone
};

// Runs the dialog modally over the main window for the page dialogs' ShowDownloadProperties.
void RunDownloadPropertiesDialog(ViewContext& context, const DownloadPropertiesRequest& request);
