/*
 * Carries the service settings from the stored state into a form of texts, through a check into
 * numbers, and back into the state. ServiceSettingsFormFrom fills the form, CheckServiceSettings
 * yields the values or the first bad field, and ServiceFieldsToSend picks what the service is
 * told. ServiceSettingsConfirmation sorts the replies into confirmed and refused fields until all
 * are in or the deadline has come. KeepProgramServiceSettings stores what needs no reply,
 * KeepConfirmedServiceSettings only the fields it is given as confirmed, and
 * ServiceSettingsRefusalText words the rest.
 */
#include "ui/views/core/service_settings_form.h"

#include <algorithm>
#include <utility>

#include "common/answer_words.h"
#include "common/command_words.h"
#include "common/gbk_text.h"
#include "common/tagged_text.h"

using namespace uixml;

namespace {

constexpr uint32_t kLargestLimit = 2147483647;
// As many digits as 2147483647 has. Leading zeros count too, so "0000000080" reads as 80 but one
// more zero is refused.
constexpr size_t kLongestNumber = 10;

// The value of a text of decimal digits only, when it lies in [low, high].
bool ReadWholeNumber(const std::string& text, uint32_t low, uint32_t high, uint32_t& value) {
  if (text.empty() || text.size() > kLongestNumber) return false;
  // Ten digits can reach 9999999999, which 32 bits cannot hold. The sum is therefore kept in 64
  // bits and narrowed only after the range test; otherwise 4294967297 would pass as 1.
  uint64_t number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + static_cast<uint64_t>(c - '0');
  }
  if (number < low || number > high) return false;
  // Written only on success, so a refused text leaves the caller's value untouched.
  value = static_cast<uint32_t>(number);
  return true;
}

// The answer word of each numeric setting (the upload rate is answered as "LIMITSPEED").
struct AnswerWord {
  const char* word;
  ServiceField field;
};
// Maps the command word of a reply to its field. The share root is answered through
// OnShareRootReply instead, and the download time-out has no entry because it is not sent.
constexpr AnswerWord kAnswerWords[] = {
    {cmdword::kSetMaxConnection, ServiceField::MaxConnection},
    {cmdword::kLimitSpeed, ServiceField::LimitBps},
    {cmdword::kSetFileLimit, ServiceField::FileLimit},
    {cmdword::kSetDownloadMaxSize, ServiceField::DownloadMaxSize},
    {cmdword::kSetVornPort, ServiceField::VornPort},
    {cmdword::kSetAdminPort, ServiceField::AdminPort},
};

}  // namespace

const std::string& ServiceFieldLabel(ServiceField field) {
  switch (field) {
    case ServiceField::ShareRoot:
      return GBK("共享根目录");
    case ServiceField::VornPort:
      return GBK("下载服务端口");
    case ServiceField::AdminPort:
      return GBK("管理端口");
    case ServiceField::DownloadTimeOut:
      return GBK("下载超时（秒）");
    case ServiceField::FileLimit:
      return GBK("最大打开文件数");
    case ServiceField::DownloadMaxSize:
      return GBK("下载最大字节数（M）");
    case ServiceField::LimitBps:
      return GBK("下载最大速度（字节）");
    // Leaves the switch for the return below it, which also gives the function a result for a
    // value outside the enumeration.
    case ServiceField::MaxConnection:
      break;
  }
  return GBK("下载最大连接数");
}

// Numbers become decimal texts, the form that ReadWholeNumber accepts again, and the stored
// integer switches become bools, any value but 0 meaning on.
ServiceSettingsForm ServiceSettingsFormFrom(const VornAppState& state) {
  const UiConfig& c = state.config;
  const UIOptionSettings& o = state.settings.options;
  ServiceSettingsForm form;
  form.shareRoot = c.pubRoot;
  form.vornPort = std::to_string(c.vornPort);
  form.adminPort = std::to_string(c.adminPort);
  form.downloadTimeOut = std::to_string(c.downloadTimeOut);
  form.fileLimit = std::to_string(c.fileLimit);
  form.downloadMaxSize = std::to_string(c.downloadMaxSize);
  form.limitBps = std::to_string(c.limitBps);
  form.maxConnection = std::to_string(c.maxConnection);
  form.autoStartServer = o.autoStartServer != 0;
  form.allowScreenPro = o.allowScreenPro != 0;
  form.closeSvrWhenClose = o.closeSvrWhenClose != 0;
  form.autoStartFailedTask = o.autoStartFailedTask != 0;
  return form;
}

// Tests the ports first, then that they differ, then the limits, and stops at the first failure,
// so one message names one field. The share root is copied without a test.
ServiceSettingsCheck CheckServiceSettings(const ServiceSettingsForm& form) {
  ServiceSettingsCheck check;
  ServiceSettingsValues& v = check.values;
  v.shareRoot = form.shareRoot;
  // Returns a copy of the result as filled so far; the values read before the failure are in it,
  // so they count only when accepted is true.
  const auto refuse = [&check](ServiceField field, const std::string& message) {
    check.accepted = false;
    check.field = field;
    check.message = message;
    return check;
  };
  // The entries hold references into the form and the values, so one loop can read each text and
  // fill its target, even through a const entry.
  const struct {
    ServiceField field;
    const std::string& text;
    uint16_t& value;
  } ports[] = {{ServiceField::VornPort, form.vornPort, v.vornPort},
               {ServiceField::AdminPort, form.adminPort, v.adminPort}};
  for (const auto& port : ports) {
    // The reader writes 32 bits while a port has 16, hence the number in between; its upper bound
    // of 65535 makes the narrowing exact.
    uint32_t number = 0;
    if (!ReadWholeNumber(port.text, 1, 65535, number))
      return refuse(port.field, ServiceFieldLabel(port.field) + GBK("必须是1到65535之间的整数"));
    port.value = static_cast<uint16_t>(number);
  }
  // Needs both ports already read. Comparing numbers rather than texts makes "80" and "080" equal.
  if (v.vornPort == v.adminPort) return refuse(ServiceField::AdminPort, GBK("下载服务端口和管理端口不能相同"));
  const struct {
    ServiceField field;
    const std::string& text;
    uint32_t& value;
  } limits[] = {
      {ServiceField::DownloadTimeOut, form.downloadTimeOut, v.downloadTimeOut},
      {ServiceField::FileLimit, form.fileLimit, v.fileLimit},
      {ServiceField::DownloadMaxSize, form.downloadMaxSize, v.downloadMaxSize},
      {ServiceField::LimitBps, form.limitBps, v.limitBps},
      {ServiceField::MaxConnection, form.maxConnection, v.maxConnection},
  };
  for (const auto& limit : limits) {
    if (!ReadWholeNumber(limit.text, 1, kLargestLimit, limit.value))
      return refuse(limit.field, ServiceFieldLabel(limit.field) + GBK("必须是1到2147483647之间的整数"));
  }
  check.accepted = true;
  return check;
}

// The six numeric settings are listed even when unchanged, the share root only when it differs
// from the current one. The download time-out is left out, since KeepProgramServiceSettings stores
// it without a reply.
std::vector<ServiceField> ServiceFieldsToSend(const ServiceSettingsValues& values, const UiConfig& current) {
  std::vector<ServiceField> fields = {ServiceField::MaxConnection,   ServiceField::LimitBps, ServiceField::FileLimit,
                                      ServiceField::DownloadMaxSize, ServiceField::VornPort, ServiceField::AdminPort};
  if (values.shareRoot != current.pubRoot) fields.push_back(ServiceField::ShareRoot);
  return fields;
}

uint32_t ServiceFieldNumber(const ServiceSettingsValues& values, ServiceField field) {
  switch (field) {
    case ServiceField::VornPort:
      return values.vornPort;
    case ServiceField::AdminPort:
      return values.adminPort;
    case ServiceField::DownloadTimeOut:
      return values.downloadTimeOut;
    case ServiceField::FileLimit:
      return values.fileLimit;
    case ServiceField::DownloadMaxSize:
      return values.downloadMaxSize;
    case ServiceField::LimitBps:
      return values.limitBps;
    case ServiceField::MaxConnection:
      return values.maxConnection;
    // The share root is a text and has no number. The 0 returned for it cannot be mistaken for a
    // checked setting, as those start at 1.
    case ServiceField::ShareRoot:
      break;
  }
  return 0;
}

// The switches come from the form, as the check does not carry them over; the time-out comes from
// the values, where it is already a number.
void KeepProgramServiceSettings(VornAppState& state, const ServiceSettingsForm& form,
                                const ServiceSettingsValues& values) {
  UIOptionSettings& o = state.settings.options;
  o.autoStartServer = form.autoStartServer ? 1 : 0;
  o.allowScreenPro = form.allowScreenPro ? 1 : 0;
  o.autoStartFailedTask = form.autoStartFailedTask ? 1 : 0;
  o.closeSvrWhenClose = form.closeSvrWhenClose ? 1 : 0;
  state.config.downloadTimeOut = values.downloadTimeOut;
}

// Copies just the listed fields. A setting that was refused or not answered keeps its old value,
// so the state does not claim what the service never confirmed.
void KeepConfirmedServiceSettings(VornAppState& state, const ServiceSettingsValues& values,
                                  const std::vector<ServiceField>& confirmed) {
  UiConfig& c = state.config;
  for (ServiceField field : confirmed) {
    switch (field) {
      case ServiceField::ShareRoot:
        c.pubRoot = values.shareRoot;
        break;
      case ServiceField::VornPort:
        c.vornPort = values.vornPort;
        break;
      case ServiceField::AdminPort:
        c.adminPort = values.adminPort;
        break;
      case ServiceField::DownloadTimeOut:
        c.downloadTimeOut = values.downloadTimeOut;
        break;
      case ServiceField::FileLimit:
        c.fileLimit = values.fileLimit;
        break;
      case ServiceField::DownloadMaxSize:
        c.downloadMaxSize = values.downloadMaxSize;
        break;
      case ServiceField::LimitBps:
        c.limitBps = values.limitBps;
        break;
      case ServiceField::MaxConnection:
        c.maxConnection = values.maxConnection;
        break;
    }
  }
}

ServiceSettingsConfirmation::ServiceSettingsConfirmation(std::vector<ServiceField> awaited, int64_t deadlineMs)
    : waiting_(std::move(awaited)), deadlineMs_(deadlineMs) {}

// Moves the field out of the waiting list into one of the two result lists. A second reply for the
// same field, or one for a field not awaited, finds nothing there and returns false without
// changing a result.
bool ServiceSettingsConfirmation::Answer(ServiceField field, bool saved, const std::string& reason) {
  const auto it = std::find(waiting_.begin(), waiting_.end(), field);
  if (it == waiting_.end()) return false;
  waiting_.erase(it);
  if (saved)
    confirmed_.push_back(field);
  else
    refused_.push_back({field, reason});
  return true;
}

bool ServiceSettingsConfirmation::OnSettingReply(const std::string& answer) {
  const std::string word = XmlGetValue(answer, answerfield::kCmd);
  for (const AnswerWord& entry : kAnswerWords) {
    if (word != entry.word) continue;
    // The success element decides alone; the error text is read only when it is absent.
    if (XmlFindElement(answer, answerfield::kSuccess)) return Answer(entry.field, true, {});
    std::string reason = XmlGetValue(answer, answerfield::kErr);
    // The refusal text prints the reason after a colon, so an empty one gets a general wording.
    if (reason.empty()) reason = GBK("服务没有保存");
    return Answer(entry.field, false, reason);
  }
  return false;
}

bool ServiceSettingsConfirmation::OnShareRootReply(bool saved) {
  return Answer(ServiceField::ShareRoot, saved, GBK("服务不能共享这个目录"));
}

// The deadline itself already counts as over, and nowMs must come from the clock that deadlineMs
// was taken from. Nothing is closed here, so a later reply is still accepted while its field
// waits.
bool ServiceSettingsConfirmation::Finished(int64_t nowMs) const { return waiting_.empty() || nowMs >= deadlineMs_; }

// Adds every field still waiting as unanswered, without removing it from the waiting list. Before
// Finished is true the result can therefore include fields whose reply is yet to come.
std::vector<ServiceSettingsConfirmation::Refusal> ServiceSettingsConfirmation::Refusals() const {
  std::vector<Refusal> all = refused_;
  for (ServiceField field : waiting_) all.push_back({field, GBK("Vorn服务没有回应")});
  return all;
}

std::string ServiceSettingsRefusalText(const std::vector<ServiceSettingsConfirmation::Refusal>& refusals) {
  // Settings refused for the same reason share a line.
  std::string text = GBK("以下设置没有保存：");
  // Only neighbours are joined: with reasons r, r, s, r for A, B, C, D the lines are A and B, then
  // C, then D. Each round continues at the first entry with another reason, so no entry is printed
  // twice. An empty list leaves just the heading.
  for (size_t i = 0; i < refusals.size();) {
    text += "\r\n" + ServiceFieldLabel(refusals[i].field);
    size_t next = i + 1;
    for (; next < refusals.size() && refusals[next].reason == refusals[i].reason; ++next)
      text += GBK("、") + ServiceFieldLabel(refusals[next].field);
    text += GBK("：") + refusals[i].reason;
    i = next;
  }
  return text;
}
