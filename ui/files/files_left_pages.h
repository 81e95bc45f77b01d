#pragma once
// FilesLeftPages: the left pages the files part builds, the share page and the history page (over
// the history library of the context); the friends and personal pages come from the factory it
// is handed (the people part's, or the placeholders until then). The owner of the program's
// windows hands it to the left view in place of the placeholders.

#include <memory>

#include "ui/link/kavel_history_source.h"
#include "ui/views/left_pages.h"

class FilesLeftPages : public LeftPageFactory {
 public:
  // others: builds the friends and personal pages; outlives this.
  explicit FilesLeftPages(LeftPageFactory& others) : others_(others) {}

  FriendsPage* MakeFriendsPage(wxWindow* parent, ViewContext& context) override {
    return others_.MakeFriendsPage(parent, context);
  }
  PersonalPage* MakePersonalPage(wxWindow* parent, ViewContext& context) override {
    return others_.MakePersonalPage(parent, context);
  }
  SharePage* MakeSharePage(wxWindow* parent, ViewContext& context) override;
  HistoryPage* MakeHistoryPage(wxWindow* parent, ViewContext& context) override;

 private:
  LeftPageFactory& others_;
  std::unique_ptr<KavelHistorySource> history_;
};
