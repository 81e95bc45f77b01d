#pragma once
// CLimitSpeedDlg: the small modal dialog " 限制用户下载速率 " with which the user caps how fast the
// chosen peers may download from this user. OK asks the service, through the bridge, to limit
// each of them to the typed number of kilobytes a second; a text that is no whole number in
// range is refused and the dialog stays open. Cancel sends nothing.

#include <cstdint>
#include <vector>

#include "ui/skin/color_button.h"
#include "ui/skin/skin_dialog.h"
#include "ui/skin/skin_edit.h"
#include "ui/views/view_context.h"

class CLimitSpeedDlg : public CSkinDialog {
 public:
  CLimitSpeedDlg(wxWindow* parent, ViewContext& context, std::vector<uint32_t> userIds);

  CSkinEdit* LimitField() const { return limit_; }
  CColorButton* OkButton() const { return ok_; }
  CColorButton* CancelButton() const { return cancel_; }

 private:
  void OnOk();

  ViewContext& context_;
  const std::vector<uint32_t> userIds_;
  CSkinBitmap cancelOut_, cancelIn_, okOut_, okIn_;
  CSkinEdit* limit_ = nullptr;
  CColorButton* ok_ = nullptr;
  CColorButton* cancel_ = nullptr;
};
