#pragma once
// The line ends of the system's text files: CR LF on disk, LF in memory, as a text-mode file
// read and written on Windows gives them.

#include <string>
#include <string_view>

// Every CR LF pair becomes LF; a lone CR stays.
std::string CrLfToLf(std::string_view bytes);
// Every LF becomes CR LF.
std::string LfToCrLf(std::string_view text);
// The lines of the system's multi-line edit texts, with LF ends: there CR LF (or CR CR LF) ends a
// line and a lone LF ends none (the text pages' pieces keep the LF they were read with and get CR LF after).
std::string EditTextLines(std::string_view text);
