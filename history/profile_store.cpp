/*
 * Guards three history lists with one mutex and ties them to the files of the current user. Each
 * public method takes the lock once and then works on the lists, handing them the path that PathOf
 * builds from folder_ and uidText_. The mutex is not recursive, so a method that holds it must not
 * call another public method; shared work belongs in a function such as ReloadAllLocked. File
 * access happens under the lock too, so other callers wait for it.
 */
#include "history/profile_store.h"

#include <string_view>

#include "common/text_numbers.h"

namespace {

constexpr size_t kHostStart = 7;  // just after "vorn://"

using Guard = std::lock_guard<std::mutex>;

template <class Record>
std::vector<Record> NewestFirst(std::vector<Record> records) {
  SortAndIndex(records, NewerFirst<Record>);
  return records;
}

}  // namespace

bool BrowseHostLess(const BrowseRecord& a, const BrowseRecord& b) {
  // A URL shorter than 7 characters gives npos here, so it counts as one without a slash and never
  // reaches substr.
  const size_t slashA = a.url.find('/', kHostStart);
  const size_t slashB = b.url.find('/', kHostStart);
  if (slashA == std::string::npos || slashB == std::string::npos) {
    // Two URLs without a slash compare as equal, which the sort needs for a consistent order.
    return slashA == std::string::npos && slashB != std::string::npos;
  }
  const std::string_view hostA = std::string_view(a.url).substr(kHostStart, slashA - kHostStart);
  const std::string_view hostB = std::string_view(b.url).substr(kHostStart, slashB - kHostStart);
  // Hosts compare as text, not as numbers: "12" comes before "9". The sort is stable, so records
  // of one host keep the order they had before.
  return hostA < hostB;  // char_traits<char> compares as unsigned bytes
}

void ProfileStore::Init(int32_t uid, const std::string& folder) {
  Guard guard(lock_);
  // The folder and user must be set before the reload, which builds its paths from them. Folder
  // "D:\hist" and user 42 give "D:\hist\42_browse_H7.vrx".
  folder_ = folder.empty() ? std::string() : folder + "\\";
  uid_ = uid;
  uidText_ = IntToString(uid);
  // The lock is already held, and calling ReloadAll here would lock it a second time.
  ReloadAllLocked();
}

void ProfileStore::Free() {
  Guard guard(lock_);
  browse_.Clear();
  downloads_.Clear();
  queries_.Clear();
}

bool ProfileStore::SetModifyTag(bool flag) {
  Guard guard(lock_);
  // The tag lasts until the next save of the list, which clears it.
  browse_.SetRewrite(flag);
  downloads_.SetRewrite(flag);
  return flag;
}

void ProfileStore::ReloadAll() {
  Guard guard(lock_);
  ReloadAllLocked();
}

void ProfileStore::ReloadAllLocked() {
  // The caller must hold the lock. Load adds to the end of a list, so without clearing first a
  // reload would double the records. Records not saved before are lost here.
  browse_.Clear();
  downloads_.Clear();
  queries_.Clear();
  browse_.Load(PathOf<BrowseLine>());
  downloads_.Load(PathOf<DownloadLine>());
  queries_.Load(PathOf<QueryLine>());
}

void ProfileStore::WriteAll() {
  // One lock covers the three saves, so no change from another thread falls between them.
  Guard guard(lock_);
  browse_.Save(PathOf<BrowseLine>());
  downloads_.Save(PathOf<DownloadLine>());
  queries_.Save(PathOf<QueryLine>());
}

void ProfileStore::WriteBrowse() {
  Guard guard(lock_);
  browse_.Save(PathOf<BrowseLine>());
}

void ProfileStore::WriteDownload() {
  Guard guard(lock_);
  downloads_.Save(PathOf<DownloadLine>());
}

void ProfileStore::WriteQuery() {
  Guard guard(lock_);
  queries_.Save(PathOf<QueryLine>());
}

void ProfileStore::AppendBrowse(int32_t time, std::string url, int32_t number) {
  Guard guard(lock_);
  // Only the caller's fields are filled in; Append sets index, written and valid itself.
  BrowseRecord record;
  record.time = time;
  record.number = number;
  record.url = std::move(url);
  browse_.Append(std::move(record), PathOf<BrowseLine>());
}

void ProfileStore::AppendDownload(int32_t time, std::string name, std::string path, int32_t value1, int32_t value2) {
  Guard guard(lock_);
  DownloadRecord record;
  record.time = time;
  record.value1 = value1;
  record.name = std::move(name);
  record.path = std::move(path);
  record.value2 = value2;
  // This call may also save the file, when it is the tenth change since the last save.
  downloads_.Append(std::move(record), PathOf<DownloadLine>());
}

void ProfileStore::AppendQuery(int32_t time, std::string query) {
  Guard guard(lock_);
  QueryRecord record;
  record.time = time;
  record.query = std::move(query);
  queries_.Append(std::move(record), PathOf<QueryLine>());
}

void ProfileStore::DeleteBrowse(int32_t position) {
  Guard guard(lock_);
  browse_.Delete(position, PathOf<BrowseLine>());
}

void ProfileStore::DeleteDownload(int32_t position) {
  Guard guard(lock_);
  downloads_.Delete(position, PathOf<DownloadLine>());
}

void ProfileStore::DeleteQuery(int32_t position) {
  Guard guard(lock_);
  queries_.Delete(position, PathOf<QueryLine>());
}

std::vector<BrowseRecord> ProfileStore::SortBrowseByTime() {
  Guard guard(lock_);
  browse_.SortByTime();
  // The copy is made before the guard is released, so no other thread can change the list
  // meanwhile.
  return browse_.Records();
}

std::vector<BrowseRecord> ProfileStore::SortBrowseByHost() {
  Guard guard(lock_);
  // Changes the store's own order, which later deletes by position then refer to.
  browse_.SortBy(BrowseHostLess);
  return browse_.Records();
}

std::vector<DownloadRecord> ProfileStore::SortDownloadByTime() {
  Guard guard(lock_);
  downloads_.SortByTime();
  return downloads_.Records();
}

std::vector<QueryRecord> ProfileStore::SortQueryByTime() {
  Guard guard(lock_);
  queries_.SortByTime();
  return queries_.Records();
}

void ProfileStore::RemoveAll() {
  Guard guard(lock_);
  browse_.Remove(PathOf<BrowseLine>());
  downloads_.Remove(PathOf<DownloadLine>());
  queries_.Remove(PathOf<QueryLine>());
}

void ProfileStore::RemoveBrowseHistory() {
  Guard guard(lock_);
  browse_.Remove(PathOf<BrowseLine>());
}

void ProfileStore::RemoveDownloadHistory() {
  Guard guard(lock_);
  downloads_.Remove(PathOf<DownloadLine>());
}

void ProfileStore::RemoveQueryHistory() {
  Guard guard(lock_);
  queries_.Remove(PathOf<QueryLine>());
}

ProfileStore::Snapshot ProfileStore::TakeSnapshot() const {
  // One lock for the three copies makes them show the same moment. The method is const, which is
  // why lock_ is mutable.
  Guard guard(lock_);
  Snapshot snapshot;
  snapshot.browse = NewestFirst(browse_.Records());
  snapshot.downloads = NewestFirst(downloads_.Records());
  snapshot.queries = NewestFirst(queries_.Records());
  // User and folder travel with the lists, so a reader need not come back to the store, where Init
  // may have changed them by then.
  snapshot.uid = uid_;
  snapshot.folder = folder_;
  return snapshot;
}
