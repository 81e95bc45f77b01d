#pragma once
// The user's browse, download and search history: three lists in memory, each mirrored in a text
// file "<folder>\<user id><suffix>" of the history folder. One store per process.
//
// Every operation takes the store's lock: the desktop program calls in from its UI thread and
// from its recommendation worker at the same time. Lists leave the store only as copies.
//
// Until Init has named a history folder the lists live in memory only: nothing is read, written
// or emptied on disk (the process's current folder is no history folder).

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "history/history_line.h"
#include "history/history_list.h"
#include "history/api/history_records.h"

// Orders browse records by the host part of their URLs (the text from position 7, after
// "vorn://", up to the first "/" from there), compared byte by byte; a URL without such a "/"
// comes first.
bool BrowseHostLess(const BrowseRecord& a, const BrowseRecord& b);

class ProfileStore {
 public:
  // What a recommendation run reads: copies of the lists, newest first, and the user.
  struct Snapshot {
    std::vector<BrowseRecord> browse;
    std::vector<DownloadRecord> downloads;
    std::vector<QueryRecord> queries;
    int32_t uid = 0;
    std::string folder;  // ends in "\" once Init has named a folder, else empty
  };

  // Sets the user and the folder (a "\" is added), then reloads the three files. An empty folder
  // names none: the store stays without files.
  void Init(int32_t uid, const std::string& folder);
  // Empties the lists; files untouched.
  void Free();
  // Sets the rewrite tag of the browse and download lists; gives the flag back.
  bool SetModifyTag(bool flag);
  void ReloadAll();

  void WriteAll();
  void WriteBrowse();
  void WriteDownload();
  void WriteQuery();

  void AppendBrowse(int32_t time, std::string url, int32_t number);
  void AppendDownload(int32_t time, std::string name, std::string path, int32_t value1, int32_t value2);
  void AppendQuery(int32_t time, std::string query);

  void DeleteBrowse(int32_t position);
  void DeleteDownload(int32_t position);
  void DeleteQuery(int32_t position);

  // Sort the list in place and give a copy of it.
  std::vector<BrowseRecord> SortBrowseByTime();
  std::vector<BrowseRecord> SortBrowseByHost();
  std::vector<DownloadRecord> SortDownloadByTime();
  std::vector<QueryRecord> SortQueryByTime();

  // Empty a list and its file (RemoveAll: browse, download, search in that order).
  void RemoveAll();
  void RemoveBrowseHistory();
  void RemoveDownloadHistory();
  void RemoveQueryHistory();

  // Copies sorted newest first; the store's own order is left as it is, so positions the
  // desktop program holds for deletes stay right.
  Snapshot TakeSnapshot() const;

 private:
  // The list's file; empty while no folder is known, which the lists take as "no file".
  template <class Line>
  std::string PathOf() const {
    return folder_.empty() ? std::string() : folder_ + uidText_ + Line::kSuffix;
  }
  void ReloadAllLocked();

  mutable std::mutex lock_;
  std::string folder_;
  std::string uidText_;
  int32_t uid_ = 0;
  HistoryList<BrowseLine> browse_;
  HistoryList<DownloadLine> downloads_;
  HistoryList<QueryLine> queries_;
};
