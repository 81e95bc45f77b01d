/*
 * Routes a command to a handler by the value of its "Cmd" element and builds the small elements
 * that answers share. Registering replaces the whole map entry, so the later call decides both the
 * handler and whether it is quick. Both dispatch functions run the handler on the calling thread,
 * and an exception it throws passes on to their caller.
 */
#include "service/command/command_table.h"

#include <utility>

#include "common/link_fields.h"
#include "common/tagged_text.h"

using namespace svcxml;

std::string OutcomeElement(const std::string& error) {
  return error.empty() ? XmlMakeElement(linkfield::kSuccess, "") : XmlMakeElement(linkfield::kErr, error);
}

std::string SidElement(const std::string& command) {
  return XmlMakeElement(linkfield::kSid, XmlGetValue(command, linkfield::kSid));
}

std::string SentSidElement(const std::string& command) {
  return XmlFindElement(command, linkfield::kSid) ? SidElement(command) : std::string();
}

void CommandTable::Register(const std::string& word, CommandHandler handler) {
  handlers_[word] = Entry{std::move(handler), false};
}

void CommandTable::RegisterQuick(const std::string& word, CommandHandler handler) {
  handlers_[word] = Entry{std::move(handler), true};
}

bool CommandTable::Knows(const std::string& word) const { return handlers_.count(word) != 0; }

std::vector<std::string> CommandTable::Words() const {
  std::vector<std::string> words;
  for (const auto& entry : handlers_) words.push_back(entry.first);
  return words;
}

bool CommandTable::Dispatch(const std::string& command, CommandReply& reply) const {
  const std::string word = XmlGetValue(command, linkfield::kCmd);
  if (word.empty()) return false;
  const auto handler = handlers_.find(word);
  if (handler == handlers_.end()) return false;
  handler->second.handler(command, reply);
  return true;
}

// False leaves reply untouched, so the caller can still give the same command to Dispatch, which
// looks the word up again and ignores the quick flag.
bool CommandTable::DispatchQuick(const std::string& command, CommandReply& reply) const {
  const std::string word = XmlGetValue(command, linkfield::kCmd);
  const auto handler = handlers_.find(word);
  if (handler == handlers_.end() || !handler->second.quick) return false;
  handler->second.handler(command, reply);
  return true;
}
