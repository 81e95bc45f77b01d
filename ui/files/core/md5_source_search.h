#pragma once
// Md5SourceSearches: asks the MD5 search servers for the sources of files known by their MD5, on
// a small pool of worker threads (at most kMaxWorkers at once, however many files wait), and
// hands each answer to the user-interface thread. A worker only runs the search and copies its
// answer; what is made of the answer (a task, a row) is made on the user-interface thread, in the
// callback given with the request. Once the owner is gone no callback runs.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>

// What one MD5 search found: the first result's size, time text and sources. status: 0 results,
// -1 none (or no server, no library), -2 the server calls the MD5 bad.
struct FoundSources {
  bool found = false;
  int32_t status = -1;
  uint64_t size = 0;
  std::string time;
  std::list<std::string> sources;
};

class Md5SourceSearches {
 public:
  static constexpr size_t kMaxWorkers = 4;

  // Runs the search of one MD5 on a server ("": the MD5 servers set), on a worker thread; several
  // run at once.
  using Search = std::function<FoundSources(const std::string& md5, const std::string& server)>;
  // Runs a job on the user-interface thread (from any thread).
  using Poster = std::function<void(std::function<void()> job)>;
  using Done = std::function<void(const FoundSources& found)>;

  Md5SourceSearches(Search search, Poster post);
  // Drops what waits, hands over nothing more and waits a little for the workers that search.
  ~Md5SourceSearches();
  Md5SourceSearches(const Md5SourceSearches&) = delete;
  Md5SourceSearches& operator=(const Md5SourceSearches&) = delete;

  // Searches md5 (on server); done runs on the user-interface thread with the answer.
  void Start(const std::string& md5, Done done) { Start(md5, std::string(), std::move(done)); }
  void Start(const std::string& md5, const std::string& server, Done done);
  // Searches waiting or running, and the workers running now.
  size_t Outstanding() const;
  size_t Workers() const;

 private:
  struct Shared;
  static void Work(const std::shared_ptr<Shared>& shared);

  std::shared_ptr<Shared> shared_;
};
