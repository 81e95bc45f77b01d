// A search server's answer as the desktop program reads it (the result file), well-formed and
// hostile, at several sizes; the goal is linear growth (the same time per megabyte at each size):
//   well_formed   results one after another, as the search server writes them
//   end_tags      end tags "</ResultN>" without their start tags (each sent the reader back to
//                 the head of the answer), one whole result at the end
//   nested        results inside results, each value the rest of the answer
// Then a result page closed while its search worker reads the largest end-tags answer: how long
// the close took (it waits for no worker) and how soon after it the worker ended.
//     search_answer_bench [megabytes ...]    (default 4 8 16; fractions such as 0.25 too)

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
#include "ui/link/search_result_file.h"
#include "ui/link/search_run.h"

namespace {

std::string Result(int64_t number, int file) {
  const std::string tag = "Result" + std::to_string(number);
  char md5[33];
  std::snprintf(md5, sizeof md5, "%032x", file);
  return "<" + tag + ">\n<Size>3000</Size>\n<MD5>" + md5 + "</MD5>\n<Name>file-" + std::to_string(file) +
         ".avi</Name>\n<Type>1</Type>\n<Invalid/>\n<Path>vorn://010002/films/</Path>\n<Time>2009-03-26</Time>\n</" +
         tag + ">\n";
}

std::string Answer(const std::string& results, int64_t last) {
  return "<OrvikSearch>\n<ResultNum>" + std::to_string(last) + "</ResultNum>\n<FirstResultID>1</FirstResultID>\n" +
         "<LastResultID>" + std::to_string(last) + "</LastResultID>\n<BadMD5/>\n" + results + "</OrvikSearch>\n";
}

std::string WellFormed(size_t bytes) {
  std::string results;
  int64_t n = 0;
  while (results.size() < bytes) {
    ++n;
    results += Result(n, static_cast<int>(n % 50000));
  }
  return Answer(results, n);
}

std::string EndTags(size_t bytes) {
  std::string results;
  int64_t n = 0;
  while (results.size() < bytes) results += "</Result" + std::to_string(++n) + ">\n";
  return Answer(results + Result(n + 1, 1), n + 1);
}

std::string Nested(size_t bytes) {
  std::string open, close;
  int64_t n = 0;
  while (open.size() + close.size() < bytes) {
    ++n;
    open += "<Result" + std::to_string(n) + ">";
    close = "</Result" + std::to_string(n) + ">" + close;
  }
  return Answer(open + Result(n + 1, 1) + close, n);
}

// The best of three reads, in milliseconds; files: what the read gave.
double ReadMs(const std::string& text, size_t& files) {
  bench::Samples reads;
  for (int round = 0; round < 3; ++round) {
    SearchResultSet set;
    const auto start = bench::SteadyClock::now();
    ReadSearchResultText(text, set);
    reads.Add(bench::MsSince(start));
    files = set.items.size();
  }
  return reads.Min();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<double> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::max(0.01, std::atof(argv[i])));
  if (sizes.empty()) sizes = {4, 8, 16};
  bench::FigureOutput out;
  out.Machine();

  struct Kind {
    const char* name;
    std::string (*make)(size_t);
  };
  const Kind kinds[] = {{"well_formed", WellFormed}, {"end_tags", EndTags}, {"nested", Nested}};
  for (const Kind& kind : kinds) {
    for (const double megabytes : sizes) {
      const std::string text = kind.make(static_cast<size_t>(megabytes * (1 << 20)));
      size_t files = 0;
      const double ms = ReadMs(text, files);
      char size[32];
      std::snprintf(size, sizeof size, "%gmb", megabytes);
      const std::string name = std::string(kind.name) + "_" + size;
      out.Figure(name + "_read_ms", ms, 1);
      out.Figure(name + "_ms_per_mb", ms / megabytes, 1);
      out.Figure(name + "_files", static_cast<double>(files), 0);
    }
  }

  // A page closed mid-read: its run goes at once; its worker stops at the flag.
  const auto text = std::make_shared<const std::string>(EndTags(static_cast<size_t>(sizes.back() * (1 << 20))));
  auto reading = std::make_shared<std::atomic<bool>>(false);
  auto ended = std::make_shared<std::atomic<bool>>(false);
  auto endedAt = std::make_shared<std::atomic<int64_t>>(0);
  auto run = std::make_unique<SearchRun>(
      SearchQuery{}, std::vector<std::string>{"one"},
      [text, reading, ended, endedAt](const SearchQuery&, SearchResultSet* results, const std::atomic<bool>& stop) {
        *reading = true;
        const bool read = ReadSearchResultText(*text, *results, &stop);
        *endedAt = bench::SteadyClock::now().time_since_epoch().count();
        *ended = true;
        return read;
      },
      [] {});
  run->Start();
  while (!*reading) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const auto closeStart = bench::SteadyClock::now();
  run.reset();
  const double closeMs = bench::MsSince(closeStart);
  while (!*ended) std::this_thread::yield();
  const double stoppedMs = std::chrono::duration<double, std::milli>(bench::SteadyClock::duration(endedAt->load()) -
                                                                     closeStart.time_since_epoch())
                               .count();
  out.Figure("page_close_ms", closeMs, 3);
  out.Figure("worker_ended_after_close_ms", std::max(0.0, stoppedMs), 1);
  // The worker lets go of its state once it has ended.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  out.LoadAtEnd();
  return 0;
}
