#pragma once
// The registered window messages of the desktop program: the common list of 47 names that it
// shares with the bridge library, then the names of its own windows and threads and of the
// broadcast library. Every name is registered once, when the table is made, before the first
// window; the libraries register the same names and so get the same numbers.

#include <array>
#include <cstddef>
#include <optional>

#include "common/window_message_names.h"
#include "platform/window_messages.h"

// The program's own names, after the common list: its windows and threads, and the broadcast
// library.
#define VORN_PROGRAM_OWN_MESSAGES(X)                  \
  X(CustomProtocol, "CustomProtocol")                 \
  X(OnServerBrocastMsg, msgname::kOnServerBrocastMsg) \
  X(OnOtherUserMsg, msgname::kOnOtherUserMsg)         \
  X(OnGetUserInfo, "OnGetUserInfo")                   \
  X(OnRecvDirList, "OnRecvDirList")                   \
  X(OnShowDirList, "OnShowDirList")                   \
  X(ShowDownloadPage, "ShowDownloadPage")             \
  X(OnFinishMd5Search, "OnFinishMd5Search")           \
  X(ShowMd5SearchResult, "ShowMd5SearchResult")       \
  X(ShowSearchResult, "ShowSearchResult")             \
  X(OnShowText, "OnShowText")

enum class UiMessage : size_t {
#define VORN_UI_MESSAGE_ENUMERATOR(enumerator, name) enumerator,
  // The common list.
  VORN_PROGRAM_COMMON_MESSAGES(VORN_UI_MESSAGE_ENUMERATOR) VORN_PROGRAM_OWN_MESSAGES(VORN_UI_MESSAGE_ENUMERATOR)
#undef VORN_UI_MESSAGE_ENUMERATOR
      Count
};

inline constexpr size_t kUiMessageCount = static_cast<size_t>(UiMessage::Count);
inline constexpr size_t kCommonUiMessageCount = static_cast<size_t>(UiMessage::CustomProtocol);
static_assert(kCommonUiMessageCount == 47);

// What lParam points to.
enum class PayloadForm {
  None,       // 0
  ReplyText,  // a std::string with the answer's tagged-element text
  Flag,       // one byte: 1 success, 0 otherwise
  Record,     // a record the sender built (RegisterReply, LoginReply, a list)
};

struct UiMessageInfo {
  const char* name;  // the registered name
  bool sid;          // wParam points to a 32-bit SID (0 when a message of this kind has none)
  PayloadForm payload;
};

const UiMessageInfo& GetUiMessageInfo(UiMessage message);

class UiMessageTable {
 public:
  // Registers every name.
  UiMessageTable();

  platform::UINT operator[](UiMessage message) const { return ids_[static_cast<size_t>(message)]; }
  // The message a number stands for; none for a number that is not one of the program's names.
  std::optional<UiMessage> Find(platform::UINT id) const;

 private:
  std::array<platform::UINT, kUiMessageCount> ids_{};
};
