#pragma once
// A two-level folder path chosen by a digest text, for keeping files apart by digest.

#include <cstdint>
#include <string>

// root, two hexadecimal digits folded from the first 16 characters of the 32-digit digest text,
// a separator, two folded from the last 16, a separator, then name, "_" and number
// ("<root>/00/3f/name_7"). Each half folds into the exclusive-or of the digit values at its even
// positions and the one at its odd positions. "" unless the text is 32 hexadecimal digits.
std::string MakeDigestFolderPath(const std::string& name, const std::string& digestText, int32_t number,
                                 const std::string& root);
