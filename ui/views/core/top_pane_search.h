#pragma once
// The search and address rows of the main window's top pane, apart from the window: the ten
// file categories with each one's file types, the rule a keyword must pass, the type text and
// category code a search sends, the address of a search on the web, and the lists of recent
// entries the keyword and address boxes keep. All texts are GBK.

#include <string>
#include <vector>

#include "ui/core/sensitive_words.h"

inline constexpr int kCategoryCount = 10;
inline constexpr int kFolderCategory = 9;  // "目录": folders, no file types

// "分类", "图片", "音乐", "影片", "压缩", "文档", "程序", "源码", "网页", "目录" (0 means any category).
const std::vector<std::string>& SearchCategories();
// What the type box holds for a category, "类型" (no type) or "全部" first; empty for folders and
// for a category outside 0 to 9.
const std::vector<std::string>& CategoryTypes(int category);
// The type box's item that stands for no type: "类型".
const std::string& NoTypeText();
// A category outside 0 to 9 becomes 0.
int NormalizeCategory(int category);

// A keyword is refused when it holds a sensitive word, or when it is shorter than 2 bytes (one
// ASCII character; one Chinese character is enough).
enum class KeywordVerdict { Ok, Sensitive, TooShort };
KeywordVerdict CheckKeyword(const std::string& keyword, const SensitiveWordList& words);
// The text of the box that refuses it ("" for Ok); its caption is "提示".
const std::string& KeywordRefusalText(KeywordVerdict verdict);

// The query's type text: "|" for "类型", else the type followed by "|".
std::string SearchTypeFilter(const std::string& type);
// The search record holds at most 59 bytes of keyword and 127 of type text: a longer text is cut
// there, never inside a double-byte character.
inline constexpr size_t kKeywordBytes = 59;
inline constexpr size_t kTypeFilterBytes = 127;
std::string CutToBytes(const std::string& text, size_t maxBytes);

// A search on the web: the category code is "255" for any category, "128" for folders and the
// category's number otherwise; a type of "类型" sends no type. The address is the search base,
// the URL-encoded keyword, a blank and the type, then "&st=1&type=" code "&MID=" user "&SRC=1".
std::string WebSearchCategoryCode(int category);
std::string WebSearchAddress(const std::string& searchBase, const std::string& keyword, int category,
                             const std::string& type, const std::string& userId);
// The address a browser is handed for it: its blanks written "%20", as a browser writes them.
std::string BlanksEscaped(const std::string& address);

// Puts entry at the top of a box's list unless an equal entry is in it; true when it was added.
bool AddRecentEntry(std::vector<std::string>& list, const std::string& entry);
// A typed address without tabs and blanks at its end and then at its start.
std::string TrimTypedAddress(const std::string& address);

// The hints the keyword and address boxes show while they are empty.
const std::string& KeywordHintText();
const std::string& AddressHintText();
