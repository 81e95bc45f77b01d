/*
 * Turns share listings into a list of files and searches it. AddListing parses a user's entries,
 * drops unusable ones and stores folded names, extensions and MD5s, so that a search folds only
 * the request. Find looks up an MD5 through byMd5_ or scans the files in order with Matches, and
 * turns each hit into result rows. Text is handled as GBK bytes, so both case folding and
 * substring search have to respect two-byte characters.
 */
#include "devnet/search_index.h"

#include <algorithm>
#include <set>

#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"

using namespace svcxml;

namespace {

constexpr int32_t kFolderType = 128;

bool IsLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

bool Representable(const std::string& text) { return text.find_first_of("<>") == std::string::npos; }

// The words of a keyword, split at blanks.
std::vector<std::string> Words(const std::string& keyword) {
  // Runs of blanks give no empty words, since a piece is kept only when end is past start. A
  // keyword of blanks alone gives an empty list.
  std::vector<std::string> words;
  size_t start = 0;
  while (start < keyword.size()) {
    const size_t blank = keyword.find_first_of(" \t", start);
    const size_t end = blank == std::string::npos ? keyword.size() : blank;
    if (end > start) words.push_back(FoldGbkCase(keyword.substr(start, end - start)));
    start = end + 1;
  }
  return words;
}

// The file types of a filter ("mp3|wav|"); "|", "类型" and "全部" stand for every type.
std::vector<std::string> Types(const std::string& filter) {
  std::vector<std::string> types;
  size_t start = 0;
  // The loop also runs with start at the very end, so "mp3|wav|" yields "mp3", "wav" and an empty
  // piece that is dropped. An empty filter leaves the list empty, which Matches takes as no
  // restriction.
  while (start <= filter.size()) {
    size_t end = filter.find('|', start);
    if (end == std::string::npos) end = filter.size();
    std::string type = filter.substr(start, end - start);
    if (!type.empty() && type != GBK("类型") && type != GBK("全部")) {
      if (type[0] == '.') type.erase(0, 1);
      types.push_back(FoldGbkCase(type));
    }
    start = end + 1;
  }
  return types;
}

// The folder part gets exactly one slash added at either end where it is missing: "films" becomes
// "/films/", and an empty folder becomes "/".
std::string FolderUrl(uint32_t uid, const std::string& folder) {
  std::string url = "vorn://" + UIntToPaddedString(uid) + (folder.empty() || folder[0] != '/' ? "/" : "") + folder;
  if (url.back() != '/') url += '/';
  return url;
}

}  // namespace

std::string FoldGbkCase(const std::string& text) {
  std::string folded = text;
  for (size_t i = 0; i < folded.size(); ++i) {
    const auto byte = static_cast<unsigned char>(folded[i]);
    // The second byte of a GBK character can have the value of an ASCII capital, so it is skipped;
    // lowering it would turn the character into another one.
    if (IsLeadByte(byte) && i + 1 < folded.size()) {
      ++i;
    } else if (byte >= 'A' && byte <= 'Z') {
      folded[i] = static_cast<char>(byte - 'A' + 'a');
    }
  }
  return folded;
}

bool ContainsAtCharacter(const std::string& haystack, const std::string& needle) {
  if (needle.empty()) return true;
  size_t boundary = 0;  // the next character start at or after which to look
  // A byte match may begin in the middle of a character. For the bytes B0 61 61 and the needle
  // "a", the first hit is at 1, but boundary steps from 0 to 2, so it is rejected; the next hit at
  // 2 is on a boundary and counts.
  for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) {
    while (boundary < at) boundary += IsLeadByte(static_cast<unsigned char>(haystack[boundary])) ? 2 : 1;
    if (boundary == at) return true;
  }
  return false;
}

void SearchIndex::AddListing(uint32_t uid, const std::string& site) {
  const std::string inner = XmlGetValue(site, "Site");
  std::string tag, value;
  size_t pos = 0;
  while (XmlSplitChildren(inner, tag, value, pos)) {
    if (tag != "RI") continue;
    File file;
    file.uid = uid;
    uint32_t low = 0, high = 0;
    std::string childTag, child;
    size_t childPos = 0;
    while (XmlSplitChildren(value, childTag, child, childPos)) {
      if (childTag == "RN")
        file.name = child;
      else if (childTag == "RP")
        file.folder = child;
      else if (childTag == "RT")
        file.type = StringToInt(child);
      else if (childTag == "SL")
        low = StringToUInt(child);
      else if (childTag == "SH")
        high = StringToUInt(child);
      else if (childTag == "M")
        file.md5 = FoldGbkCase(child);
      else if (childTag == "T")
        file.time = child;
    }
    // Widened before the shift, as shifting a 32-bit value by 32 is undefined. SH 1 with SL 0
    // gives 4294967296 bytes.
    file.size = static_cast<uint64_t>(high) << 32 | low;
    if (file.type == kFolderType || file.type < 0 || file.type > 255 || file.size == 0 || file.name.empty() ||
        !IsMd5Text(file.md5) || !Representable(file.name) || !Representable(file.folder) || !Representable(file.time)) {
      continue;
    }
    file.foldedName = FoldGbkCase(file.name);
    // Only the text after the last dot counts, so "a.tar.gz" has the extension "gz"; a name
    // without a dot keeps an empty one.
    const size_t dot = file.foldedName.rfind('.');
    if (dot != std::string::npos) file.extension = file.foldedName.substr(dot + 1);
    // Must come before the push_back, while files_.size() is still the index this file will get.
    // Several users may share one MD5, hence the multimap.
    byMd5_.emplace(file.md5, files_.size());
    files_.push_back(std::move(file));
  }
}

bool SearchIndex::Matches(const File& file, const std::vector<std::string>& words,
                          const std::vector<std::string>& types) const {
  if (!types.empty()) {
    bool typed = false;
    for (const std::string& type : types) typed = typed || type == file.extension;
    if (!typed) return false;
  }
  for (const std::string& word : words)
    if (!ContainsAtCharacter(file.foldedName, word)) return false;
  return true;
}

std::vector<SearchResultRow> SearchIndex::Find(const SearchRequest& request, const MoreSources& more) const {
  std::vector<SearchResultRow> rows;
  const size_t limit = request.limit > 0 ? static_cast<size_t>(request.limit) : 0;
  std::set<std::string> moreGiven;
  // Adds the file's own row without checking the limit, so callers must have room for one. The
  // further sources check it themselves and are given once per MD5, even when several users share
  // the file.
  const auto take = [&](const File& file) {
    rows.push_back({file.size, file.md5, file.name, file.type, FolderUrl(file.uid, file.folder), file.time});
    const auto found = more.find(file.md5);
    if (found == more.end() || !moreGiven.insert(file.md5).second) return;
    for (const std::string& url : found->second) {
      const size_t slash = url.rfind('/');
      if (rows.size() >= limit || slash == std::string::npos || slash + 1 >= url.size() || !Representable(url))
        continue;
      rows.push_back({file.size, file.md5, url.substr(slash + 1), file.type, url.substr(0, slash + 1), file.time});
    }
  };
  if (request.byMd5) {
    const std::string md5 = FoldGbkCase(request.md5);
    // In listing order, as a keyword search gives them.
    std::vector<size_t> hits;
    const auto [first, last] = byMd5_.equal_range(md5);
    for (auto it = first; it != last; ++it) hits.push_back(it->second);
    // Equal keys come out of the hash map in no promised order; the indexes grow as files are
    // added, so sorting them restores it.
    std::sort(hits.begin(), hits.end());
    for (size_t i = 0; i < hits.size() && rows.size() < limit; ++i) take(files_[hits[i]]);
    return rows;
  }
  const std::vector<std::string> words = Words(request.keyword);
  // Without this, a blank keyword would match every file, because Matches has no word to fail on.
  if (words.empty()) return rows;
  const std::vector<std::string> types = Types(request.typeFilter);
  for (size_t i = 0; i < files_.size() && rows.size() < limit; ++i) {
    if (Matches(files_[i], words, types)) take(files_[i]);
  }
  return rows;
}
