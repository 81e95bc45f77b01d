// A search library for the search client's tests: records every call as one line
// ("SetWorkDir(folder)", "QueryFile(keyword|type|md5|md5 flag|address|limit)"), read through
// FakeSearchCalls, and answers QueryFile with what FakeSearchAnswer set last.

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

}  // namespace

SEARCH_EXPORT std::vector<std::string>* FakeSearchCalls() { return &Calls(); }
SEARCH_EXPORT void FakeSearchAnswer(int32_t status, std::string resultFile) {
  NextAnswer() = SearchAnswer{status, resultFile};
}

void SetWorkDir(std::string folder) { Calls().push_back("SetWorkDir(" + folder + ")"); }
void SetSearchURL(std::string url) { Calls().push_back("SetSearchURL(" + url + ")"); }
void SetSearchMD5URL(std::string url) { Calls().push_back("SetSearchMD5URL(" + url + ")"); }
SearchAnswer* QueryFile(SearchAnswer* answer, SearchQuery* query) {
  Calls().push_back("QueryFile(" + query->keyword + "|" + query->typeFilter + "|" + query->md5 + "|" +
                    (query->md5Search ? "1" : "0") + "|" + query->searchAddress + "|" +
                    std::to_string(query->resultLimit) + ")");
  *answer = NextAnswer();
  return answer;
}
void Refresh_AD(std::string text) { Calls().push_back("Refresh_AD(" + text + ")"); }
