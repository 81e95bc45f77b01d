#pragma once
// Fetching the two protected word lists before the filters load them.

#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

class ConfigStore;

enum FilterListBits { kForbiddenListFetched = 1, kMessageListFetched = 2 };

// The most a word list may hold.
constexpr uint64_t kMaxWordListBytes = 4 << 20;
// How long fetching both lists may take, all tries together.
constexpr std::chrono::milliseconds kFilterListsBudget{10000};

// The places of each list tried in order when the configured one fails.
struct FilterListPlaces {
  std::vector<std::string> forbidden;
  std::vector<std::string> messages;
};
// The built-in places: the update web servers of a fresh installation.
const FilterListPlaces& BuiltInFilterListPlaces();

// Fetches "data\forbidden.en" from "ForbidUrl" and "data\msgfilt.en" from "MsgFltUrl", falling
// back on the places given; a place that works is stored under the key. Returns the bits of the
// lists fetched. A list that cannot be fetched keeps its old file; one changed on the day of now
// (wall-clock seconds) is not fetched again.
int FetchFilterLists(ConfigStore& config, time_t now, std::chrono::milliseconds budget = kFilterListsBudget,
                     const FilterListPlaces& fallback = BuiltInFilterListPlaces());

// FetchFilterLists within the start-up budget; start-up calls it before making the filters.
int PrepareFilters(ConfigStore& config, time_t now, const FilterListPlaces& fallback = BuiltInFilterListPlaces());
