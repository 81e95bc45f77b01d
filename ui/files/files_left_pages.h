#pragma once
// FilesLeftPages: the left pages the files part builds, the share page and the history page (over
// the history library of the context), each a child of parent (the left view, which owns it). The
// owner of the program's windows makes those pages of the left view through it.

#include <memory>

#include "ui/link/kavel_history_source.h"
#include "ui/views/left_pages.h"

class FilesLeftPages {
 public:
  SharePage* MakeSharePage(wxWindow* parent, ViewContext& context);
  HistoryPage* MakeHistoryPage(wxWindow* parent, ViewContext& context);

 private:
  std::unique_ptr<KavelHistorySource> history_;
};
