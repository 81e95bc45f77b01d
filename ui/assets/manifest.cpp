/*
 * Turns the manifest text into a flat list of entries, one for each file name. ReadManifest loads
 * the file and passes its text to ParseManifest, which splits each line into words and lets
 * ExpandRange multiply it. An exception ends the parse, so a caller gets the whole list or none.
 */
#include "ui/assets/manifest.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace assets {
namespace {

[[noreturn]] void Fail(int line, const std::string& why) {
  throw std::runtime_error("manifest line " + std::to_string(line) + ": " + why);
}

// Expands "a{3..5}b" into a3b, a4b, a5b (with their numbers); a path without a range is itself.
std::vector<std::pair<std::string, int>> ExpandRange(const std::string& path, int line) {
  const size_t open = path.find('{');
  // -1 marks a path without a range, and ParseManifest then adds no "n" option.
  if (open == std::string::npos) return {{path, -1}};
  const size_t dots = path.find("..", open);
  const size_t close = path.find('}', open);
  // The dots must lie inside the braces: "a{3}..b" has them after the brace and fails.
  if (dots == std::string::npos || close == std::string::npos || dots > close) Fail(line, "bad range in " + path);
  const int first = std::stoi(path.substr(open + 1, dots - open - 1));
  const int last = std::stoi(path.substr(dots + 2, close - dots - 2));
  if (last < first) Fail(line, "empty range in " + path);
  std::vector<std::pair<std::string, int>> out;
  // In "a{3..5}b" the brace is at 1, the dots at 3 and the closing brace at 6, which gives 3 and
  // 5. Leading zeros are lost: {08..10} yields 8, 9 and 10.
  for (int n = first; n <= last; ++n)
    out.emplace_back(path.substr(0, open) + std::to_string(n) + path.substr(close + 1), n);
  return out;
}

}  // namespace

std::string ManifestEntry::Option(const std::string& key, const std::string& fallback) const {
  const auto it = options.find(key);
  return it == options.end() ? fallback : it->second;
}

int ManifestEntry::IntOption(const std::string& key, int fallback) const {
  const auto it = options.find(key);
  return it == options.end() ? fallback : std::stoi(it->second);
}

std::vector<ManifestEntry> ParseManifest(const std::string& text) {
  std::vector<ManifestEntry> entries;
  std::istringstream lines(text);
  std::string raw;
  int lineNumber = 0;
  while (std::getline(lines, raw)) {
    ++lineNumber;
    // Cuts at the first '#' wherever it stands, so no path or option value can contain one.
    if (const size_t hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    std::istringstream words(raw);
    std::string scope, path, size, painter;
    // Blank and comment lines are skipped after they were counted, which keeps the numbers in
    // messages true to the file.
    if (!(words >> scope)) continue;
    if (!(words >> path >> size >> painter)) Fail(lineNumber, "expected scope, path, size and painter");
    ManifestEntry entry;
    entry.line = lineNumber;
    if (scope == "skin")
      entry.scope = ManifestEntry::Scope::Skin;
    else if (scope == "shared")
      entry.scope = ManifestEntry::Scope::Shared;
    else
      Fail(lineNumber, "unknown scope " + scope);
    // With "-" width and height stay 0.
    if (size != "-") {
      const size_t x = size.find('x');
      if (x == std::string::npos) Fail(lineNumber, "size must be WIDTHxHEIGHT or -");
      entry.width = std::stoi(size.substr(0, x));
      entry.height = std::stoi(size.substr(x + 1));
      if (entry.width <= 0 || entry.height <= 0) Fail(lineNumber, "size must be positive");
    }
    entry.painter = painter;
    std::string option;
    while (words >> option) {
      const size_t eq = option.find('=');
      if (eq == std::string::npos) Fail(lineNumber, "option without '=': " + option);
      // Splits at the first '=', so "a=b=c" gives a the value "b=c". A repeated key keeps its last
      // value.
      entry.options[option.substr(0, eq)] = option.substr(eq + 1);
    }
    for (const auto& [expanded, n] : ExpandRange(path, lineNumber)) {
      ManifestEntry copy = entry;
      copy.path = expanded;
      // Replaces an "n" given on the line itself.
      if (n >= 0) copy.options["n"] = std::to_string(n);
      entries.push_back(std::move(copy));
    }
  }
  return entries;
}

std::vector<ManifestEntry> ReadManifest(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file);
  std::ostringstream text;
  text << in.rdbuf();
  return ParseManifest(text.str());
}

}  // namespace assets
