#pragma once
// CChatSessionEdit: the chat window's conversation pane (control 1067), the messages since the
// window opened, read-only with its web addresses shown as links.

#include "ui/skin/link_rich_edit.h"

class CChatSessionEdit : public CLinkRichEdit {
 public:
  static constexpr int kId = 1067;
  explicit CChatSessionEdit(wxWindow* parent);
};
