#pragma once
// The flusher thread of a partial download: runs the download's flush (the sync of its data and
// the write of its marks) whenever a source asks for one, so that the sources go on writing while
// the disk catches up. A request made while a flush runs brings one more flush after it; requests
// made meanwhile count as one.
//
// Lock: its own (the request and stop flags), taken alone: nothing else is taken while it is held,
// and the flush runs outside it. Start and Stop are never called at the same time (the block
// writer calls both under its begin lock); Stop waits for a flush under way, so its caller holds
// none of the locks the flush takes.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

class BlockFlusher {
 public:
  explicit BlockFlusher(std::function<void()> flush) : flush_(std::move(flush)) {}
  ~BlockFlusher() { Stop(); }
  BlockFlusher(const BlockFlusher&) = delete;
  BlockFlusher& operator=(const BlockFlusher&) = delete;

  // Starts the thread unless it runs. Where no thread can be started the sources flush on their
  // own threads (Request says false).
  void Start();
  // Asks for a flush; false when no thread takes it (none runs, or it is stopping): the caller
  // flushes itself.
  bool Request();
  // Ends the thread, after the flush under way, and joins it.
  void Stop();

 private:
  void Run();

  std::function<void()> flush_;
  std::mutex lock_;
  std::condition_variable wanted_;
  bool requested_ = false;  // under the lock
  bool stopping_ = false;   // under the lock
  bool running_ = false;    // under the lock
  std::thread thread_;      // started and joined by Start and Stop
};
