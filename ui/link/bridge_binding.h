#pragma once
// The desktop program's binding of the bridge library (VornUI2VornSvr): loaded once at start-up,
// one wrapper per export (declared from the table in bridge_wrapper_table.h), each looking its
// export up by name at every call. A wrapper only hands the request to the bridge; the answer
// comes later as a registered window message.
//
// While the library is not loaded every wrapper returns its not-loaded result without a box. A
// missing export shows the box (caption "warning") at every call of its wrapper. The two
// wrappers that ask about other users answer false at once while the user is not logged in.
// The wrappers run on the UI thread, BridgeNeighbor also on the neighbour-sites thread; the
// library is loaded before the first wrapper runs and freed after the last.

#include <atomic>
#include <cstdint>
#include <list>
#include <string>

#include "ui/link/bridge_wrapper_table.h"
#include "ui/link/library_module.h"

class BridgeBinding {
 public:
  // libraryFolder: where the library lies; boxes: where the boxes go (any thread).
  BridgeBinding(std::string libraryFolder, MessageBoxSink& boxes);
  ~BridgeBinding();
  BridgeBinding(const BridgeBinding&) = delete;
  BridgeBinding& operator=(const BridgeBinding&) = delete;

  // Loads "VornUI2VornSvr.so" from the library folder; when it cannot, the box "找不到后台连接的
  // 动态库，请与作者联系:" with the contact address (caption "警告") and false.
  bool LoadBridgeLibrary();
  // When loaded: BridgeSetExit (the bridge ends its link and threads), then unloads. Always true.
  bool FreeBridgeLibrary();
  bool IsLoaded() const { return module_.IsLoaded(); }

  // The logged-in flag that gates BridgeRequestUserInfo and BridgeReqFriend: set while the
  // service reports the user logged in, cleared otherwise and when a new log-in starts.
  void SetLoggedIn(bool loggedIn) { loggedIn_.store(loggedIn); }
  bool LoggedIn() const { return loggedIn_.load(); }

#define VORN_BRIDGE_DECLARE(name, Result, notLoaded, missing, gate, parameters, arguments) \
  Result Bridge##name parameters;
  VORN_BRIDGE_WRAPPERS(VORN_BRIDGE_DECLARE)
#undef VORN_BRIDGE_DECLARE

 private:
  enum Gate { kAnyTime, kLoggedIn };
  static constexpr const char* kNamedText = nullptr;

  // One row of the table, as a wrapper needs it at its call.
  struct Row {
    const char* name;
    const char* missingText;  // kNamedText: name + " Function can not be found in dll"
    Gate gate;
  };
  // The not-loaded result of a row (none for the wrappers without a result).
  template <class Result>
  struct NotLoaded {
    Result value;
  };

  template <class Result, class Function, class Call>
  Result Forward(const Row& row, NotLoaded<Result> notLoaded, Call&& call);
  // The export of the row when the gate is open, the library loaded and the export there; the
  // box is shown when only the export is missing (missing then set).
  void* Reach(const Row& row, bool& missing);

  const std::string libraryFolder_;
  MessageBoxSink& boxes_;
  LibraryModule module_;
  std::atomic<bool> loggedIn_{false};
};

template <>
struct BridgeBinding::NotLoaded<void> {};
