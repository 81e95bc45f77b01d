/*
 * Small string helpers for numbered file names, slash paths and lists whose items end in a bar.
 */
#include "ui/core/name_lists.h"

#include "common/text_numbers.h"

std::string AddNumberToFileName(const std::string& name, int32_t number) {
  const std::string mark = "(" + IntToString(number) + ")";
  const size_t dot = name.rfind('.');
  // Only the last dot counts: "a.tar.gz" with 2 becomes "a.tar(2).gz".
  if (dot == std::string::npos) return name + mark;
  return name.substr(0, dot) + mark + name.substr(dot);
}

std::string GetLastPathPart(const std::string& path) {
  const size_t slash = path.rfind('/');
  // Empty for a path without a slash and for one that ends in a slash.
  return slash == std::string::npos ? std::string() : path.substr(slash + 1);
}

void SplitFolderPath(const std::string& path, std::string& out) {
  // Keeps size() - 2 below from wrapping around; out stays as it was, as it does when no parent is
  // found.
  if (path.size() < 2) return;
  std::string rest = path;
  if (rest.back() == '\\' || rest.back() == '/') rest.resize(rest.size() - 2);
  const size_t slash = rest.rfind('/');
  if (slash != std::string::npos && slash > 0) out = rest.substr(0, slash);
}

bool SplitBarFields(const std::string& text, std::list<std::string>& list) {
  if (text.empty()) return false;
  size_t start = 0;
  // Fields are appended to what the list already holds, and one counts only when a bar closes it:
  // "a|b|" gives "a" and "b".
  for (size_t bar = text.find('|', 1); bar != std::string::npos; bar = text.find('|', start)) {
    list.push_back(text.substr(start, bar - start));
    start = bar + 1;
  }
  return true;
}

bool SplitBarList(const std::string& text, std::list<std::string>& list) {
  if (text.empty()) return false;
  size_t start = 0;
  for (size_t bar = text.find('|'); bar != std::string::npos; bar = text.find('|', start)) {
    list.push_back(text.substr(start, bar - start));
    start = bar + 2;
  }
  return true;
}

std::string JoinBarList(const std::list<std::string>& list) {
  std::string text;
  for (const auto& item : list) text += item + "|";
  return text;
}
