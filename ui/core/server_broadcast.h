#pragma once
// What a server broadcast ("OnServerBrocastMsg": "MSGTYPE" and "MSGVALUE") does, decided apart
// from the windows that carry it out. A broadcast that would close the program acts only when it
// names a newer version of this program; values that become web addresses are taken only when
// they are well-formed http(s) addresses, and a value to store in the remote settings file that
// holds "<" or ">" is not taken at all.

#include <string>

enum class BroadcastStep {
  None,          // nothing at all
  AskToClose,    // the expired-version question; the program closes when the user agrees
  SetTopAdvert,  // key TOOLBARADURL1 := value, the top view's advertisement shows it (when not empty)
  SetIntroduce,  // the bottom bar's introduction line and key TODAYINTRODUCE0 := value
  SetSetting,    // key (the broadcast's kind) := value in the remote settings file
  TextPopup,     // a text-link pop-up with the value; logged
  PagePopup,     // a web-page pop-up showing the address; logged
  LogOnly,       // only logged in the system-message log
};

struct BroadcastDecision {
  BroadcastStep step = BroadcastStep::None;
  std::string key;  // the remote settings key, for the steps that write one
};

// ownVersion: the running program's version text ("OrvikVorn 2009.3.26").
BroadcastDecision DecideBroadcast(const std::string& type, const std::string& value, const std::string& ownVersion);

// True when announced names the same program as own ("OrvikVorn") with a newer dotted version;
// false for the same or an older version and for any text of another form.
bool IsNewerProgramVersion(const std::string& announced, const std::string& own);

// The pop-ups' title.
std::string BroadcastPopupTitle();
// The expired-version question: caption and text.
std::string ExpiredVersionCaption();
std::string ExpiredVersionText();
