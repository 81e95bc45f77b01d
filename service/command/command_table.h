#pragma once
// The command words of the command link and their handlers. Each group of commands registers its
// words from its own file (service_commands.cpp, share_commands.cpp, ...); a worker looks the
// "Cmd" word of a received command up here, exactly and with letter case, and runs its handler.
// A word that no group registered, and a command without "Cmd", are dropped without an answer.
//
// A word registered as quick (RegisterQuick) is run by the link's reader as soon as it is read,
// without the hand-over to a worker: only for handlers that read the service's state in memory
// under short locks and never wait on the network, the disk or another command.
//
// The table is filled before the command server starts and only read afterwards, so lookups
// take no lock.

#include <functional>
#include <map>
#include <string>
#include <vector>

// Where a handler's answer goes: the command link it came from.
class CommandReply {
 public:
  virtual ~CommandReply() = default;
  // Queues one answer text; it is sent as one frame with its terminating zero byte.
  virtual void Send(const std::string& answer) = 0;
};

// The outcome element of an answer: the empty "Success" when error is empty, else "Err" holding it.
std::string OutcomeElement(const std::string& error);
// The "SID" element of an answer, holding the command's "SID" value (empty when it has none).
std::string SidElement(const std::string& command);
// The same, but only when the command holds a "SID" element (an empty one too); else nothing.
std::string SentSidElement(const std::string& command);

// A handler gets the whole command text and answers through reply (or not at all).
using CommandHandler = std::function<void(const std::string& command, CommandReply& reply)>;

class CommandTable {
 public:
  // A word registered twice keeps the later handler.
  void Register(const std::string& word, CommandHandler handler);
  // The same for a handler cheap enough to run on the link's reader (see above).
  void RegisterQuick(const std::string& word, CommandHandler handler);
  bool Knows(const std::string& word) const;
  // Every registered word, in byte order.
  std::vector<std::string> Words() const;
  // Runs the handler of the command's "Cmd" word; false when the command was dropped.
  bool Dispatch(const std::string& command, CommandReply& reply) const;
  // Runs the handler when the command's word was registered as quick; false (nothing run) else.
  bool DispatchQuick(const std::string& command, CommandReply& reply) const;

 private:
  struct Entry {
    CommandHandler handler;
    bool quick = false;
  };
  std::map<std::string, Entry> handlers_;
};
