// The stand-in search server over the listings of many shared files: the time a search takes at
// the server (request read, index searched, answer text made) with the index built, for a
// keyword found in many names (the answer holds 1,000 results), a rare keyword, a keyword with a
// type, a keyword found nowhere and an MD5; beside it grep -i -F over a file of the same names,
// the obvious outside way to find a word in 100,000 names (its time includes starting it). Also
// the time to build the index, and a search through the web server by the search library.
//
// Usage: search_server_bench [files] [users] [rounds] (defaults 100000, 100, 20).

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "common/gbk_text.h"
#include "common/md5.h"
#include "common/tagged_text.h"
#include "devnet/devnet.h"
#include "devnet/devnet_log.h"
#include "search/file_searcher.h"
#include "service/transfer/directory_upload.h"
#include "tests/support/card_text.h"
#include "tests/support/temp_dir.h"

using namespace svcxml;

namespace {

// Words of the names: a few thousand made-up ones, and some Chinese ones.
std::vector<std::string> Vocabulary() {
  std::vector<std::string> words;
  const char* syllables[] = {"ka", "lo", "mi", "ran", "to", "sel", "vi", "nor", "pe", "dus", "qua", "zen"};
  for (const char* a : syllables)
    for (const char* b : syllables)
      for (const char* c : syllables) words.push_back(std::string(a) + b + c);
  for (const std::string& chinese : GbkLiterals({"音乐", "电影", "歌曲", "教程", "软件", "游戏", "照片", "文档"})) {
    words.push_back(chinese);
  }
  return words;
}

std::string Entry(uint32_t owner, const std::string& name, const std::string& folder, uint64_t size,
                  const std::string& md5) {
  return XmlMakeElement("RI", XmlMakeElement("RU", std::to_string(owner)) + XmlMakeElement("RN", name) +
                                  XmlMakeElement("RP", folder) +
                                  XmlMakeElement("RE", name.substr(name.rfind('.') + 1)) + XmlMakeElement("RT", "1") +
                                  XmlMakeElement("SL", std::to_string(size)) + XmlMakeElement("SH", "0") +
                                  XmlMakeElement("M", md5) + XmlMakeElement("T", "2009-03-26 10:00:00 ") +
                                  XmlMakeElement("D", "") + XmlMakeElement("FT", "1")) +
         "\r\n";
}

std::string Md5Of(uint64_t n) {
  MD5Digest digest;
  digest.Compute(&n, sizeof n);
  return digest.ToHex();
}

std::string Text(const std::string& text) { return text + std::string(1, '\0'); }

// The listings: names of two to four words and an extension, spread over the users' folders,
// stored at the directory server and written one a line to names.txt for grep. Gives the MD5
// of the one file whose name is of its own kind, "" when a listing was refused.
std::string StoreListings(Devnet& net, size_t files, uint32_t users, const testsupport::TempDir& dir) {
  const std::vector<std::string> words = Vocabulary();
  const char* extensions[] = {"mp3", "avi", "rar", "txt", "iso", "jpg", "pdf", "exe"};
  std::ofstream names(dir / "names.txt");
  uint64_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(seed >> 33);
  };
  std::string md5Target;
  for (uint32_t u = 0; u < users; ++u) {
    std::string entries;
    const size_t first = files * u / users;
    const size_t last = files * (u + 1) / users;
    for (size_t i = first; i < last; ++i) {
      std::string name;
      for (uint32_t w = 0, count = 2 + next() % 3; w < count; ++w)
        name += (w ? "-" : "") + words[next() % words.size()];
      name += std::string(".") + extensions[next() % 8];
      if (i == files / 2) name = "only-one-of-its-kind." + name, md5Target = Md5Of(i);
      entries += Entry(20001 + u, name, "/share" + std::to_string(i % 50), 1000 + i, Md5Of(i));
      names << name << "\n";
    }
    MD5Digest digest;
    const DirectoryExchange stored =
        net.Directory().Take({Text(XmlMakeElement("Command", "InsertResource")), Text(testsupport::CardOf(20001 + u)),
                              *DirectoryUpload::CompressListing(MakeSiteText(1, 0, digest, entries))});
    if (!stored.accepted) {
      std::fprintf(stderr, "search_server_bench: listing refused: %s\n", stored.summary.c_str());
      return "";
    }
  }
  return md5Target;
}

struct Query {
  std::string name;
  std::string fields;
  std::string grepWord;  // "" : no outside reference
};

// Each query at the server, and grep beside it where it has a word to look for.
void MeasureQueries(bench::FigureOutput& out, Devnet& net, const testsupport::TempDir& dir,
                    const std::vector<Query>& queries, int rounds) {
  bench::Samples worst;
  for (const Query& query : queries) {
    bench::Samples server, grep;
    size_t results = 0;
    for (int round = 0; round < rounds; ++round) {
      const auto start = bench::SteadyClock::now();
      const SearchServer::Answer answer = net.Search().Search(query.fields);
      server.Add(bench::SecondsSince(start) * 1000);
      int32_t count = 0;
      ReadResultHead(answer.body, count);
      results = static_cast<size_t>(count);
      if (!query.grepWord.empty() && round < 5) {
        grep.Add(bench::RunProgram({"grep", "-i", "-F", "-c", query.grepWord, dir / "names.txt"}).seconds * 1000);
      }
    }
    out.Figure("search_" + query.name + "_results", static_cast<double>(results), 0);
    out.Figure("search_" + query.name + "_ms_median", server.Median(), 2);
    out.Figure("search_" + query.name + "_ms_max", server.Max(), 2);
    if (!grep.Empty()) out.Figure("grep_" + query.name + "_ms_median", grep.Median(), 2);
    worst.Add(server.Max());
  }
  out.Figure("search_ms_worst", worst.Max(), 2);
}

// The whole road of one search: the search library's HTTP request to the web server, the
// answer, the result file written.
bool MeasureLibrarySearch(bench::FigureOutput& out, Devnet& net, const testsupport::TempDir& dir, int rounds) {
  FileSearcher searcher;
  searcher.SetWorkDir(dir.path());
  searcher.SetSearchUrl(net.SearchUrl());
  bench::Samples road;
  for (int round = 0; round < rounds; ++round) {
    SearchQuery query;
    query.keyword = "kaka";
    const auto start = bench::SteadyClock::now();
    const SearchAnswer answer = searcher.Query(query);
    road.Add(bench::SecondsSince(start) * 1000);
    if (answer.status <= 0) {
      std::fprintf(stderr, "search_server_bench: the search library found nothing\n");
      return false;
    }
  }
  out.Figure("library_search_common_word_ms_median", road.Median(), 2);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const size_t files = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100000;
  const uint32_t users = argc > 2 ? static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)) : 100;
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 20;
  if (files == 0 || users == 0 || rounds <= 0) {
    std::fprintf(stderr, "usage: search_server_bench [files] [users] [rounds]\n");
    return 2;
  }
  bench::FigureOutput out;
  out.Machine();
  SetDevnetLogSink([](const std::string&) {});

  Devnet net;
  for (uint32_t u = 0; u < users; ++u) {
    net.Accounts().Add({20001 + u, "user" + std::to_string(u) + "@vorn.test", "user", "pwd", 1, 0});
  }
  if (!net.Start({})) {
    std::fprintf(stderr, "search_server_bench: the local network did not start\n");
    return 1;
  }
  testsupport::TempDir dir;
  const std::string md5Target = StoreListings(net, files, users, dir);
  if (md5Target.empty()) return 1;

  const auto start = bench::SteadyClock::now();
  const size_t indexed = net.Search().CurrentIndex()->Files();
  out.Figure("index_build_ms", bench::SecondsSince(start) * 1000, 1);
  out.Figure("indexed_files", static_cast<double>(indexed), 0);

  const std::vector<Query> queries = {
      {"common_word", "key=kaka", "kaka"},         {"rare_word", "key=only-one-of-its-kind", "only-one-of-its-kind"},
      {"word_and_type", "key=lo&type=mp3%7C", ""}, {"chinese_word", "key=" + PercentEncode(GBK("歌曲")), GBK("歌曲")},
      {"no_match", "key=xyzzy", "xyzzy"},          {"md5", "md5=" + md5Target, ""},
  };
  MeasureQueries(out, net, dir, queries, rounds);
  if (!MeasureLibrarySearch(out, net, dir, rounds)) return 1;
  net.Stop();
  SetDevnetLogSink(nullptr);
  return 0;
}
