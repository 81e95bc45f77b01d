/*
 * Turns one query into a result file: the settings are copied under the lock, the request goes out
 * over HTTP, the head of the answer gives the status, and the whole body is written to a numbered
 * file. The setters only store texts, so a change reaches the queries that take their copy
 * afterwards. A failure on the way returns status 0 with an empty path.
 */
#include "search/file_searcher.h"

#include <algorithm>

#include "common/log.h"
#include "platform/file_system.h"
#include "search/search_protocol.h"

void FileSearcher::SetWorkDir(const std::string& folder) {
  std::lock_guard<std::mutex> guard(lock_);
  workDir_ = folder;
}

void FileSearcher::SetSearchUrl(const std::string& url) {
  std::lock_guard<std::mutex> guard(lock_);
  searchUrl_ = url;
}

void FileSearcher::SetMd5SearchUrl(const std::string& url) {
  std::lock_guard<std::mutex> guard(lock_);
  md5SearchUrl_ = url;
}

void FileSearcher::SetAdvertisement(const std::string& text) {
  std::lock_guard<std::mutex> guard(lock_);
  advertisement_ = text;
}

std::string FileSearcher::Advertisement() const {
  std::lock_guard<std::mutex> guard(lock_);
  return advertisement_;
}

SearchAnswer FileSearcher::Query(const SearchQuery& query) {
  std::string workDir, address;
  {
    // Only this copy is made under the lock, so a slow server holds up neither the setters nor
    // other queries. An address in the query wins over the stored ones.
    std::lock_guard<std::mutex> guard(lock_);
    workDir = workDir_;
    address = !query.searchAddress.empty() ? query.searchAddress : query.md5Search ? md5SearchUrl_ : searchUrl_;
  }
  SearchAnswer answer;
  if (workDir.empty()) return answer;
  if (query.md5Search && !IsMd5Text(query.md5)) {
    // Nothing to ask a server: the program is told the MD5 is bad.
    answer.resultFile = WriteResult(workDir, MakeBadMd5Text(query.md5));
    answer.status = answer.resultFile.empty() ? 0 : -2;
    return answer;
  }
  if (address.empty()) return answer;

  SearchRequest request;
  request.byMd5 = query.md5Search;
  request.keyword = query.keyword;
  request.typeFilter = query.typeFilter;
  request.md5 = query.md5;
  // A limit of 0 or less means 1000, and a larger one is cut to that: 50 stays 50, 5000 becomes
  // 1000.
  request.limit = query.resultLimit > 0 ? std::min(query.resultLimit, kMostResults) : kMostResults;
  std::string body;
  const HttpTextResult fetched = HttpGetText(RequestUrl(address, request), limits_, body);
  int32_t status = 0;
  if (fetched != HttpTextResult::kOk) {
    LogDebug("search: %s: %s\n", address.c_str(), HttpTextResultName(fetched));
    return answer;
  }
  if (!ReadResultHead(body, status)) {
    LogDebug("search: %s: the answer is no result text (%zu bytes)\n", address.c_str(), body.size());
    return answer;
  }
  if (status == 0) return answer;
  answer.resultFile = WriteResult(workDir, body);
  answer.status = answer.resultFile.empty() ? 0 : status;
  return answer;
}

std::string FileSearcher::WriteResult(const std::string& workDir, const std::string& text) {
  const std::string folder = platform::JoinPath(workDir, "Doc");
  // The atomic counter hands concurrent queries successive slots, 0 to 63 and then 0 again, so the
  // 65th write replaces the first file.
  const uint32_t slot = nextSlot_.fetch_add(1) % kResultSlots;
  const std::string path = platform::JoinPath(folder, "search-result-" + std::to_string(slot) + ".xml");
  if (!platform::MakeDirs(folder) || !platform::WriteFileAtomic(path, text)) {
    LogDebug("search: cannot write %s\n", path.c_str());
    return {};
  }
  return path;
}
