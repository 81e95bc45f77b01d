#pragma once
// The texts the bridge sends: a "Cmd" element, then the parameter elements in the order given,
// each "<tag>value</tag>\n" (or "<tag/>\n" when the value is empty), values written unchanged.

#include <cstdint>
#include <list>
#include <string>

class CommandText {
 public:
  explicit CommandText(const std::string& word);

  CommandText& Add(const std::string& tag, const std::string& value);
  CommandText& Add(const std::string& tag, uint32_t value);
  // A container element whose value is one child element per item, in order.
  CommandText& AddList(const std::string& tag, const std::string& childTag, const std::list<std::string>& items);
  CommandText& AddList(const std::string& tag, const std::string& childTag, const std::list<uint32_t>& items);
  // The element only when present is true.
  CommandText& AddIf(bool present, const std::string& tag, const std::string& value);
  // The raw text appended as it stands.
  CommandText& Append(const std::string& raw);

  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// Elements "U0", "U1", ... holding the user ids in order.
std::string NumberedUserIds(const std::list<uint32_t>& uids);

// The envelope of a message for another peer or the heartbeat server: "Cmd" "MSG", "SID",
// "MSGTYPE", "UID", then "MSG" holding the message unescaped.
std::string RelayEnvelope(uint32_t requestId, const std::string& kind, uint32_t uid, const std::string& message);
