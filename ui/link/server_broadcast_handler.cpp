/*
 * Carries out one server broadcast: the tagged text is split into type and value, DecideBroadcast
 * picks the step, and the switch runs it. Steps that change settings or ask about the version
 * return at once, while pop-ups and log-only messages leave the switch and end in the
 * system-message log. Windows are reached only through BroadcastWindows.
 */
#include "ui/link/server_broadcast_handler.h"

#include "common/tagged_text.h"
#include "ui/core/config_element_editor.h"
#include "ui/core/program_file_path.h"
#include "ui/core/server_broadcast.h"
#include "ui/core/system_message_log.h"

using namespace uixml;

// app, windows and remote are kept as references and must outlive the handler.
ServerBroadcastHandler::ServerBroadcastHandler(VornAppState& app, BroadcastWindows& windows,
                                               const RemoteUISettings& remote, std::string programVersion,
                                               std::function<time_t()> now)
    : app_(app), windows_(windows), remote_(remote), programVersion_(std::move(programVersion)), now_(std::move(now)) {}

void ServerBroadcastHandler::OnServerBrocastMsg(const std::string& text) {
  const std::string type = XmlGetValue(text, "MSGTYPE");
  const std::string value = XmlGetValue(text, "MSGVALUE");
  const std::string settingsFile = ResolveProgramFile(app_.programDir, kRemoteUISettingsFile);
  const BroadcastDecision decision = DecideBroadcast(type, value, programVersion_);
  switch (decision.step) {
    case BroadcastStep::None:
      return;
    case BroadcastStep::AskToClose:
      // Cancel keeps the program running; OK opens the new version's page, then the program closes.
      windows_.AskOkCancel(ExpiredVersionCaption(), ExpiredVersionText(),
                           [this, address = GetNewVersionUrl(app_.programDir, remote_)] {
                             // The address was worked out when the question was asked, but the
                             // answer runs through this handler, which must still exist by then.
                             windows_.OpenWebAddress(address);
                             windows_.CloseProgram();
                           });
      return;
    case BroadcastStep::SetTopAdvert:
      SetConfigFileElement(settingsFile, decision.key, value);
      // An empty value is still written to the settings file, but brings up no advertisement.
      if (!value.empty()) windows_.ShowTopAdvert(value);
      return;
    case BroadcastStep::SetIntroduce:
      windows_.SetIntroduce(value);
      SetConfigFileElement(settingsFile, decision.key, value);
      return;
    case BroadcastStep::SetSetting:
      SetConfigFileElement(settingsFile, decision.key, value);
      return;
    case BroadcastStep::TextPopup:
      windows_.ShowTextPopup(BroadcastPopupTitle(), value);
      break;
    case BroadcastStep::PagePopup:
      windows_.ShowPagePopup(BroadcastPopupTitle(), value);
      break;
    case BroadcastStep::LogOnly:
      break;
  }
  AppendSystemMessage(app_.programDir, BroadcastLogEntry(value, now_()));
}
