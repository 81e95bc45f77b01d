#pragma once
// The line ends of the system's text files: CR LF on disk, LF in memory, as a text-mode file
// read and written on Windows gives them.

#include <string>
#include <string_view>

// Every CR LF pair becomes LF; a lone CR stays.
std::string CrLfToLf(std::string_view bytes);
// Every LF becomes CR LF.
std::string LfToCrLf(std::string_view text);
