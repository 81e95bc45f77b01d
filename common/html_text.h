#pragma once
// Text written into an HTML page: its markup characters as entities.

#include <string>
#include <string_view>

// "&", "<", ">", '"' and "'" as entities. (None of them can be the second byte of a GBK
// character, so GBK text goes through byte by byte.)
std::string HtmlEscape(std::string_view text);
