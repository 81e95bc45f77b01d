/*
 * Binds the search library's exports to the program. Each entry point goes through Load, which
 * does its work once and leaves the result in loaded_; the exports are then looked up by name at
 * each use. A search passes from the library's answer to the result file it names, then through
 * the reader and the sort into the caller's set. Advertisement picks share a counter and the last
 * keyword under adLock_.
 */
#include "ui/link/search_client.h"

#include <chrono>
#include <memory>
#include <random>
#include <utility>

#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "common/text_codec.h"
#include "common/text_numbers.h"
#include "ui/core/remote_ui_settings.h"
#include "ui/core/web_helpers.h"
#include "ui/link/search_result_file.h"
#include "ui/link/search_result_order.h"

using namespace uixml;

namespace {

// The engine and its lock are held by shared pointers, so copies of the returned function draw
// from one sequence, and calls from several threads take turns.
CSearchClient::RandomSource TimeSeededRandom() {
  auto engine = std::make_shared<std::mt19937>(
      static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  auto lock = std::make_shared<std::mutex>();
  return [engine, lock] {
    std::lock_guard<std::mutex> guard(*lock);
    return static_cast<uint32_t>((*engine)());
  };
}

// Replaces the first occurrence of pattern, when there is one.
void ReplaceFirst(std::string& text, const std::string& pattern, const std::string& with) {
  const size_t at = text.find(pattern);
  if (at != std::string::npos) text.replace(at, pattern.size(), with);
}

}  // namespace

CSearchClient::CSearchClient(std::string libraryFolder, std::string programFolder, const RemoteUISettings& settings,
                             MessageBoxSink& boxes, RandomSource random)
    : libraryFolder_(std::move(libraryFolder)),
      programFolder_(std::move(programFolder)),
      settings_(settings),
      boxes_(boxes),
      random_(random ? std::move(random) : TimeSeededRandom()) {}

bool CSearchClient::Load() {
  // Threads that arrive during the first load wait here, which makes the plain read of loaded_
  // below sound. A failed load also returns normally and so uses up the flag: there is no second
  // try, and these two boxes appear once.
  std::call_once(loadOnce_, [this] {
    if (!module_.Load(libraryFolder_, kSearchLibraryFile)) {
      boxes_.ShowPlainBox("WorkDir", programFolder_);
      boxes_.ShowPlainBox(GBK("警告"), MissingLibraryText(GBK("找不到查询文件的动态库，请与作者联系:")));
      return;
    }
    // The work folder is set before loaded_ becomes true, so it reaches the library ahead of
    // searches and addresses.
    if (auto* setWorkDir = module_.Find<decltype(::SetWorkDir)>("SetWorkDir")) setWorkDir(programFolder_);
    loaded_ = true;
  });
  return loaded_;
}

bool CSearchClient::IsLoaded() { return Load(); }

void CSearchClient::SetSearchURL(const std::string& url) {
  // Without the library the address is dropped, not kept for later.
  if (!Load()) return;
  if (auto* set = module_.Find<decltype(::SetSearchURL)>("SetSearchURL")) set(url);
}

void CSearchClient::SetSearchMD5URL(const std::string& url) {
  if (!Load()) return;
  if (auto* set = module_.Find<decltype(::SetSearchMD5URL)>("SetSearchMD5URL")) set(url);
}

namespace {

// The search through the library and the reading of its result file.
bool QueryThrough(const LibraryModule& module, SearchQuery query, SearchResultSet* results,
                  const std::atomic<bool>* stop) {
  // Fills results only as far as the search got. A missing export or a null results gives false
  // with nothing written.
  auto* queryFile = module.Find<decltype(::QueryFile)>("QueryFile");
  if (queryFile == nullptr || results == nullptr) return false;
  SearchAnswer buffer;
  // The library may answer through the buffer or another object, or with null, which counts as an
  // empty answer.
  const SearchAnswer* given = queryFile(&buffer, &query);
  const SearchAnswer answer = given != nullptr ? *given : SearchAnswer{};
  if (answer.status == 0) {
    results->status = -1;
    results->message = kNoResultMessage;
    results->total = results->firstId = results->fileCount = 0;
    return false;
  }
  // A nonzero status without a file name leaves results as the caller passed it.
  if (answer.resultFile.empty()) return false;
  // A reading cut short by stop also lands here and ends with status -1. An answer about a bad MD5
  // does not: the reader returns true for it, with status -2.
  if (!ReadSearchResultFile(answer.resultFile, *results, stop)) {
    results->status = -1;
    results->message = kNoResultMessage;
    results->total = results->firstId = results->fileCount = 0;
    return false;
  }
  SortSearchResults(results->items, kOrderByMirrors);
  return true;
}

}  // namespace

bool CSearchClient::QueryFile(SearchQuery query, SearchResultSet* results) {
  if (!Load()) {
    boxes_.ShowPlainBox(GBK("警告"), MissingLibraryText(GBK("链接不到查询文件的动态库，请与作者联系:")));
    return false;
  }
  // No stop flag: the file is read to its end.
  return QueryThrough(module_, std::move(query), results, nullptr);
}

CSearchClient::DetachedSearch CSearchClient::DetachedQuery() {
  auto library = std::make_shared<LibraryModule>();
  // Load comes first because LoadAgain takes its hold from module_, which must be loaded by then.
  if (!Load() || !library->LoadAgain(module_)) {
    boxes_.ShowPlainBox(GBK("警告"), MissingLibraryText(GBK("链接不到查询文件的动态库，请与作者联系:")));
    return [](const SearchQuery&, SearchResultSet*, const std::atomic<bool>&) { return false; };
  }
  return [library](const SearchQuery& query, SearchResultSet* results, const std::atomic<bool>& stop) {
    return QueryThrough(*library, query, results, &stop);
  };
}

bool CSearchClient::RefreshAd(const std::string& keyword) {
  std::string text;
  {
    std::lock_guard<std::mutex> guard(adLock_);
    const std::string table = settings_.Get("SEARCHREFRESHURL");
    const int32_t most = StringToInt(XmlGetValue(table, "max"));
    const int32_t total = StringToInt(XmlGetValue(table, "total"));
    // The check on total also keeps the remainder below from dividing by zero. With max 3, the
    // counts 0, 1 and 2 pass.
    if (refreshCount_ >= most || table.empty() || total <= 0) return false;
    // Entries are numbered from 1: with total 4, a random 10 gives 10 % 4 + 1 = 3, so "url3".
    const uint32_t n = random_() % static_cast<uint32_t>(total) + 1;
    text = settings_.Codec().Decode(XmlGetValue(table, "url" + std::to_string(n)));
    const std::string encoded = UrlEncode(keyword);
    ReplaceFirst(text, "VORNKEYWORD", encoded);
    // Uses the keyword of the previous successful pick, empty on the first, so it must run before
    // lastKeyword_ is replaced.
    ReplaceFirst(text, "LAST_KEYWORD", lastKeyword_);
    lastKeyword_ = encoded;
    ++refreshCount_;
  }
  // Outside the lock, so a slow load or library call does not hold up other callers.
  if (!text.empty() && Load()) {
    if (auto* refresh = module_.Find<decltype(::Refresh_AD)>("Refresh_AD")) refresh(text);
  }
  return true;
}
