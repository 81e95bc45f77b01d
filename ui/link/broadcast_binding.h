#pragma once
// The desktop program's binding of the broadcast library (VornBrocast): loaded on first use and
// kept until the process ends; each export looked up by name at every call. Also the reader of
// a peer's version answer.

#include <cstdint>
#include <string>

#include "common/user_id.h"
#include "platform/window_messages.h"
#include "ui/link/library_module.h"

// The program's version text, as the library announces it.
inline constexpr char kProgramVersionText[] = "OrvikVorn 2009.3.26";

// A user as the library announces it (the user's own identity), or as a peer's version answer
// describes the peer.
struct BrocastPeerInfo {
  UserId uid;
  std::string nickname;
  std::string ip = "0.0.0.0";  // dotted IPv4 address
  int32_t level = 0;
  std::string version;
};

// The user as the library announces it after the first log-in.
struct BrocastUser {
  platform::HWND mainWindow = 0;  // receives "OnServerBrocastMsg"
  UserId uid;
  std::string nickname;
  std::string localIp;  // "" when not known: announced as "0.0.0.0"
  int32_t level = 0;
};

// Loads "VornBrocast.so" when it is not loaded; when it cannot, the box "找不到广播动态库，请与作者联系:"
// with the contact address (caption "警告") and false.
bool LoadBrocastLibrary(LibraryModule& brocast, const std::string& libraryFolder, MessageBoxSink& boxes);

// Loads the library, then Init with the main window and the user's BrocastPeerInfo (the version
// text of the program), then StartVornBrocastThread. A missing export is passed over; the
// receive thread's handle, or 0.
uintptr_t StartVornBrocast(LibraryModule& brocast, const std::string& libraryFolder, const BrocastUser& user,
                           MessageBoxSink& boxes);
// Loads the library when needed, then EndVornBrocastThread when it is there.
void EndVornBrocast(LibraryModule& brocast, const std::string& libraryFolder, MessageBoxSink& boxes);
// Asks the peer at peerIp for its program version on behalf of the window sid, whose answer comes
// as "OnOtherUserMsg". A library without the export gets the box about an outdated library.
void BrocastGetHisVersion(LibraryModule& brocast, const std::string& libraryFolder, uint32_t sid,
                          const std::string& peerIp, MessageBoxSink& boxes);

// The peer of an "OnOtherUserMsg" text: its UID, VERSION, IP, LEVEL and NICKNAME when
// "PEERMSGTYPE" is "MYVERSION" (a missing element gives an empty text or 0), else the defaults
// (uid 0, IP "0.0.0.0").
BrocastPeerInfo ParsePeerVersion(const std::string& text);
