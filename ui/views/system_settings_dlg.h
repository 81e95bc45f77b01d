#pragma once
// CSystemSettingsDlg: the modal dialog " 系统启动和运行设置 " in which the user sets how the program
// starts and behaves: automatic log-in, the start-up advertisement, whether a search opens a
// window, whether any sound plays, and the four sound files. The no-sound box acts at once (it
// stays even when the dialog is cancelled); OK keeps the rest in the user-interface settings,
// which are written when the main window closes. Nothing goes to the service.

#include <string>

#include "ui/views/core/system_settings_form.h"
#include "ui/skin/check_skin_button.h"
#include "ui/skin/color_button.h"
#include "ui/skin/skin_dialog.h"
#include "ui/skin/skin_edit.h"
#include "ui/views/view_context.h"

class CSystemSettingsDlg : public CSkinDialog {
 public:
  CSystemSettingsDlg(wxWindow* parent, ViewContext& context);

  CCheckSkinButton* NoSoundBox() const { return noSound_; }
  CCheckSkinButton* NoPopupBox() const { return noPopup_; }
  CCheckSkinButton* FlashBox() const { return flash_; }
  CCheckSkinButton* AutoLoginBox() const { return autoLogin_; }
  // The sound rows: 0 notices, 1 messages, 2 finished downloads, 3 work in progress.
  CSkinEdit* SoundField(int row) const { return sounds_[row]; }
  CColorButton* SoundPicker(int row) const { return pickers_[row]; }
  CColorButton* OkButton() const { return ok_; }
  CColorButton* CancelButton() const { return cancel_; }

 private:
  void BuildControls();
  void ShowForm();
  void OnNoSound();
  void OnPick(int row);
  void OnOk();

  ViewContext& context_;
  SystemSettingsForm form_;
  CSkinBitmap cancelOut_, cancelIn_, okOut_, okIn_, arrowIn_, arrowOut_;
  CCheckSkinButton* noSound_ = nullptr;
  CCheckSkinButton* noPopup_ = nullptr;
  CCheckSkinButton* flash_ = nullptr;
  CCheckSkinButton* autoLogin_ = nullptr;
  CSkinEdit* sounds_[4] = {};
  CColorButton* pickers_[4] = {};
  CColorButton* ok_ = nullptr;
  CColorButton* cancel_ = nullptr;
};
