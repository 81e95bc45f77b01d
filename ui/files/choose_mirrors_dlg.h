#pragma once
// CChooseMirrorsDlg: the small modal dialog " 选择下载镜像数 " that asks how many of a file's many
// sources (100 or more) to download from: the count itself, 200 and 150 where the count reaches
// them, 100 (chosen at first), 50 and 20. OK keeps the chosen number; Cancel or closing drops the
// task. DialogMirrorChooser runs it for the download list.

#include <optional>

#include <wx/stattext.h>

#include "ui/files/core/choose_mirrors_model.h"
#include "ui/files/core/download_task_table.h"
#include "ui/skin/color_button.h"
#include "ui/skin/skin_dialog.h"
#include "ui/skin/vorn_combo_box.h"

class CChooseMirrorsDlg : public CSkinDialog {
 public:
  CChooseMirrorsDlg(wxWindow* parent, const SkinContext& skin, size_t sourceCount);

  // After OK: the number chosen.
  int32_t Chosen() const { return chosen_; }
  CVornComboBox* Choices() const { return combo_; }
  CColorButton* OkButton() const { return ok_; }
  CColorButton* CancelButton() const { return cancel_; }

 private:
  void OnOk();

  ChooseMirrorsModel model_;
  CSkinBitmap okOut_, okIn_, cancelOut_, cancelIn_;
  CVornComboBox* combo_ = nullptr;
  CColorButton* ok_ = nullptr;
  CColorButton* cancel_ = nullptr;
  int32_t chosen_ = 0;
};

// Asks with the dialog, over the main window.
class DialogMirrorChooser : public MirrorChooser {
 public:
  // parent: the dialog's parent when it opens (null: none).
  DialogMirrorChooser(const SkinContext& skin, std::function<wxWindow*()> parent)
      : skin_(skin), parent_(std::move(parent)) {}
  std::optional<int32_t> ChooseMirrorCount(size_t count) override;

 private:
  const SkinContext& skin_;
  std::function<wxWindow*()> parent_;
};
