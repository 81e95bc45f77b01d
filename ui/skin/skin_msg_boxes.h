#pragma once
// The program's message boxes: each box is the skinned message box (CSkinMsgBoxDlg) over the
// main window, modal, in the current skin with the remote settings' advertising link. Shown on
// the UI thread; the program hands it the boxes through UiThreadMessageBoxes.

#include <string>

#include "ui/core/message_boxes.h"
#include "ui/core/remote_ui_settings.h"
#include "ui/skin/skin_context.h"

class SkinMessageBoxes : public MessageBoxSink {
 public:
  // Both outlive this object; skin is read at each box (a skin change replaces its value).
  SkinMessageBoxes(const SkinContext& skin, const RemoteUISettings& remote) : skin_(skin), remote_(remote) {}

  void ShowPlainBox(const std::string& caption, const std::string& text) override;
  int Ask(const std::string& caption, const std::string& text, int buttons) override;

 private:
  const SkinContext& skin_;
  const RemoteUISettings& remote_;
};
