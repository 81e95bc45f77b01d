/*
 * Turns the stored history into a ranked list of files and has it rendered as pages. Run sets the
 * order under its lock: snapshot, dictionaries, ranking file, learning, scoring, rendering. The
 * model is the state these steps share, so learning has to come before scoring, and the
 * dictionaries stay loaded only for the length of a run.
 */
#include "history/recommender.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>

#include "common/gbk_text.h"
#include "common/keys.h"
#include "history/rank_file.h"
#include "history/text_lines.h"
#include "platform/file_system.h"
#include "platform/registry.h"

namespace {

constexpr int32_t kBrowseFactor = 1;
constexpr int32_t kDownloadFactor = 5000;
constexpr int64_t kRecentSeconds = 86400;
constexpr char kDefaultSearchUrl[] = "http://127.0.0.1";

std::string Setting(const char* name) {
  std::string value;
  if (!platform::GetRegistryValue("Kavel", name, value) || value.empty()) value = kDefaultSearchUrl;
  return value;
}

// ReSearchLinks cuts the quoted words out again, so wording and quotes must match there. The words
// come in the map's order, each followed by a blank, the last one too.
std::string DescriptionOf(const RankEntry& entry, const std::map<std::string, int32_t>& matched) {
  if (matched.empty()) return GBK("此文件昨天被下载了") + entry.downloadsText + GBK("次");
  std::string words;
  for (const auto& [word, score] : matched) words += word + " ";
  return GBK("您对") + "\"" + words + "\"" + GBK("感兴趣");
}

}  // namespace

SearchEndpoints LoadSearchEndpoints() { return {Setting("WebSearchUrl"), Setting("FileSearchUrl")}; }

int32_t Recommender::WeightOf(int32_t recordTime, time_t now, int32_t kindFactor) {
  // A download one hour old gets (86400 - 3600) / 5 = 16560 and weighs 5000 + 16560 + 1 = 21561; a
  // browse record older than a day weighs 1 + 1 + 1 = 3.
  int64_t recency = (static_cast<int64_t>(recordTime) - static_cast<int64_t>(now) + kRecentSeconds) / 5;
  recency = std::clamp<int64_t>(recency, 1, INT32_MAX);
  return SaturatingAdd(SaturatingAdd(kindFactor, static_cast<int32_t>(recency)), 1);
}

void Recommender::Learn(const ProfileStore::Snapshot& history, time_t now) {
  for (const BrowseRecord& r : history.browse) model_.Learn(r.url, WeightOf(r.time, now, kBrowseFactor));
  for (const DownloadRecord& r : history.downloads) {
    const int32_t weight = WeightOf(r.time, now, kDownloadFactor);
    // Name and path are learned separately with the same weight, so a word in both is given to the
    // model twice.
    model_.Learn(r.name, weight);
    model_.Learn(r.path, weight);
  }
  for (const QueryRecord& r : history.queries) model_.Learn(r.query, WeightOf(r.time, now, kDownloadFactor));
}

std::vector<RecommendRecord> Recommender::ScoreRanking(const std::string& rankText) {
  std::vector<RecommendRecord> candidates;
  ForEachLine(rankText, [&](std::string_view line) {
    const std::optional<RankEntry> entry = ParseRankLine(line);
    if (!entry) return false;  // the ranking file ends at the first line that is not an entry
    std::map<std::string, int32_t> matched;
    const int32_t score = model_.Score(entry->path, matched);
    RecommendRecord record;
    record.fileName = entry->path;
    record.size = entry->size;
    record.seedPath = "vorn://md5_" + entry->md5 + "_" + entry->name;
    record.description = DescriptionOf(*entry, matched);
    // A match lifts an entry by more than 10000: 50 downloads with a score of 1 give 10051, just
    // ahead of an unmatched entry with 10050.
    record.value = score > 0 ? SaturatingAdd(entry->downloads, SaturatingAdd(score, 10000)) : entry->downloads;
    candidates.push_back(std::move(record));
    // With this pause 10000 entries take at least ten seconds, all with the run lock held.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
  });
  // Stable, so entries of equal value keep the order of the ranking file.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const RecommendRecord& a, const RecommendRecord& b) { return a.value > b.value; });
  return candidates;
}

void Recommender::Run(const ProfileStore& store, time_t now) {
  std::lock_guard<std::mutex> guard(runLock_);
  const ProfileStore::Snapshot history = store.TakeSnapshot();
  // Without a history folder there is no ranking file to read and no place for the pages.
  if (history.folder.empty()) return;
  // The dictionaries are coded with the key of the key file, read afresh for every run.
  model_.LoadDictionaries(history.folder, TextCodec(LoadKeys().codecKey));
  std::string rankText;
  if (!platform::ReadWholeFile(history.folder + "rank_10000", rankText)) {
    // Both ways out after LoadDictionaries have to clear the dictionaries.
    model_.ClearDictionaries();
    return;
  }
  // Comes after the read, so a run without a ranking file teaches the model nothing.
  Learn(history, now);
  const std::vector<RecommendRecord> candidates = ScoreRanking(rankText);
  const SearchEndpoints endpoints = LoadSearchEndpoints();
  for (const char* page : {"tj1.html", "tj2.html"}) {
    RenderPage(history.folder + "tuijian_tmp.html", history.folder + "record_tmp.html", candidates, history.uid,
               history.folder + page, endpoints);
  }
  model_.ClearDictionaries();
}
