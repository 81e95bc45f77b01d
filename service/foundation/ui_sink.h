#pragma once
// Texts for the desktop program (the user interface), as the parts below the command server hand
// them on. Declared here; the command server implements it.

#include <string>

// How a text may wait for an absent user interface.
enum class UiKeeping {
  MayStore,    // may be written to the pending file
  MemoryOnly,  // holds a secret (a recovered password): waits in memory only
};

class UiSink {
 public:
  virtual ~UiSink() = default;
  // Hands a text to the user interface, or keeps it for later; never waits for it. True when a
  // user interface took it.
  virtual bool SendToUI(std::string text, UiKeeping keeping) = 0;
  bool SendToUI(std::string text) { return SendToUI(std::move(text), UiKeeping::MayStore); }
};
