#pragma once
// The download list's models as the program wires them, without a display: the task table and the
// folder downloads over the program's bridge binding, which loads the fake bridge library. The
// main frame's own handlers receive what the fake bridge delivers (download states, task ends,
// folder listings by their SID) and hand it on as the frame does, so a test drives the whole road
// from the bridge to the table's cells. The bridge records every call the table makes; a step of
// the harness's clock stands for the time that passes (Pass also runs the table's restart tick).

#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "tests/support/shared_library.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/message_boxes.h"
#include "tests/ui/recorded_frame_windows.h"
#include "ui/files/core/directory_downloads.h"
#include "ui/files/core/download_task_table.h"
#include "ui/core/file_helpers.h"
#include "ui/skin/core/message_handler_table.h"
#include "ui/files/bridge_download_service.h"
#include "ui/files/listing_receivers.h"
#include "tests/ui/fake_account_calls.h"
#include "ui/link/answer_registry.h"
#include "ui/link/account_message_handlers.h"
#include "ui/link/frame_message_routes.h"
#include "ui/link/server_broadcast_handler.h"
#include "ui/link/service_state_handlers.h"

namespace filestest {

inline const std::string kBridgeFolder = VORN_FAKE_BRIDGE_DIR "/complete";

inline std::string E(const std::string& tag, const std::string& value) {
  return "<" + tag + ">" + value + "</" + tag + ">\n";
}

// Answers the mirror question as scripted and counts the questions.
class ScriptedMirrors : public MirrorChooser {
 public:
  std::optional<int32_t> answer = 100;
  std::vector<size_t> asked;
  std::optional<int32_t> ChooseMirrorCount(size_t count) override {
    asked.push_back(count);
    return answer;
  }
};

// The frame's windows: the download view's part goes to the harness's table.
class ForwardingWindows : public testsupport::RecordedWindows {
 public:
  DownloadTaskTable* table = nullptr;
  void ShowDownloadStates(const std::vector<DownloadStateItem>& states) override { table->UpdateStates(states); }
  void ShowTaskOver(const TaskOverInfo& info) override { table->OnTaskOver(info); }
};

class DownloadHarness : public ::testing::Test {
 protected:
  static constexpr UserId kOwnUid{10001};

  // A fresh task table in place of the one there: fileExists answers whether a file is there,
  // continueStates (when set) is asked for each later slice of a state update.
  void NewTable(std::function<bool(const std::string&)> fileExists, std::function<void()> continueStates = {}) {
    restartTold_.clear();
    table_ = std::make_unique<DownloadTaskTable>(DownloadTableLinks{
        service_, mirrors_, sound_, app_.settings.options, app_.programDir, std::move(fileExists),
        std::move(continueStates), &clock_, [this](bool needed) { restartTold_.push_back(needed); }});
    windows_.table = table_.get();
  }

  void SetUp() override {
    ASSERT_TRUE(bridge_.LoadBridgeLibrary());
    clock_.SetScale(0);
    app_.programDir = home_.path() + "/";
    app_.userId = kOwnUid;
    downloads_ = home_ / "downloads";
    std::filesystem::create_directories(downloads_);
    NewTable([](const std::string& path) { return FileExists(path); });
    directories_ = std::make_unique<DirectoryDownloads>(DirectoryDownloadLinks{
        *table_,
        listings_,
        clock_,
        [] { return kOwnUid; },
        [](const std::string& folder) { return platform::MakeDirs(folder); },
        [this](const std::string& source, const std::string& why) { failed_.push_back(source + " " + why); },
        [this](bool needed) { expiryTold_.push_back(needed); },
        {}});
    listings_.SetAnswer([this](uint32_t id, const std::string& reply) { directories_->OnListing(id, reply); });
    listings_.SetBusy([this](uint32_t id) { directories_->OnBusy(id); });

    state_ = std::make_unique<ServiceStateHandlers>(app_, frame_, windows_, bridge_, messages_, "OrvikVorn 2009.3.26");
    account_ = std::make_unique<AccountMessageHandlers>(app_, frame_, windows_, bridge_, sound_, messages_, keeper_,
                                                        [] { return time_t{1238000000}; });
    broadcast_ = std::make_unique<ServerBroadcastHandler>(app_, windows_, remote_, "OrvikVorn 2009.3.26",
                                                          [] { return time_t{1238000000}; });
    RegisterFrameMessageRoutes(messages_, *state_, *account_, *broadcast_, answers_,
                               [this](platform::UINT m, FrameHandler h) { handlers_.Set(m, std::move(h)); });
    frameWindow_ = platform::CreateMessageReceiver(
        [this](platform::UINT m, platform::WPARAM w, platform::LPARAM l) { return handlers_.Dispatch(m, w, l); });
    ASSERT_TRUE(bridge_.BridgeSetMainFrm(frameWindow_));
    Calls().clear();
  }
  void TearDown() override { platform::DestroyMessageReceiver(frameWindow_); }

  // What the fake bridge was asked to do since the last look; emptied.
  std::vector<std::string> TakeCalls() {
    std::vector<std::string> calls = Calls();
    Calls().clear();
    return calls;
  }
  std::vector<std::string>& Calls() { return *fake_.Get<std::vector<std::string>*()>("FakeBridgeCalls")(); }

  // The service's answers as the bridge delivers them to the main frame.
  void Send(const char* name, const std::string& text) {
    fake_.Get<platform::LRESULT(const char*, bool, uint32_t, const std::string&)>("FakeBridgeSendText")(name, false, 0,
                                                                                                        text);
  }
  void SendWithSid(const char* name, uint32_t sid, const std::string& text) {
    fake_.Get<platform::LRESULT(const char*, bool, uint32_t, const std::string&)>("FakeBridgeSendText")(name, true, sid,
                                                                                                        text);
  }

  // Steps the clock by ms and runs the table's restart tick, as the list's timer does.
  void Pass(int64_t ms) {
    clock_.Step(ms);
    table_->RestartDue();
  }

  // A task of one source, as a page hands it over.
  static DownloadListTask Task(const std::string& path, std::list<std::string> sources = {"vorn://10002/a.bin"},
                               uint32_t size = 3 * 1024 * 1024) {
    DownloadListTask task;
    task.localPath = path;
    task.sources = std::move(sources);
    task.size = size;
    task.md5 = "0123456789abcdef0123456789abcdef";
    task.seedName = "seed";
    return task;
  }

  // The cells of a row from column `from` to `to` as the list's model holds them (what the list
  // draws), joined with " | ".
  std::string Cells(int row, int from = 0, int to = kDlColumnCount - 1) const {
    std::string text;
    for (int column = from; column <= to; ++column)
      text += (column > from ? " | " : "") + std::string(table_->Model().Text(row, column));
    return text;
  }

  std::string Path(const std::string& name) const { return (downloads_ / name).string(); }

  testsupport::TempDir home_;
  std::filesystem::path downloads_;
  testsupport::MessageBoxes boxes_;
  BridgeBinding bridge_{kBridgeFolder, boxes_};
  testsupport::SharedLibrary fake_{kBridgeFolder + "/VornUI2VornSvr.so"};
  UiMessageTable messages_;
  VornAppState app_;
  FrameLinkState frame_;
  ForwardingWindows windows_;
  testsupport::RecordedSound sound_;
  RemoteUISettings remote_;
  MessageHandlerTable handlers_{app_.closing};
  uitest::MemoryKeeper keeper_;
  platform::Clock clock_;
  BridgeDownloadService service_{bridge_};
  ScriptedMirrors mirrors_;
  AnswerRegistry answers_{messages_, [](platform::MessageHandler h) { return platform::CreateMessageReceiver(h); }};
  ListingReceivers listings_{bridge_, answers_};
  std::unique_ptr<DownloadTaskTable> table_;
  std::unique_ptr<DirectoryDownloads> directories_;
  std::vector<std::string> failed_;
  std::vector<bool> expiryTold_;   // what the folder downloads told of their expiry tick, in order
  std::vector<bool> restartTold_;  // what the task table told of its restart tick, in order
  std::unique_ptr<ServiceStateHandlers> state_;
  std::unique_ptr<AccountMessageHandlers> account_;
  std::unique_ptr<ServerBroadcastHandler> broadcast_;
  platform::HWND frameWindow_ = 0;
};

// One entry of a listing.
inline std::string Entry(const std::string& name, int type, uint32_t size, const std::string& path = "/music") {
  return "<RI>" + E("RU", "10002") + E("RN", name) + E("RE", "") + E("RT", std::to_string(type)) +
         E("SL", std::to_string(size)) + E("M", "00112233445566778899aabbccddeeff") + E("T", "2009.3.26") +
         E("RP", path) + "</RI>";
}

// A listing answer as the bridge hands it to the main frame ("ListDir").
inline std::string Listing(const std::string& path, const std::string& entries, uint32_t uid = 10002, int total = 1,
                           bool last = true) {
  const std::string inner = E("SID", "1") + E("Recursive", "0") + E("LocalPath", "") + E("Path", path) +
                            E("Total", std::to_string(total)) + "<DirList>" + entries +
                            (last ? E("BadFileNum", "0") : "") + "</DirList>";
  return "<Cmd>MSG</Cmd>\n" + E("UID", std::to_string(uid)) + E("MSG", inner);
}

// A download state of the service.
struct State {
  std::string path;
  int state = 1;
  uint32_t downloaded = 0;
  uint32_t total = 100;
  uint32_t speed = 0;
  uint32_t elapsed = 0;
  uint32_t left = 0;
  int queueNum = 255;
  int queueLen = 0;
  uint32_t downloading = 0;
  uint32_t queueing = 0;
  uint32_t inError = 0;
  int notVorn = 0;
  std::vector<uint32_t> hosts{};
};

inline std::string OneState(const State& s) {
  std::string hosts;
  for (uint32_t uid : s.hosts) hosts += E("HOSTUID", std::to_string(uid));
  return "<ONESTATE>" + E("STATE", std::to_string(s.state)) + E("QUEUENUM", std::to_string(s.queueNum)) +
         E("QUEUELEN", std::to_string(s.queueLen)) + E("QUEUEREMAINTIME", "0") +
         E("DOWNLOADLEFTTIME", std::to_string(s.left)) + E("DOWNLOADELAPSEDTIME", std::to_string(s.elapsed)) +
         E("DOWNLOADEDSIZE", std::to_string(s.downloaded)) + E("TOTALSIZE", std::to_string(s.total)) +
         E("DOWNLOADSPEED", std::to_string(s.speed)) + E("LOCALPATH", s.path) + E("MD5", "m") + E("SEEDNAME", "s") +
         E("HOSTUIDLIST", hosts) + E("NUMOFHOSTDOWNLOADING", std::to_string(s.downloading)) +
         E("NUMOFHOSTQUEUEING", std::to_string(s.queueing)) + E("NUMOFHOSTERROR", std::to_string(s.inError)) +
         E("NUMOFNOTVORNSITE", std::to_string(s.notVorn)) + "</ONESTATE>";
}

inline std::string States(const std::vector<State>& states) {
  std::string all;
  for (const State& s : states) all += OneState(s);
  return "<Cmd>DOWNLOADSTATE</Cmd>\n" + E("DSTATES", all);
}

inline std::string TaskOver(const std::string& path, bool complete, const std::string& reason = "") {
  return "<Cmd>TASKOVER</Cmd>\n" + E("LOCALPATH", path) + E("STATE", complete ? "1" : "0") + E("REASON", reason);
}

}  // namespace filestest
