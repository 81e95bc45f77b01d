#include "ui/files/files_left_pages.h"

#include "ui/files/history_page.h"
#include "ui/files/share_page.h"

SharePage* FilesLeftPages::MakeSharePage(wxWindow* parent, ViewContext& context) {
  return new CSharePage(parent, context);
}

HistoryPage* FilesLeftPages::MakeHistoryPage(wxWindow* parent, ViewContext& context) {
  // One source over the program's history library, kept as long as the pages may live.
  if (!history_) history_ = std::make_unique<KavelHistorySource>(context.kavel);
  return new CHistoryPage(parent, context, *history_);
}
