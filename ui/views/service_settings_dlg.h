#pragma once
// CServiceSettingsDlg: the modal dialog " 服务和下载设置 " in which the user sets how the service
// serves and downloads: the share root, the peer and command ports, four start and shut-down
// flags and the download limits. OK keeps the program's own flags and the download time-out,
// sends the service its settings through the bridge and waits for the service's answers (the main
// window hands them on); only what the service confirmed becomes the program's copy, and what it
// refused or left unanswered is reported. Cancel changes nothing.

#include <memory>
#include <string>

#include <wx/timer.h>

#include "ui/views/core/service_settings_form.h"
#include "ui/skin/check_skin_button.h"
#include "ui/skin/color_button.h"
#include "ui/skin/skin_dialog.h"
#include "ui/skin/skin_edit.h"
#include "ui/views/view_context.h"

class wxStaticText;

class CServiceSettingsDlg : public CSkinDialog {
 public:
  // How long OK waits for the service's answers (clock time).
  static constexpr int64_t kAnswerWaitMs = 5000;

  CServiceSettingsDlg(wxWindow* parent, ViewContext& context);
  ~CServiceSettingsDlg() override;

  // The service's answers, handed on by the main window while the dialog is open.
  void OnSettingReply(const std::string& answer);
  void OnShareRootReply(bool saved);

  // OK has sent the settings and the dialog waits for the service.
  bool IsWaiting() const { return confirmation_ != nullptr; }
  CSkinEdit* Field(ServiceField field) const;
  CCheckSkinButton* AutoStartServerBox() const { return autoStartServer_; }
  CCheckSkinButton* AllowScreenProBox() const { return allowScreenPro_; }
  CCheckSkinButton* CloseServerBox() const { return closeServer_; }
  CCheckSkinButton* RestartTasksBox() const { return restartTasks_; }
  CColorButton* OkButton() const { return ok_; }
  CColorButton* CancelButton() const { return cancel_; }
  CColorButton* BrowseButton() const { return browse_; }

 protected:
  void DrawInside(wxDC& dc, const wxRect& client) override;

 private:
  void BuildControls();
  void ShowForm(const ServiceSettingsForm& form);
  // The form from the controls; false (with the box shown) when a text cannot be kept.
  bool ReadForm(ServiceSettingsForm& form);
  void OnOk();
  void OnBrowse();
  void SendSettings();
  void FinishWhenAnswered();
  void Finish();
  void SetWaiting(bool waiting);

  ViewContext& context_;
  CSkinBitmap cancelOut_, cancelIn_, okOut_, okIn_, arrowOut_, arrowIn_;
  CSkinEdit* shareRoot_ = nullptr;
  CSkinEdit* vornPort_ = nullptr;
  CSkinEdit* adminPort_ = nullptr;
  CSkinEdit* downloadTimeOut_ = nullptr;
  CSkinEdit* fileLimit_ = nullptr;
  CSkinEdit* downloadMaxSize_ = nullptr;
  CSkinEdit* limitBps_ = nullptr;
  CSkinEdit* maxConnection_ = nullptr;
  CCheckSkinButton* autoStartServer_ = nullptr;
  CCheckSkinButton* allowScreenPro_ = nullptr;
  CCheckSkinButton* closeServer_ = nullptr;
  CCheckSkinButton* restartTasks_ = nullptr;
  CColorButton* ok_ = nullptr;
  CColorButton* cancel_ = nullptr;
  CColorButton* browse_ = nullptr;
  wxStaticText* groupService_ = nullptr;
  wxStaticText* groupDownload_ = nullptr;
  wxStaticText* status_ = nullptr;

  ServiceSettingsValues sent_;
  std::unique_ptr<ServiceSettingsConfirmation> confirmation_;
  wxTimer deadline_;
};
