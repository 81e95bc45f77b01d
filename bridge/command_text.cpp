/*
 * Builds command texts by appending elements to one string, starting with the command word. The
 * adding methods return the object itself, so calls chain and the order of the calls is the order
 * on the wire. RelayEnvelope uses the same chain to wrap a finished message.
 */
#include "bridge/command_text.h"

#include "common/command_words.h"
#include "common/link_fields.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"

using namespace bridgexml;

CommandText::CommandText(const std::string& word) : text_(XmlMakeElement(linkfield::kCmd, word)) {}

CommandText& CommandText::Add(const std::string& tag, const std::string& value) {
  text_ += XmlMakeElement(tag, value);
  return *this;
}

CommandText& CommandText::Add(const std::string& tag, uint32_t value) { return Add(tag, UIntToString(value)); }

CommandText& CommandText::AddList(const std::string& tag, const std::string& childTag,
                                  const std::list<std::string>& items) {
  // An empty list still writes the container, with an empty value.
  std::string children;
  for (const std::string& item : items) children += XmlMakeElement(childTag, item);
  return Add(tag, children);
}

CommandText& CommandText::AddList(const std::string& tag, const std::string& childTag,
                                  const std::list<uint32_t>& items) {
  std::string children;
  for (uint32_t item : items) children += XmlMakeElement(childTag, UIntToString(item));
  return Add(tag, children);
}

CommandText& CommandText::AddIf(bool present, const std::string& tag, const std::string& value) {
  return present ? Add(tag, value) : *this;
}

CommandText& CommandText::Append(const std::string& raw) {
  text_ += raw;
  return *this;
}

std::string NumberedUserIds(const std::list<uint32_t>& uids) {
  std::string text;
  uint32_t position = 0;
  // Numbering starts at 0 and follows list order; repeated ids keep a number each, so 7, 7 gives
  // U0 and U1.
  for (uint32_t uid : uids) text += XmlMakeElement("U" + UIntToString(position++), UIntToString(uid));
  return text;
}

// The envelope has its own command word, by which the reply dispatcher also recognizes relayed
// answers.
std::string RelayEnvelope(uint32_t requestId, const std::string& kind, uint32_t uid, const std::string& message) {
  return CommandText(cmdword::kRelayMessage)
      .Add(linkfield::kSid, requestId)
      .Add(linkfield::kMsgKindB, kind)
      .Add(linkfield::kUid, uid)
      .Add(linkfield::kMsg, message)
      .Text();
}
