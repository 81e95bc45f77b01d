#pragma once
// The history page's source of records over the history library's binding: each list read in
// the library's sorted order and turned into the page's entries (browse: the peer address,
// download: the local path, search: the query), deletions and removals passed on. A missing
// library or export reads as no list and deletes nothing.

#include "ui/core/history_tree.h"
#include "ui/link/library_module.h"

class KavelHistorySource : public HistorySource {
 public:
  explicit KavelHistorySource(const LibraryModule& kavel) : kavel_(kavel) {}

  bool Read(HistoryKind kind, bool browseByTime, std::vector<HistoryEntry>& out) override;
  void Delete(HistoryKind kind, int32_t index) override;
  void Clear(int which) override;

 private:
  const LibraryModule& kavel_;
};
