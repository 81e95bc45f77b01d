/*
 * Receives the bridge's window messages in tests and keeps each as readable text. A message
 * arriving at either of two receivers goes to Record, which turns its number back into a name,
 * picks the payload's type by that name and decodes it on the spot, so nothing kept points into
 * the sender's memory. The deliveries are shared between the handling thread and the test, so a
 * mutex guards them and tests get copies. WindowThread runs such a pair of receivers on a thread
 * of its own that pumps messages until the object is destroyed.
 */
#include "tests/bridge/bridge_test_windows.h"

#include <map>
#include <sstream>

#include "bridge/reply_records.h"
#include "tests/support/wait_until.h"

namespace bridgetest {
namespace {

// What a message's lParam points to; None means that it must be null.
enum class Kind { Text, Flag, Account, Register, Login, States, None };

// Every known name starts as Text and the exceptions are then set over it, so a message added to
// BridgeMessageNames with another payload type needs an entry here too, or its memory would be
// read as a string.
const std::map<std::string, Kind>& Kinds() {
  static const std::map<std::string, Kind> kinds = [] {
    std::map<std::string, Kind> k;
    for (const std::string& name : BridgeMessageNames()) k[name] = Kind::Text;
    for (const char* flag : {"UpdateQA", "ChgPwd", "ChgName", "SetRoot", "AddSharePath"}) k[flag] = Kind::Flag;
    k["ChangeAccount"] = Kind::Account;
    k["Register"] = Kind::Register;
    k["Login"] = Kind::Login;
    k["StateList"] = Kind::States;
    k["SockError"] = Kind::None;
    return k;
  }();
  return kinds;
}

// Registering a name again gives the number it already has, so this finds the name by registering
// each in turn. A number that matches none becomes "#" and its digits, for which DecodePayload
// answers "?".
std::string NameOf(platform::UINT id) {
  for (const std::string& name : BridgeMessageNames()) {
    if (platform::RegisterWindowMessageA(name.c_str()) == id) return name;
  }
  return "#" + std::to_string(id);
}

}  // namespace

const std::vector<std::string>& BridgeMessageNames() {
  static const std::vector<std::string> names = {
      "AckDescribe",     "AckFriend",        "AckFileMd5",       "ListDir",          "Chat",          "BeAddedFriend",
      "FindGoodSite",    "FindManagerSite",  "FindPublicIPUser", "FindNeighbor",     "FindUsers",     "RequestUserAddr",
      "RequestUserInfo", "ContactList",      "Punish",           "UnPunish",         "FindUser",      "GetPassword",
      "GetQuestion",     "UpdateQA",         "ChangeAccount",    "ChgName",          "ChgPwd",        "Register",
      "Login",           "NewSeed",          "DeleteSeed",       "AddURL",           "DelURL",        "MoveHot",
      "GetURL",          "GetDownloadState", "GetFtpStatus",     "GetQueueStatus",   "GetSelfStatus", "StateList",
      "TaskOver",        "StopDownload",     "StopService",      "GetFriendFriends", "SetRoot",       "AddSharePath",
      "RemoveSharePath", "GetString",        "AddFriend",        "DelFriend",        "GetFriendDesc", "WM_NewVersion",
      "ErrCmd",          "SockError",        "SettingReply",
  };
  return names;
}

// The casts trust the kind found for the name, so the record types must match what the bridge
// sends. An account reply with request 3, time 9 and account -1 becomes "account:3,9,-1". Wrong
// null or non-null pointers come back as text, so a test shows them in its comparison and does not
// crash.
std::string DecodePayload(const std::string& message, platform::LPARAM lParam) {
  const auto found = Kinds().find(message);
  if (found == Kinds().end()) return "?";
  if (found->second == Kind::None) return lParam == 0 ? "none" : "unexpected lParam";
  if (lParam == 0) return "null lParam";
  std::ostringstream out;
  switch (found->second) {
    case Kind::Text:
      out << "text:" << *reinterpret_cast<const std::string*>(lParam);
      break;
    case Kind::Flag:
      // Without the cast the stream would print the byte as a character, not as 0 or 1.
      out << "flag:" << static_cast<int>(*reinterpret_cast<const uint8_t*>(lParam));
      break;
    case Kind::Account: {
      const auto& r = *reinterpret_cast<const AccountReply*>(lParam);
      out << "account:" << r.requestId << "," << r.lastTime << "," << r.account;
      break;
    }
    case Kind::Register: {
      const auto& r = *reinterpret_cast<const RegisterReply*>(lParam);
      out << "register:" << r.errorText << "|" << r.uid;
      break;
    }
    case Kind::Login: {
      const auto& r = *reinterpret_cast<const LoginReply*>(lParam);
      out << "login:" << r.errorText << "|" << r.cardTimeoutSecond << "|" << r.lastAccountTime;
      break;
    }
    case Kind::States:
      out << "states:";
      for (const StateChangeItem& item : *reinterpret_cast<const StateChangeList*>(lParam)) {
        out << item.id << "," << item.oldState << "," << item.newState << ";";
      }
      break;
    // Already answered before the switch; listed so that the switch names every kind.
    case Kind::None:
      break;
  }
  return out.str();
}

// The handlers hold this object's address and read the window handle when a message comes, by
// which time it has been assigned.
RecordingWindows::RecordingWindows() {
  main_ = platform::CreateMessageReceiver(
      [this](platform::UINT m, platform::WPARAM w, platform::LPARAM l) { return Record(main_, m, w, l); });
  fileDigest_ = platform::CreateMessageReceiver(
      [this](platform::UINT m, platform::WPARAM w, platform::LPARAM l) { return Record(fileDigest_, m, w, l); });
}

RecordingWindows::~RecordingWindows() {
  platform::DestroyMessageReceiver(main_);
  platform::DestroyMessageReceiver(fileDigest_);
}

// A null wParam means no request id, which hasRequestId keeps apart from an id of 0. Names and
// payloads are worked out before the lock is taken, so readers wait only for the append.
platform::LRESULT RecordingWindows::Record(platform::HWND window, platform::UINT message, platform::WPARAM wParam,
                                           platform::LPARAM lParam) {
  Delivery delivery;
  delivery.window = window;
  delivery.message = NameOf(message);
  delivery.hasRequestId = wParam != 0;
  if (wParam != 0) delivery.requestId = *reinterpret_cast<const uint32_t*>(wParam);
  delivery.payload = DecodePayload(delivery.message, lParam);
  std::lock_guard<std::mutex> guard(mutex_);
  deliveries_.push_back(std::move(delivery));
  return 0;
}

std::vector<Delivery> RecordingWindows::Deliveries() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return deliveries_;
}

size_t RecordingWindows::Count() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return deliveries_.size();
}

size_t RecordingWindows::CountOf(const std::string& message) const {
  std::lock_guard<std::mutex> guard(mutex_);
  size_t count = 0;
  for (const Delivery& d : deliveries_) count += d.message == message ? 1 : 0;
  return count;
}

// Also true when more than count have come, so a test that needs an exact number must check it
// afterwards.
bool RecordingWindows::WaitForCount(size_t count, int timeoutMs) const {
  return testsupport::WaitUntil([&] { return Count() >= count; }, timeoutMs);
}

void RecordingWindows::Clear() {
  std::lock_guard<std::mutex> guard(mutex_);
  deliveries_.clear();
}

// The windows are local to the thread, so they are made, pumped and destroyed on it. The
// constructor waits for ready_ so that windows_ is set before a test uses it.
WindowThread::WindowThread() {
  thread_ = std::thread([this] {
    RecordingWindows windows;
    {
      std::lock_guard<std::mutex> guard(mutex_);
      windows_ = &windows;
      ready_ = true;
    }
    for (;;) {
      {
        std::lock_guard<std::mutex> guard(mutex_);
        if (stop_) break;
      }
      // Called without the lock, so handlers can run while the destructor sets stop_.
      platform::PumpMessages(10);
    }
  });
  testsupport::WaitUntil([this] {
    std::lock_guard<std::mutex> guard(mutex_);
    return ready_;
  });
}

// The join ends the life of the windows as well, so no pointer to them may be used after this.
WindowThread::~WindowThread() {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    stop_ = true;
  }
  thread_.join();
}

}  // namespace bridgetest
