#pragma once
// Small splitters of file names and paths, and the "|" lists of stored task records.

#include <cstdint>
#include <list>
#include <string>

// "a.b.txt" with 2 gives "a.b(2).txt"; a name without "." gets "(2)" at its end.
std::string AddNumberToFileName(const std::string& name, int32_t number);
// The text after the last "/"; "" when there is none.
std::string GetLastPathPart(const std::string& path);
// For a path of two or more characters: one ending in "\" or "/" loses its last two characters;
// then, when a "/" stands at index 1 or later, out gets the text before the last "/". Otherwise
// out is left as it was ("a/b/c/" gives "a/b").
void SplitFolderPath(const std::string& path, std::string& out);

// Appends the fields closed by "|" ("x|y|" gives x and y; "x|y" gives x only); the first field
// ends at the first "|" from index 1 on. False for the empty text.
bool SplitBarFields(const std::string& text, std::list<std::string>& list);
// Appends the items of the stored form item, "|", line feed, ...: each item runs to the next
// "|" and the next item starts two characters after it. False for the empty text.
bool SplitBarList(const std::string& text, std::list<std::string>& list);
// Each item followed by "|" ("a|b|"; "" for no items).
std::string JoinBarList(const std::list<std::string>& list);
