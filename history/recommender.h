#pragma once
// A recommendation run: learns weighted interest words from the whole history, scores every
// entry of the ranking file "rank_10000", and renders the best into "tj1.html" and "tj2.html"
// (from the templates "tuijian_tmp.html" and "record_tmp.html"), all in the history folder.
//
// Runs are serialised by the recommender's own lock; the history is read through one snapshot
// of the store, so the desktop program's calls are not held up while a run learns.
// Lock order: the recommender's lock, then the store's.

#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include "history/interest_model.h"
#include "history/profile_store.h"
#include "history/recommend_page.h"

class Recommender {
 public:
  // One run with now as the current time (seconds since 1970).
  void Run(const ProfileStore& store, time_t now);

  // The weight that a record of the given time adds to each of its words: the kind factor
  // (1 for a browse record, 5000 for a download or search), plus its recency (the last 24 hours
  // count, up to 17,280 for a record made at this second, else 1), plus 1.
  static int32_t WeightOf(int32_t recordTime, time_t now, int32_t kindFactor);

 private:
  void Learn(const ProfileStore::Snapshot& history, time_t now);
  std::vector<RecommendRecord> ScoreRanking(const std::string& rankText);

  std::mutex runLock_;
  InterestModel model_;  // its weights live as long as the library
};

// The search servers of the pages' links: settings "WebSearchUrl" and "FileSearchUrl" of the
// key file's section "Kavel", the local network by default.
SearchEndpoints LoadSearchEndpoints();
