/*
 * Forwards each request to ShowSkinMessageBox with the stored skin and settings; a plain box drops
 * the answer.
 */
#include "ui/skin/skin_msg_boxes.h"

#include "ui/skin/skin_msg_box_dlg.h"

void SkinMessageBoxes::ShowPlainBox(const std::string& caption, const std::string& text) {
  ShowSkinMessageBox(skin_, remote_, caption, text, kBoxOk);
}

int SkinMessageBoxes::Ask(const std::string& caption, const std::string& text, int buttons) {
  return ShowSkinMessageBox(skin_, remote_, caption, text, buttons);
}
