#pragma once
// The addresses of the keyword and MD5 searches, read once at start from the server-directory
// file "doc\vorn-svr.vrx" that the service keeps up to date, with a built-in pair for a list that
// stays empty.

#include <string>
#include <vector>

struct SearchUrlLists {
  std::vector<std::string> keyword;
  std::vector<std::string> md5;
};

// The two built-in addresses, used for either list when the file gives it none.
const std::vector<std::string>& BuiltInSearchUrls();

// "SearchURLsNum" numbered "SearchURL<i>" elements of "SearchURLs", and the same with "MD5"
// before each name; empty values are passed over. A count that is not a positive number gives
// none; one above what the list's bytes can hold is cut to that.
SearchUrlLists LoadSearchUrls(const std::string& programDir);
