/*
 * Forwards calls to the history library's exports through one template, Call, which finds an
 * export by name and runs it if it is there. LoadKavelLibrary must succeed first: before that, and
 * after FreeKavelLibrary, the forwarding wrappers return false and call nothing. A false result
 * does not tell a missing export from one that ran and answered false. No wrapper keeps an
 * export's pointer between calls, so none is left stale here when the library is freed.
 */
#include "ui/link/history_binding.h"

#include <utility>

#include "common/gbk_text.h"
#include "history/api/kavel_exports.h"

namespace {

// Calls the export when it is there; its result, or false.
template <class Function, class... Args>
bool Call(const LibraryModule& kavel, const char* name, Args&&... args) {
  // Function is the decltype of the declared export, which evaluates nothing, so the program takes
  // the signature from the header without linking to the library. Name and type are paired
  // separately in each wrapper and the cast in Find checks neither: a mismatched pair would still
  // compile and would call the export through the wrong signature.
  Function* function = kavel.Find<Function>(name);
  return function != nullptr && function(std::forward<Args>(args)...);
}

}  // namespace

bool LoadKavelLibrary(LibraryModule& kavel, const std::string& libraryFolder, MessageBoxSink& boxes) {
  return kavel.LoadOrTell(libraryFolder, kKavelLibraryFile, boxes, GBK("警告"), GBK("找不到历史纪录的链接库"));
}

// True even when nothing was loaded, as freeing an empty module does nothing.
bool FreeKavelLibrary(LibraryModule& kavel) {
  kavel.Free();
  return true;
}

bool KavelProfileInit(const LibraryModule& kavel, int32_t uid, const std::string& folder) {
  return Call<decltype(profileInit)>(kavel, "profileInit", uid, folder);
}

bool KavelProfileFree(const LibraryModule& kavel) { return Call<decltype(profileFree)>(kavel, "profileFree"); }

bool KavelProfileSetModifyTag(const LibraryModule& kavel, bool flag) {
  return Call<decltype(profileSetModifyTag)>(kavel, "profileSetModifyTag", flag);
}

bool KavelProfileReLoadAll(const LibraryModule& kavel) {
  return Call<decltype(profileReLoadAll)>(kavel, "profileReLoadAll");
}

bool KavelProfileWriteAll(const LibraryModule& kavel) {
  return Call<decltype(profileWriteAll)>(kavel, "profileWriteAll");
}

bool KavelProfileAppBrowse(const LibraryModule& kavel, int32_t time, const std::string& url, int32_t number) {
  return Call<decltype(profileAppBrowse)>(kavel, "profileAppBrowse", time, url, number);
}

bool KavelProfileWriteBrowse(const LibraryModule& kavel) {
  return Call<decltype(profileWriteBrowse)>(kavel, "profileWriteBrowse");
}

bool KavelProfileAppDownload(const LibraryModule& kavel, int32_t time, const std::string& name, const std::string& path,
                             int32_t value1, int32_t value2) {
  // value1 and value2 have the same type, so the compiler would not notice them swapped; keep the
  // order of the export's declaration.
  return Call<decltype(profileAppDownload)>(kavel, "profileAppDownload", time, name, path, value1, value2);
}

bool KavelProfileWriteDownload(const LibraryModule& kavel) {
  return Call<decltype(profileWriteDownload)>(kavel, "profileWriteDownload");
}

bool KavelProfileAppQuery(const LibraryModule& kavel, int32_t time, const std::string& query) {
  return Call<decltype(profileAppQuery)>(kavel, "profileAppQuery", time, query);
}

bool KavelProfileWriteQuery(const LibraryModule& kavel) {
  return Call<decltype(profileWriteQuery)>(kavel, "profileWriteQuery");
}

bool KavelProfileReadBrowseTime(const LibraryModule& kavel, std::vector<BrowseRecord>& out) {
  // The export gets the caller's vector by address. When the export is missing, out keeps what it
  // held before, so a caller must check the result before reading the list; the other read
  // wrappers work the same way.
  return Call<decltype(profileReadBrowseTime)>(kavel, "profileReadBrowseTime", &out);
}

bool KavelProfileReadBrowseID(const LibraryModule& kavel, std::vector<BrowseRecord>& out) {
  return Call<decltype(profileReadBrowseID)>(kavel, "profileReadBrowseID", &out);
}

bool KavelProfileReadDownloadTime(const LibraryModule& kavel, std::vector<DownloadRecord>& out) {
  return Call<decltype(profileReadDownloadTime)>(kavel, "profileReadDownloadTime", &out);
}

bool KavelProfileReadQueryTime(const LibraryModule& kavel, std::vector<QueryRecord>& out) {
  return Call<decltype(profileReadQueryTime)>(kavel, "profileReadQueryTime", &out);
}

bool KavelProfileDelBrowse(const LibraryModule& kavel, int32_t position) {
  // The position goes to the export without a range check here, as in the two deletions below.
  return Call<decltype(profileDelBrowse)>(kavel, "profileDelBrowse", position);
}

bool KavelProfileDelDownload(const LibraryModule& kavel, int32_t position) {
  return Call<decltype(profileDelDownload)>(kavel, "profileDelDownload", position);
}

bool KavelProfileDelQuery(const LibraryModule& kavel, int32_t position) {
  return Call<decltype(profileDelQuery)>(kavel, "profileDelQuery", position);
}

bool KavelProfileRemoveAll(const LibraryModule& kavel) {
  return Call<decltype(profileRemoveAll)>(kavel, "profileRemoveAll");
}

bool KavelProfileRemoveHistoryBrowse(const LibraryModule& kavel) {
  return Call<decltype(profileRemoveHistoryBrowse)>(kavel, "profileRemoveHistoryBrowse");
}

bool KavelProfileRemoveHistoryDownload(const LibraryModule& kavel) {
  return Call<decltype(profileRemoveHistoryDownload)>(kavel, "profileRemoveHistoryDownload");
}

bool KavelProfileRemoveHistoryQuery(const LibraryModule& kavel) {
  return Call<decltype(profileRemoveHistoryQuery)>(kavel, "profileRemoveHistoryQuery");
}

bool KavelRecommend(const LibraryModule& kavel) { return Call<decltype(Recommend)>(kavel, "Recommend"); }
