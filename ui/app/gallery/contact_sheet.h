#pragma once
// One picture of all screenshots: a row per window, a column per skin, each labelled.

#include <string>
#include <vector>

// Reads <folder>/<skin>/<window>.png for the windows and skins given (missing ones are left out)
// and writes <folder>/contact.png. False when nothing could be read or written.
bool WriteContactSheet(const std::string& folder, const std::vector<std::string>& windows,
                       const std::vector<std::string>& skins);
