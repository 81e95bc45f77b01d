#pragma once
// The content-check console's decisions: which field a command needs filled in (stopping at the
// first empty one) and the message a seed command shows afterwards. The service's answer to a
// seed command does not come back to the console, so the message says that the request was
// sent, never that the seed was changed.

#include <string>

enum class ConsoleField { None, PunishUid, Days, Reason, Type, UnpunishUid, SeedNumber, Publisher };

struct ConsoleCheck {
  bool accepted = false;
  std::string message;  // GBK, with the caption "提示"
  ConsoleField field = ConsoleField::None;
};

struct PunishForm {
  std::string uid;
  std::string days;
  std::string reason;
  std::string type;  // one character
};

// User id, days, reason, type in that order; a type of more than one character is refused.
ConsoleCheck CheckPunish(const PunishForm& form);
ConsoleCheck CheckUnpunish(const std::string& uid);
// Seed number, then publisher id.
ConsoleCheck CheckSeedCommand(const std::string& seedNumber, const std::string& publisher);

enum class SeedCommand { MakeHot, Delete };

struct ConsoleMessage {
  std::string caption;
  std::string text;
};

// handed: the request went to the bridge.
ConsoleMessage SeedCommandMessage(SeedCommand command, bool handed);
