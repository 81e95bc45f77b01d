// A shared tree of small files (100,000 files in 1,000 folders by default, 0 to 8,191 bytes each)
// measured two ways against what a user would run instead, in the same run:
//   - the recursive share listing (ShareManager::ListDirectory of "/", which also takes the quick
//     digest of every file) against "find -printf" printing name, size, time and type of every
//     entry of the same tree;
//   - the quick digests of every file (FileQuickDigest) against stat(2) of every file.
// Rounds alternate the two sides of each comparison on a warm cache; best and median count.
//
// Usage: share_tree_bench [folder] [files] [folders] [rounds]
//        (defaults: $TMPDIR or /tmp, 100000, 1000, 3)

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_support.h"
#include "common/md5.h"
#include "platform/file_system.h"
#include "service/foundation/config_store.h"
#include "service/foundation/file_name_classifier.h"
#include "service/foundation/word_filter.h"
#include "service/node/node_identity.h"
#include "service/transfer/file_quick_digest.h"
#include "service/transfer/share_manager.h"
#include "tests/service/protected_list.h"
#include "tests/support/default_keys.h"
#include "tests/support/temp_dir.h"

namespace {

// Writes the tree; the paths of its files, or none when a file could not be written.
std::vector<std::string> MakeTree(const std::string& root, uint32_t files, uint32_t folders) {
  std::vector<std::string> paths;
  std::vector<char> bytes(8192);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 + 7);
  uint32_t seed = 12345;
  for (uint32_t f = 0; f < files; ++f) {
    char folder[32], name[32];
    std::snprintf(folder, sizeof folder, "/d%04u", f % folders);
    std::snprintf(name, sizeof name, "/file%06u.dat", f);
    if (f < folders) std::filesystem::create_directories(root + folder);
    seed = seed * 1103515245u + 12345u;
    const size_t size = (seed >> 16) % bytes.size();
    const std::string path = root + folder + name;
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(size));
    if (!out) return {};
    paths.push_back(path);
  }
  return paths;
}

struct TreeFigures {
  bench::Samples findSeconds, listSeconds, statSeconds, digestSeconds;
  size_t listedBytes = 0;
};

// One round: find over the tree, the service's listing of it, stat of every file and the quick
// digest of every file; false when one of them failed.
bool MeasureRound(const std::string& root, const std::vector<std::string>& paths, ShareManager& shares,
                  TreeFigures& figures) {
  const bench::ProgramRun find = bench::RunProgram({"find", root, "-printf", "%P\t%s\t%T@\t%y\n"});
  if (!find.ok) {
    std::fprintf(stderr, "find failed\n");
    return false;
  }
  figures.findSeconds.Add(find.seconds);

  shares.ClearListingCache();
  uint64_t total = 0;
  MD5Digest digest;
  auto start = bench::SteadyClock::now();
  const std::string listing = shares.ListDirectory("/", true, total, digest);
  figures.listSeconds.Add(bench::SecondsSince(start));
  figures.listedBytes = listing.size();
  if (listing.find("NOSUCHDIR") != std::string::npos || total == 0) {
    std::fprintf(stderr, "the listing failed\n");
    return false;
  }

  start = bench::SteadyClock::now();
  size_t statted = 0;
  for (const std::string& path : paths) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) ++statted;
  }
  figures.statSeconds.Add(bench::SecondsSince(start));

  start = bench::SteadyClock::now();
  size_t digested = 0;
  for (const std::string& path : paths) {
    if (!FileQuickDigest(path).empty()) ++digested;
  }
  figures.digestSeconds.Add(bench::SecondsSince(start));
  if (statted != paths.size() || digested != paths.size()) {
    std::fprintf(stderr, "stat or digest failed (%zu, %zu of %zu)\n", statted, digested, paths.size());
    return false;
  }
  return true;
}

// Files a second of each side, and how many times the reference's time ours takes.
void Compare(bench::FigureOutput& out, double count, const std::string& ours, const bench::Samples& oursSeconds,
             const std::string& reference, const bench::Samples& referenceSeconds) {
  for (const auto& [name, seconds] : {std::pair{reference, &referenceSeconds}, std::pair{ours, &oursSeconds}}) {
    out.Figure(name + "_files_per_s_best", count / seconds->Min(), 0);
    out.Figure(name + "_files_per_s_median", count / seconds->Median(), 0);
  }
  out.Figure(ours + "_to_" + reference + "_time_ratio_best", oursSeconds.Min() / referenceSeconds.Min(), 2);
  out.Figure(ours + "_to_" + reference + "_time_ratio_median", oursSeconds.Median() / referenceSeconds.Median(), 2);
}

// The rounds over a share manager of the tree at root.
bool MeasureTree(const std::string& root, const std::vector<std::string>& paths, int rounds, TreeFigures& figures) {
  ConfigStore store;
  store.Load();
  ForbiddenWordSet forbiddenWords;
  WordFilter words{1, forbiddenWords, testsupport::DefaultCodec()};
  FileNameClassifier classifier;
  NodeIdentity identity;
  platform::Clock clock;
  ShareManager shares{store, words, classifier, identity, clock};
  shares.Start(root);
  for (int round = 0; round < rounds; ++round) {
    if (!MeasureRound(root, paths, shares, figures)) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder = argc > 1 ? argv[1] : (tmp != nullptr ? tmp : "/tmp");
  const uint32_t files = argc > 2 ? static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)) : 100000;
  const uint32_t folders = argc > 3 ? static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10)) : 1000;
  const int rounds = argc > 4 ? std::atoi(argv[4]) : 3;
  if (files == 0 || folders == 0 || folders > files || rounds <= 0) {
    std::fprintf(stderr, "usage: share_tree_bench [folder] [files] [folders] [rounds]\n");
    return 2;
  }
  ::setenv("TMPDIR", folder.c_str(), 1);
  bench::FigureOutput out;
  out.Machine();

  testsupport::TempDir home, disk;
  testsupport::ScopedEnv env("VORN_HOME", home.path());
  // The word list a service keeps in its program folder: without it the filter reports its absence
  // on the error output, which is no figure.
  platform::MakeDirs(home / "data");
  testsupport::WriteProtectedList(home / "data/msgfilt.en", {"rude-sample"});
  const std::string root = disk / "share";
  const std::vector<std::string> paths = MakeTree(root, files, folders);
  if (paths.size() != files) {
    std::fprintf(stderr, "cannot write the tree under %s\n", root.c_str());
    return 1;
  }
  TreeFigures figures;
  if (!MeasureTree(root, paths, rounds, figures)) return 1;

  const double count = files;
  out.Figure("files", count, 0);
  out.Figure("folders", folders, 0);
  out.Figure("rounds", rounds, 0);
  out.Figure("listing_text_bytes", static_cast<double>(figures.listedBytes), 0);
  Compare(out, count, "listing", figures.listSeconds, "find", figures.findSeconds);
  Compare(out, count, "digest", figures.digestSeconds, "stat", figures.statSeconds);
  return 0;
}
