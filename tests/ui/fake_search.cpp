// A search library for the search client's tests: records every call as one line
// ("SetWorkDir(folder)", "QueryFile(keyword|type|md5|md5 flag|address|limit)"), read through
// FakeSearchCalls once the calls are over, and answers QueryFile with what FakeSearchAnswer set
// last. Calls may come from several threads at once.

#include <mutex>
#include <string>
#include <vector>

#include "search/api/search_exports.h"

namespace {

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

SearchAnswer& NextAnswer() {
  static SearchAnswer answer;
  return answer;
}

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

void Record(const std::string& line) {
  std::lock_guard<std::mutex> guard(Lock());
  Calls().push_back(line);
}

}  // namespace

SEARCH_EXPORT std::vector<std::string>* FakeSearchCalls() { return &Calls(); }
SEARCH_EXPORT void FakeSearchAnswer(int32_t status, std::string resultFile) {
  std::lock_guard<std::mutex> guard(Lock());
  NextAnswer() = SearchAnswer{status, resultFile};
}

void SetWorkDir(std::string folder) { Record("SetWorkDir(" + folder + ")"); }
void SetSearchURL(std::string url) { Record("SetSearchURL(" + url + ")"); }
void SetSearchMD5URL(std::string url) { Record("SetSearchMD5URL(" + url + ")"); }
SearchAnswer* QueryFile(SearchAnswer* answer, SearchQuery* query) {
  Record("QueryFile(" + query->keyword + "|" + query->typeFilter + "|" + query->md5 + "|" +
         (query->md5Search ? "1" : "0") + "|" + query->searchAddress + "|" + std::to_string(query->resultLimit) + ")");
  std::lock_guard<std::mutex> guard(Lock());
  *answer = NextAnswer();
  return answer;
}
void Refresh_AD(std::string text) { Record("Refresh_AD(" + text + ")"); }
