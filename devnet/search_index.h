#pragma once
// The files of the users' share listings, as the stand-in search server looks them up: built
// once per set of listings, then searched by keyword (every word of it in the name, letters
// compared without regard to case), by file type and by MD5. Folders, empty files, entries
// without an MD5 and names or folders that a result element cannot hold ("<", ">") are left out.

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "search/search_protocol.h"

class SearchIndex {
 public:
  // Further sources of a file by MD5 (lower case): "http://" and "ftp://" addresses.
  using MoreSources = std::map<std::string, std::vector<std::string>>;

  // Adds the files of one user's Site text (as the directory server keeps it).
  void AddListing(uint32_t uid, const std::string& site);
  size_t Files() const { return files_.size(); }

  // The results for the request, at most its limit: each matching file's "vorn://" folder, and
  // after a file's first result the further sources known for its MD5.
  std::vector<SearchResultRow> Find(const SearchRequest& request, const MoreSources& more) const;

 private:
  struct File {
    uint32_t uid = 0;
    std::string name;
    std::string foldedName;  // ASCII letters in lower case
    std::string extension;   // lower case, without the dot
    std::string folder;      // the listing's virtual folder ("/films")
    uint64_t size = 0;
    std::string md5;  // lower case
    int32_t type = 0;
    std::string time;
  };

  bool Matches(const File& file, const std::vector<std::string>& words, const std::vector<std::string>& types) const;

  std::vector<File> files_;
  std::unordered_multimap<std::string, size_t> byMd5_;
};

// ASCII letters in lower case; the bytes of double-byte GBK characters stay as they are.
std::string FoldGbkCase(const std::string& text);
// Whether needle occurs in haystack starting at a character boundary (GBK).
bool ContainsAtCharacter(const std::string& haystack, const std::string& needle);
