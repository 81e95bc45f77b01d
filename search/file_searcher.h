#pragma once
// The search library's work: keeps the program folder and the two server addresses, asks the
// server for one query over HTTP and writes its answer into a result file under the program
// folder's "Doc" folder. A server that cannot be reached, stalls, fails or answers anything but a
// result text gives status 0 and no file. Queries may run on several threads at once; each gets
// a result file of its own among kResultSlots names used in turn (written whole, then renamed).

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "search/api/search_exports.h"
#include "search/http_text_get.h"

class FileSearcher {
 public:
  static constexpr uint32_t kResultSlots = 64;
  static constexpr int32_t kMostResults = 1000;

  explicit FileSearcher(HttpTextLimits limits = {}) : limits_(limits) {}

  void SetWorkDir(const std::string& folder);
  void SetSearchUrl(const std::string& url);
  void SetMd5SearchUrl(const std::string& url);
  void SetAdvertisement(const std::string& text);
  std::string Advertisement() const;

  SearchAnswer Query(const SearchQuery& query);

 private:
  // Writes the text into the next result file; its path, or "" when it could not be written.
  std::string WriteResult(const std::string& workDir, const std::string& text);

  const HttpTextLimits limits_;
  mutable std::mutex lock_;  // guards the four texts
  std::string workDir_;
  std::string searchUrl_;
  std::string md5SearchUrl_;
  std::string advertisement_;
  std::atomic<uint32_t> nextSlot_{0};
};
