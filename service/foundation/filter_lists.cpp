/*
 * Downloads the two word lists one after the other under a shared time budget, leaving them as
 * local files for the filters to load. Each list is tried at its configured address first and then
 * at the fallback addresses in order. The first fallback that works is written to the
 * configuration, so the next call starts with it.
 */
#include "service/foundation/filter_lists.h"

#include "common/http_get.h"
#include "common/process_utils.h"
#include "platform/file_system.h"
#include "service/foundation/config_store.h"
#include "service/foundation/word_filter.h"

namespace {

// The lists come from the update web servers; a fresh installation looks on this machine.
std::vector<std::string> ListUrls(const std::string& path) {
  return {"http://127.0.0.1" + path, "http://127.0.0.2" + path, "http://127.0.0.3" + path};
}

bool FetchList(ConfigStore& config, const std::string& key, const std::string& file,
               const std::vector<std::string>& builtIn, time_t now, const HttpGetLimits& limits) {
  const std::string target = platform::JoinPath(GetProgramDir(), file);
  // The folder has to exist before the first download writes into it.
  platform::MakeDirs(platform::JoinPath(GetProgramDir(), "data"));
  if (HttpGetToFile(config.GetString(key), target, now, limits)) return true;
  for (const auto& url : builtIn) {
    if (HttpGetToFile(url, target, now, limits)) {
      // Only a fallback is stored; a configured address that works stays as it is.
      config.SetString(key, url);
      return true;
    }
  }
  return false;
}

}  // namespace

const FilterListPlaces& BuiltInFilterListPlaces() {
  static const FilterListPlaces places{ListUrls("/file/forbidden.en"), ListUrls("/file/msgflt.en")};
  return places;
}

int FetchFilterLists(ConfigStore& config, time_t now, std::chrono::milliseconds budget,
                     const FilterListPlaces& fallback) {
  // Both lists and all their tries share one deadline; a list not fetched keeps its old file.
  const HttpGetLimits limits = HttpGetLimitsFor(kMaxWordListBytes, budget);
  // A failed list leaves its bit clear and does not stop the other: forbidden list only gives 1,
  // messages only 2, both 3.
  int bits = 0;
  if (FetchList(config, "ForbidUrl", WordFilter::ListFileOf(0), fallback.forbidden, now, limits)) {
    bits |= kForbiddenListFetched;
  }
  if (FetchList(config, "MsgFltUrl", WordFilter::ListFileOf(1), fallback.messages, now, limits)) {
    bits |= kMessageListFetched;
  }
  return bits;
}

int PrepareFilters(ConfigStore& config, time_t now, const FilterListPlaces& fallback) {
  return FetchFilterLists(config, now, kFilterListsBudget, fallback);
}
