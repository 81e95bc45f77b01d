#include "service/command/command_workers.h"

#include <exception>
#include <utility>

#include "common/log.h"
#include "platform/thread_name.h"

namespace {

thread_local bool tOnWorker = false;

}  // namespace

CommandWorkers::CommandWorkers(const CommandTable& commands, CommandReply& reply, uint32_t& dealCounter)
    : commands_(commands), reply_(reply), dealCounter_(dealCounter) {
  try {
    for (size_t i = 0; i < kWorkers; ++i) threads_[i] = std::thread(&CommandWorkers::Run, this, i);
  } catch (...) {
    // The workers that did start end again before the failure goes on.
    Stop();
    throw;
  }
}

CommandWorkers::~CommandWorkers() { Stop(); }

bool CommandWorkers::OnWorkerThread() { return tOnWorker; }

void CommandWorkers::Deal(std::string command) {
  try {
    if (commands_.DispatchQuick(command, reply_)) return;
  } catch (const std::exception& e) {
    LogPrintf("AdminSession: a command failed: %s", e.what());
    return;
  }
  dealCounter_ = (dealCounter_ + 1) % kWorkers;
  Queue& queue = queues_[dealCounter_];
  {
    std::lock_guard<std::mutex> guard(queue.lock);
    queue.commands.push_back(std::move(command));
  }
  queue.ready.notify_one();
}

void CommandWorkers::Stop() {
  running_ = false;
  for (Queue& queue : queues_) {
    // Taking the lock orders the flag before the worker's next wait.
    std::lock_guard<std::mutex> guard(queue.lock);
    queue.ready.notify_all();
  }
  for (std::thread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
  for (Queue& queue : queues_) {
    std::lock_guard<std::mutex> guard(queue.lock);
    queue.commands.clear();
  }
}

void CommandWorkers::Run(size_t index) {
  platform::NameThisThread("cmd-work-" + std::to_string(index));
  tOnWorker = true;
  Queue& queue = queues_[index];
  for (;;) {
    std::string command;
    {
      std::unique_lock<std::mutex> guard(queue.lock);
      queue.ready.wait(guard, [&] { return !running_ || !queue.commands.empty(); });
      if (!running_) return;
      command = std::move(queue.commands.front());
      queue.commands.pop_front();
    }
    try {
      commands_.Dispatch(command, reply_);
    } catch (const std::exception& e) {
      LogPrintf("AdminSession: a command failed: %s", e.what());
    }
  }
}
