/*
 * Answers requests for dialogs with a message box naming the window, then returns to the caller.
 */
#include "ui/views/page_dialogs_placeholder.h"

#include "common/gbk_text.h"

void PageDialogsPlaceholder::SayNotBuilt(const std::string& name) {
  boxes_.ShowPlainBox(NotBuiltYetCaption(), NotBuiltYetText(WindowCalled(name)));
}

void PageDialogsPlaceholder::RunDialog(ProgramDialog dialog, wxWindow*) { SayNotBuilt(ProgramDialogName(dialog)); }

// The bounds stay as the caller set them; false tells it not to use them as a choice.
bool PageDialogsPlaceholder::RunAdvancedSearch(wxWindow*, int32_t&, int32_t&) {
  SayNotBuilt(GBK("高级搜索"));
  return false;
}

void PageDialogsPlaceholder::ShowDownloadProperties(const DownloadPropertiesRequest&) { SayNotBuilt(GBK("下载属性")); }
