#pragma once
// Fetching the two protected word lists before the filters load them.

#include <string>
#include <vector>

class ConfigStore;

enum FilterListBits { kForbiddenListFetched = 1, kMessageListFetched = 2 };

// The built-in places of a list, tried in order when the configured one fails.
const std::vector<std::string>& BuiltInForbiddenListUrls();
const std::vector<std::string>& BuiltInMessageListUrls();

// Fetches "data\forbidden.en" from "ForbidUrl" and "data\msgfilt.en" from "MsgFltUrl", falling
// back on the built-in places; a built-in place that works is stored under the key. Returns
// the bits of the lists fetched. A list that cannot be fetched keeps its old file.
int FetchFilterLists(ConfigStore& config);

// FetchFilterLists, then the hidden suffixes; start-up calls it before making the filters.
int PrepareFilters(ConfigStore& config);
