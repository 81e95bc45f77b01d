#pragma once
// The MD5 searches of the download windows through the program's search client: a fingerprint
// query (keyword and MD5 the same, the fingerprint flag set) of one MD5, on the MD5 server set or
// on the one named, read down to the first result's size, time and sources.

#include <string>

#include "ui/files/core/md5_source_search.h"
#include "ui/link/search_client.h"

FoundSources SearchSourcesByMd5(CSearchClient& search, const std::string& md5, const std::string& server = {});
