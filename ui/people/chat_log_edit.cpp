/*
 * Builds a read-only, link-detecting pane that hides itself as it is constructed.
 */
#include "ui/people/chat_log_edit.h"

CChatLogEdit::CChatLogEdit(wxWindow* parent)
    : CLinkRichEdit(parent, kId, wxDefaultPosition, wxDefaultSize, wxTE_READONLY | wxTE_AUTO_URL) {
  Hide();
}
