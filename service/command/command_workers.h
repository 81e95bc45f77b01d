#pragma once
// The five command workers of a command link. The link's reader deals the received commands in
// turn to five queues (the deal counter goes on from link to link for the life of the server);
// worker i runs the commands of queue i one after the other through the command table, so a slow
// command delays only the commands dealt to its own queue and answers can overtake each other.
//
// A command the table calls quick is run by the reader itself instead (no hand-over, no wake-up
// of a worker) and does not move the deal on.
//
// Each queue has its own lock, held only to append or remove one command.

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "service/command/command_table.h"

class CommandWorkers {
 public:
  static constexpr size_t kWorkers = 5;

  // Starts the five workers; their answers go to reply. dealCounter is the server's.
  CommandWorkers(const CommandTable& commands, CommandReply& reply, uint32_t& dealCounter);
  // Stops the workers (after the command each is running) and discards what is still queued.
  ~CommandWorkers();
  CommandWorkers(const CommandWorkers&) = delete;
  CommandWorkers& operator=(const CommandWorkers&) = delete;

  // Runs a quick command at once on the calling thread; appends any other to the next queue.
  // Called by one reader thread at a time.
  void Deal(std::string command);
  // Ends the workers and waits for them. Never called on one of its own workers.
  void Stop();

  // True on a thread of some link's command worker.
  static bool OnWorkerThread();

 private:
  struct Queue {
    std::mutex lock;
    std::condition_variable ready;
    std::deque<std::string> commands;
  };

  void Run(size_t index);

  const CommandTable& commands_;
  CommandReply& reply_;
  uint32_t& dealCounter_;
  std::atomic<bool> running_{true};
  std::array<Queue, kWorkers> queues_;
  std::array<std::thread, kWorkers> threads_;
};
