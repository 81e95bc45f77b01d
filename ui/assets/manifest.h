#pragma once
// The picture manifest: one list (manifest.txt) of every file the generator writes, with its
// size and the painter that draws it. A line reads
//     scope  path  size  painter  [key=value ...]
// scope "skin" writes the file once per skin below skin\<name>\, "shared" once below the
// program folder; size is WIDTHxHEIGHT or "-"; a path may hold one range {first..last}, which
// repeats the line for every number (the number is the option "n"). '#' starts a comment.

#include <map>
#include <string>
#include <vector>

namespace assets {

struct ManifestEntry {
  enum class Scope { Skin, Shared };
  Scope scope = Scope::Skin;
  std::string path;  // relative, written with "\"
  int width = 0;
  int height = 0;
  std::string painter;
  std::map<std::string, std::string> options;
  int line = 0;

  std::string Option(const std::string& key, const std::string& fallback = "") const;
  int IntOption(const std::string& key, int fallback) const;
};

// Parses the manifest text; throws std::runtime_error naming the line of a malformed entry.
std::vector<ManifestEntry> ParseManifest(const std::string& text);
std::vector<ManifestEntry> ReadManifest(const std::string& file);

}  // namespace assets
