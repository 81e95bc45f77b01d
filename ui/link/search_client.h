#pragma once
// The desktop program's binding of the search library (search.so): one object for the program,
// which loads the library when it is first needed (never during static initialisation), hands it
// the program folder (its work folder) and the search server addresses, runs a search and reads the result file
// into a SearchResultSet, and passes it advertisement texts.
//
// QueryFile runs on the searching windows' worker threads, several at once, each with its own
// result set; the library is loaded once, by whichever call needs it first. A missing library is
// reported when loading fails and again at every search; a missing export is passed over.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "search/api/search_exports.h"
#include "ui/link/library_module.h"
#include "ui/link/search_results.h"

class RemoteUISettings;

class CSearchClient {
 public:
  // Gives the next number of the random source that picks an advertisement.
  using RandomSource = std::function<uint32_t()>;

  // settings: the remote settings whose "SEARCHREFRESHURL" holds the advertisement table.
  // random: empty for a generator seeded with the time.
  // libraryFolder: where "search.so" lies (the install folder); programFolder: the work folder
  // handed to the library, where it writes its result files.
  CSearchClient(std::string libraryFolder, std::string programFolder, const RemoteUISettings& settings,
                MessageBoxSink& boxes, RandomSource random = {});
  CSearchClient(const CSearchClient&) = delete;
  CSearchClient& operator=(const CSearchClient&) = delete;

  // Loads "search.so" from the library folder; on failure two boxes, the program folder
  // (caption "WorkDir") and "找不到查询文件的动态库，请与作者联系:" with the contact address
  // (caption "警告"), and false. The first call decides; later calls give its result.
  bool Load();
  bool IsLoaded();

  // Hand the keyword-search and MD5-search server addresses to the library.
  void SetSearchURL(const std::string& url);
  void SetSearchMD5URL(const std::string& url);

  // Runs the search and reads its result file into results, sorted most mirrors first. False
  // with the set as the result file reader leaves it, or with status -1 when the library found
  // nothing; false at once (and the box "链接不到查询文件的动态库...") without the library.
  bool QueryFile(SearchQuery query, SearchResultSet* results);

  // QueryFile for a worker that nobody waits for (a result page's search, SearchRun): the
  // function holds the library itself (a hold of its own, so it stays loaded should this client
  // go first), touches nothing of this client, and ends its reading early once stop reads true.
  // Made on the UI thread; without the library the box is shown now and the function finds
  // nothing.
  using DetachedSearch =
      std::function<bool(const SearchQuery& query, SearchResultSet* results, const std::atomic<bool>& stop)>;
  DetachedSearch DetachedQuery();

  // Hands the library one advertisement from the table for the keyword shown; false once "max"
  // texts were handed over in this run, or when the table has none.
  bool RefreshAd(const std::string& keyword);

 private:
  const std::string libraryFolder_;
  const std::string programFolder_;
  const RemoteUISettings& settings_;
  MessageBoxSink& boxes_;
  RandomSource random_;

  std::once_flag loadOnce_;
  bool loaded_ = false;  // written once, under loadOnce_
  LibraryModule module_;

  std::mutex adLock_;  // guards the two advertisement fields
  int32_t refreshCount_ = 0;
  std::string lastKeyword_;  // URL-encoded
};
