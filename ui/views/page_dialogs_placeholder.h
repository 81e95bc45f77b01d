#pragma once
// PageDialogsPlaceholder: the dialogs of the files and people parts until those parts bring
// them. Each says in the program's message box which window is not built yet; the advanced
// search is then not run.

#include "ui/link/message_box_sink.h"
#include "ui/views/page_dialogs.h"

class PageDialogsPlaceholder : public PageDialogs {
 public:
  explicit PageDialogsPlaceholder(MessageBoxSink& boxes) : boxes_(boxes) {}

  void RunDialog(ProgramDialog dialog, wxWindow* parent) override;
  bool RunAdvancedSearch(wxWindow* parent, int32_t& minSize, int32_t& maxSize) override;
  void ShowDownloadProperties(const DownloadPropertiesRequest& request) override;

 private:
  void SayNotBuilt(const std::string& name);

  MessageBoxSink& boxes_;
};
