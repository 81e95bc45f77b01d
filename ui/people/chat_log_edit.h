#pragma once
// CChatLogEdit: the chat window's log pane (control 1071), the conversation as it goes into the
// stored chat log, read-only with its web addresses shown as links; hidden until the user asks
// for it.

#include "ui/skin/link_rich_edit.h"

class CChatLogEdit : public CLinkRichEdit {
 public:
  static constexpr int kId = 1071;
  explicit CChatLogEdit(wxWindow* parent);
};
