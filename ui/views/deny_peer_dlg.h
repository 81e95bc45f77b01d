#pragma once
// CDenyPeerDlg: the small modal dialog " 阻止特定用户下载 " that asks for how many seconds the
// chosen peers may not download from this user, and on OK asks the service to cut each of them
// (KillUser with that number, as entered). A text that is no whole number is refused and the
// dialog stays open with it. Cancel sends nothing.

#include <cstdint>
#include <vector>

#include "ui/skin/color_button.h"
#include "ui/skin/skin_dialog.h"
#include "ui/skin/skin_edit.h"
#include "ui/views/view_context.h"

class CDenyPeerDlg : public CSkinDialog {
 public:
  CDenyPeerDlg(wxWindow* parent, ViewContext& context, std::vector<uint32_t> userIds);

  CSkinEdit* SecondsField() const { return seconds_; }
  CColorButton* OkButton() const { return ok_; }
  CColorButton* CancelButton() const { return cancel_; }

 private:
  void OnOk();

  ViewContext& context_;
  const std::vector<uint32_t> userIds_;
  CSkinBitmap okIn_, okOut_, cancelIn_, cancelOut_;
  CSkinEdit* seconds_ = nullptr;
  CColorButton* cancel_ = nullptr;
  CColorButton* ok_ = nullptr;
};
