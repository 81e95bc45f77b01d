/*
 * Forwards the exported C functions to a single history store and a single recommender, both held
 * in one function-local static object. Apart from profileSetModifyTag, which gives its flag back,
 * the exports return true whatever happened, so a caller cannot learn of a failed read or write
 * from them.
 */
#include "history/api/kavel_exports.h"

#include <ctime>

#include "history/profile_store.h"
#include "history/recommender.h"

namespace {

// What the exports keep between calls, in the one instance of the library: the history store
// and the recommender, made at the first call and destroyed at unload.
struct KavelLibrary {
  // Declared first, so the store is destroyed after the recommender.
  ProfileStore store;
  Recommender recommender;
};

KavelLibrary& Library() {
  // C++ makes the first construction of a local static thread-safe, so two threads may make the
  // first call together.
  static KavelLibrary library;
  return library;
}

ProfileStore& Store() { return Library().store; }

Recommender& Recommendations() { return Library().recommender; }

template <class Record>
bool CopyOut(std::vector<Record> records, std::vector<Record>* out) {
  // The list is already the caller's own copy, so it is moved. With a null out the store's list
  // has still been sorted.
  if (out != nullptr) *out = std::move(records);
  return true;
}

}  // namespace

bool profileInit(int32_t uid, std::string folder) {
  Store().Init(uid, folder);
  return true;
}

bool profileFree() {
  // The folder and user stay set, so profileReLoadAll can bring the lists back from their files.
  Store().Free();
  return true;
}

bool profileSetModifyTag(bool flag) { return Store().SetModifyTag(flag); }

bool profileReLoadAll() {
  Store().ReloadAll();
  return true;
}

bool profileWriteAll() {
  Store().WriteAll();
  return true;
}

bool profileWriteBrowse() {
  Store().WriteBrowse();
  return true;
}

bool profileWriteDownload() {
  Store().WriteDownload();
  return true;
}

bool profileWriteQuery() {
  Store().WriteQuery();
  return true;
}

bool profileAppBrowse(int32_t time, std::string url, int32_t number) {
  Store().AppendBrowse(time, std::move(url), number);
  return true;
}

bool profileAppDownload(int32_t time, std::string name, std::string path, int32_t value1, int32_t value2) {
  Store().AppendDownload(time, std::move(name), std::move(path), value1, value2);
  return true;
}

bool profileAppQuery(int32_t time, std::string query) {
  Store().AppendQuery(time, std::move(query));
  return true;
}

bool profileDelBrowse(int32_t position) {
  // Positions count in the store's present order, the one left by the last sorted read plus later
  // appends.
  Store().DeleteBrowse(position);
  return true;
}

bool profileDelDownload(int32_t position) {
  Store().DeleteDownload(position);
  return true;
}

bool profileDelQuery(int32_t position) {
  Store().DeleteQuery(position);
  return true;
}

bool profileReadBrowseTime(std::vector<BrowseRecord>* out) { return CopyOut(Store().SortBrowseByTime(), out); }

// Sorts the same list as profileReadBrowseTime, so positions taken from the earlier read no longer
// hold.
bool profileReadBrowseID(std::vector<BrowseRecord>* out) { return CopyOut(Store().SortBrowseByHost(), out); }

bool profileReadDownloadTime(std::vector<DownloadRecord>* out) { return CopyOut(Store().SortDownloadByTime(), out); }

bool profileReadQueryTime(std::vector<QueryRecord>* out) { return CopyOut(Store().SortQueryByTime(), out); }

bool profileRemoveAll() {
  Store().RemoveAll();
  return true;
}

bool profileRemoveHistoryBrowse() {
  Store().RemoveBrowseHistory();
  return true;
}

bool profileRemoveHistoryDownload() {
  Store().RemoveDownloadHistory();
  return true;
}

bool profileRemoveHistoryQuery() {
  Store().RemoveQueryHistory();
  return true;
}

bool Recommend() {
  // The time is in seconds since 1970, like the times in the records.
  Recommendations().Run(Store(), std::time(nullptr));
  return true;
}
