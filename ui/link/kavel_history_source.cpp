/*
 * Reads one kind of history list through the binding and converts its records to the page's
 * entries, and maps deletions and removals to the matching wrappers.
 */
#include "ui/link/kavel_history_source.h"

#include "ui/link/history_binding.h"

namespace {

// The text function picks the field that the entry shows. Records are carried over one for one and
// in order, with their valid flag, so invalid ones are not dropped.
template <class Record, class Text>
void Convert(const std::vector<Record>& records, Text text, std::vector<HistoryEntry>& out) {
  out.clear();
  out.reserve(records.size());
  for (const Record& record : records) out.push_back({record.index, record.time, text(record), record.valid});
}

}  // namespace

bool KavelHistorySource::Read(HistoryKind kind, bool browseByTime, std::vector<HistoryEntry>& out) {
  switch (kind) {
    case HistoryKind::kBrowse: {
      std::vector<BrowseRecord> records;
      const bool read =
          browseByTime ? KavelProfileReadBrowseTime(kavel_, records) : KavelProfileReadBrowseID(kavel_, records);
      // Leaves before Convert clears out, so a failed read keeps the caller's old entries.
      if (!read) return false;
      Convert(
          records, [](const BrowseRecord& r) { return r.url; }, out);
      return true;
    }
    case HistoryKind::kDownloads: {
      std::vector<DownloadRecord> records;
      if (!KavelProfileReadDownloadTime(kavel_, records)) return false;
      Convert(
          records, [](const DownloadRecord& r) { return r.name; }, out);
      return true;
    }
    case HistoryKind::kSearches: {
      std::vector<QueryRecord> records;
      if (!KavelProfileReadQueryTime(kavel_, records)) return false;
      Convert(
          records, [](const QueryRecord& r) { return r.query; }, out);
      return true;
    }
    case HistoryKind::kNone:
      break;
  }
  return false;
}

// The wrappers' results are dropped, so the caller does not learn whether a record was deleted.
void KavelHistorySource::Delete(HistoryKind kind, int32_t index) {
  if (kind == HistoryKind::kBrowse) KavelProfileDelBrowse(kavel_, index);
  if (kind == HistoryKind::kDownloads) KavelProfileDelDownload(kavel_, index);
  if (kind == HistoryKind::kSearches) KavelProfileDelQuery(kavel_, index);
}

// 0 removes everything, 1 the searches, 2 the browse records and 3 the downloads; other values do
// nothing.
void KavelHistorySource::Clear(int which) {
  if (which == 0) KavelProfileRemoveAll(kavel_);
  if (which == 1) KavelProfileRemoveHistoryQuery(kavel_);
  if (which == 2) KavelProfileRemoveHistoryBrowse(kavel_);
  if (which == 3) KavelProfileRemoveHistoryDownload(kavel_);
}
