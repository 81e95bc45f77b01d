#pragma once
// The service settings dialog's decisions, apart from any window: what its fields start with (the
// program's copies of the service's values and its own start flags), which texts OK accepts,
// what goes to the service and in which order, which of the service's answers confirm what, and
// what the program keeps afterwards. A value the service did not confirm keeps the program's old
// copy, so that the dialog never shows it as saved.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/core/vorn_app_state.h"

enum class ServiceField {
  ShareRoot,
  VornPort,
  AdminPort,
  DownloadTimeOut,
  FileLimit,
  DownloadMaxSize,
  LimitBps,
  MaxConnection,
};

// The field's label as the dialog shows it (GBK).
const std::string& ServiceFieldLabel(ServiceField field);

// The dialog's fields: texts as typed, flags as ticked.
struct ServiceSettingsForm {
  std::string shareRoot;
  std::string vornPort;
  std::string adminPort;
  std::string downloadTimeOut;
  std::string fileLimit;
  std::string downloadMaxSize;
  std::string limitBps;
  std::string maxConnection;
  bool autoStartServer = false;
  bool allowScreenPro = false;
  bool closeSvrWhenClose = false;
  bool autoStartFailedTask = false;
};

// The fields from the program's copies: the values read from "config.xml" at start or kept after
// an earlier OK, and the four flags of the user-interface settings.
ServiceSettingsForm ServiceSettingsFormFrom(const VornAppState& state);

struct ServiceSettingsValues {
  std::string shareRoot;
  uint16_t vornPort = 0;
  uint16_t adminPort = 0;
  uint32_t downloadTimeOut = 0;
  uint32_t fileLimit = 0;
  uint32_t downloadMaxSize = 0;
  uint32_t limitBps = 0;
  uint32_t maxConnection = 0;
};

struct ServiceSettingsCheck {
  bool accepted = false;
  ServiceField field = ServiceField::ShareRoot;  // the first field refused
  std::string message;                           // why (GBK), for the user
  ServiceSettingsValues values;                  // when accepted
};

// Accepts the form when both ports are whole numbers from 1 to 65535 and differ (the service
// listens on both) and the five limits are whole numbers from 1 to 2147483647 (the service stores
// only positive 32-bit values and ignores any other without an answer). The share root is the
// service's to judge.
ServiceSettingsCheck CheckServiceSettings(const ServiceSettingsForm& form);

// What goes to the service, in this order: the connections, the upload rate, the open files, the
// largest download, the peer port and the command port; then the share root when it differs from
// the program's.
std::vector<ServiceField> ServiceFieldsToSend(const ServiceSettingsValues& values, const UiConfig& current);
// The number sent for a numeric field.
uint32_t ServiceFieldNumber(const ServiceSettingsValues& values, ServiceField field);

// What only the program keeps takes effect at OK: the four flags and the download time-out.
void KeepProgramServiceSettings(VornAppState& state, const ServiceSettingsForm& form,
                                const ServiceSettingsValues& values);
// The values the service confirmed become the program's copies.
void KeepConfirmedServiceSettings(VornAppState& state, const ServiceSettingsValues& values,
                                  const std::vector<ServiceField>& confirmed);

// Follows the service's answers to what OK sent, until each is answered or the time is up.
class ServiceSettingsConfirmation {
 public:
  struct Refusal {
    ServiceField field;
    std::string reason;  // the service's reason, or that it did not answer (GBK)
  };

  // awaited: what was sent; deadlineMs: the clock time after which what has no answer counts as
  // not saved.
  ServiceSettingsConfirmation(std::vector<ServiceField> awaited, int64_t deadlineMs);

  // An answer of the service to one of the numeric settings (its whole text). False when it
  // answers nothing that is awaited.
  bool OnSettingReply(const std::string& answer);
  // The service's answer to the new share root.
  bool OnShareRootReply(bool saved);

  // Everything awaited is answered, or the time is up.
  bool Finished(int64_t nowMs) const;
  const std::vector<ServiceField>& Confirmed() const { return confirmed_; }
  // What was refused, then what had no answer.
  std::vector<Refusal> Refusals() const;

 private:
  bool Answer(ServiceField field, bool saved, const std::string& reason);

  std::vector<ServiceField> waiting_;
  std::vector<ServiceField> confirmed_;
  std::vector<Refusal> refused_;
  int64_t deadlineMs_;
};

// The message that lists what was not saved with the reasons, settings that follow one another
// with the same reason on one line (GBK).
std::string ServiceSettingsRefusalText(const std::vector<ServiceSettingsConfirmation::Refusal>& refusals);
