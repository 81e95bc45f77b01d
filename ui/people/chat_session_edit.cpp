/*
 * Builds a read-only, link-detecting pane that is left visible after construction.
 */
#include "ui/people/chat_session_edit.h"

CChatSessionEdit::CChatSessionEdit(wxWindow* parent)
    : CLinkRichEdit(parent, kId, wxDefaultPosition, wxDefaultSize, wxTE_READONLY | wxTE_AUTO_URL) {}
