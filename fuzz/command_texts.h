#pragma once
// The command texts of the command link and their handlers: one command dispatched through a
// table that holds every group of commands, over a configuration, shares and friend files in a
// program folder of this process (made afresh for every input), and stand-ins that answer for
// the rest of the service. The first byte of a command picks a command word (1 the first), put in
// front of the rest as its "Cmd" element (a value past the words sends the rest as it is). For the fuzz target
// and the test that replays its seeds.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/keys.h"
#include "common/tagged_text.h"
#include "common/text_codec.h"
#include "fuzz/fuzz_check.h"
#include "platform/clock.h"
#include "service/command/account_commands.h"
#include "service/command/command_links.h"
#include "service/command/command_table.h"
#include "service/command/download_commands.h"
#include "service/command/friend_commands.h"
#include "service/command/friend_list.h"
#include "service/command/friend_store.h"
#include "service/command/peer_commands.h"
#include "service/command/seed_commands.h"
#include "service/command/service_commands.h"
#include "service/command/setting_commands.h"
#include "service/command/share_commands.h"
#include "service/command/upload_commands.h"
#include "service/command/user_command_links.h"
#include "service/command/user_commands.h"
#include "service/foundation/config_store.h"
#include "service/foundation/file_name_classifier.h"
#include "service/foundation/word_filter.h"
#include "service/node/node_identity.h"
#include "service/transfer/share_manager.h"

// Everything else the handlers steer, answering with fixed values.
class CommandStandIns final : public ServiceControl,
                              public FileServerLimits,
                              public UploadSessionControl,
                              public UploadQueueControl,
                              public DownloadControl,
                              public PeerNetwork,
                              public BadFileCount,
                              public StoredAccount,
                              public AccountLogin,
                              public UserServerRequests,
                              public SeedRequests,
                              public FriendNode,
                              public FriendsLogQueue {
 public:
  // Nothing is stopped here, so the commands after a stop request in the same input are still
  // dispatched.
  void RequestStop() override {}
  void InstallUpdate() override {}
  void SetMaxConnection(uint32_t) override {}
  void SetDownloadMaxSize(uint32_t) override {}
  void SetFileLimit(uint32_t) override {}
  // One row here and two from ListEntries, so that lists of one and of several rows both get
  // written.
  std::vector<UploadStatusItem> ListSessions() override { return {Row()}; }
  std::vector<UploadStatusItem> ListEntries() override { return {Row(), Row()}; }
  void MoveToFront(uint32_t) override {}
  void MoveToBack(uint32_t) override {}
  void Kick(uint32_t) override {}
  // The input can reach both results through the user id: 8 is disconnected, 7 is not.
  bool DisconnectUser(uint32_t uid) override { return uid % 2 == 0; }
  void DenyUser(uint32_t, int32_t) override {}
  bool SetUserSpeedLimit(uint32_t, uint32_t bytesPerSecond) override {
    // The handler has to deal with a limit of 0 itself, before it calls this.
    FuzzCheck(bytesPerSecond != 0, "a speed limit is never 0");
    return true;
  }
  void AddTask(const PushedDownload&) override {}
  // Only an empty path counts as a task that could not be stopped.
  bool StopTask(const std::string& localPath, bool) override { return !localPath.empty(); }
  // The reader runs before this returns, on a temporary list that is gone afterwards, so it must
  // copy whatever it wants to keep. The one record is a download at half its size, 60000 of 120000
  // bytes, with its other fields left at their defaults.
  void ReadSnapshot(const std::function<void(const std::vector<DownloadStateRecord>&)>& read) override {
    DownloadStateRecord record;
    record.totalSize = 120000;
    record.downloadedSize = 60000;
    read({record});
  }
  void EnsurePeerInfo(uint32_t) override {}
  bool RequestUserInfo(const std::vector<uint32_t>& uids) override {
    // Only the upper bound is checked: a longer list of users must be split by the caller before
    // it gets here, while an empty list passes.
    FuzzCheck(uids.size() <= kUserInfoBatch, "one request names at most a batch of users");
    return true;
  }
  std::optional<KnownUser> FindKnownUser(uint32_t uid) override {
    // The remainder by 3 picks one of three cases, so an input can reach each by its user id: 9 is
    // unknown, 7 is known and outside a gateway, 8 is known and inside one.
    if (uid % 3 == 0) return std::nullopt;
    KnownUser user;
    // The first part of the address sits in the highest byte: C6, 33, 64 and 07 are 198, 51, 100
    // and 7.
    user.ip = 0xC6336407;  // 198.51.100.7
    user.port = 30600;
    user.inGateway = uid % 3 == 2;
    user.state = 0x40;
    user.name = "peer";
    return user;
  }
  void SendToUser(uint32_t, const std::string&, const std::string&) override {}
  bool SendPunish(const std::string&, int32_t, int32_t, const std::string&) override { return true; }
  std::string FindUsers(const std::string&) override { return "<OnlineNum>1</OnlineNum>\n<InfoList/>\n"; }
  std::string GetSelfInfo() override { return "<ONLINESTATE>1</ONLINESTATE>\n"; }
  std::string BadFileNumText() override { return ""; }
  void Reload() override {}
  bool SetString(const std::string&, const std::string&) override { return true; }
  bool LoginAll() override { return true; }
  void QueueFindUser(const std::string&, const std::string&, const std::string&, const std::string&) override {}
  void QueueGetQuestion(const std::string&, uint32_t) override {}
  void QueueGetPassword(const std::string&, uint32_t, const std::string&) override {}
  void QueueUpdateQA(const std::string&, const std::string&, const std::string&) override {}
  void QueueChangeMyPassword(const std::string&, const std::string&, const std::string&) override {}
  void QueueChangeMyName(const std::string&, const std::string&) override {}
  void QueueRegister(const std::string&) override {}
  void BookPointsBeforeSwitch() override {}
  bool NewSeed(const SeedRecord&) override { return true; }
  bool DelSeed(const std::string&) override { return true; }
  // Refuses where NewSeed and DelSeed accept, so a seed request that fails is covered too.
  bool MoveHot(const std::string&) override { return false; }
  bool GetURL(const std::string&, const std::string&, std::vector<std::string>& urls) override {
    // Replaces whatever the caller's list held, with one address of each of two schemes.
    urls = {"vorn://7/a.mp3", "http://198.51.100.1/a.mp3"};
    return true;
  }
  void ResendContactList() override {}
  void SendAddFriendNotice(uint32_t, const std::string&) override {}
  // The same number as the UID that Fresh writes to config.xml; change both together, or the node
  // and the configuration disagree on who the user is.
  uint32_t MyUid() override { return 1001; }
  void QueueFriendsLog(const std::string&) override {}

 private:
  // Sets three fields and leaves the others at the defaults of UploadStatusItem.
  static UploadStatusItem Row() {
    UploadStatusItem row;
    row.userId = 7;
    row.address = "198.51.100.7";
    row.fileName = "/share/a.mp3";
    return row;
  }
};

// The words the input's first byte picks from.
inline const std::vector<std::string>& CommandWords() {
  // The order is part of the input format: byte 1 picks "ADDFRIEND", 2 picks "ADDSHAREPATH" and 49
  // picks "UPDATEQA". A word put in the middle shifts the meaning of the bytes after it in stored
  // seeds, so a new word is best added at the end. One byte can pick 255 words at most.
  static const std::vector<std::string> words = {"ADDFRIEND",
                                                 "ADDSHAREPATH",
                                                 "CHANGEMYNAME",
                                                 "CHANGEMYPASSWORD",
                                                 "DELFRIEND",
                                                 "DELSEED",
                                                 "DOWNLOADFILE",
                                                 "FINDGOODSITE",
                                                 "FINDMANAGERSITE",
                                                 "FINDNEIGHBOR",
                                                 "FINDPUBLICIPUSER",
                                                 "FINDUSER",
                                                 "FINDUSERS",
                                                 "GETDOWNLOADSTATE",
                                                 "GETFRIENDDESC",
                                                 "GETFRIENDFRIENDS",
                                                 "GETFRIENDNAME",
                                                 "GETFTPSTATUS",
                                                 "GETINT",
                                                 "GETPASSWORD",
                                                 "GETQUESTION",
                                                 "GETQUEUESTATUS",
                                                 "GETSEEDINFO",
                                                 "GETSELFSTATUS",
                                                 "GETSTRING",
                                                 "GQUEUEDOWN",
                                                 "GQUEUEKICK",
                                                 "GQUEUEUP",
                                                 "HOTSEED",
                                                 "KILLUSER",
                                                 "LIMITSPEED",
                                                 "LOGIN",
                                                 "MSG",
                                                 "NEWSEED",
                                                 "NewVersion",
                                                 "REGISTER",
                                                 "REMOVESHAREPATH",
                                                 "REQUSERINFO",
                                                 "SETADMINPORT",
                                                 "SETDOWNLOADMAXSIZE",
                                                 "SETFILELIMIT",
                                                 "SETLIMITBPS",
                                                 "SETMAXCONNECTION",
                                                 "SETROOT",
                                                 "SETSTRING",
                                                 "SETVORNPORT",
                                                 "STOPDOWNLOAD",
                                                 "STOPSERVICE",
                                                 "UPDATEQA"};
  return words;
}

// The program folder of this process, removed at its end; a fresh one for every command.
class CommandTextsHome {
 public:
  CommandTextsHome() : folder_("vorn-command-fuzz"), path_(folder_.Path()) {}
  // Empties the folder and writes the account's settings and friend file.
  const std::string& Fresh() {
    // Errors of the two folder calls are dropped, so a failure shows up only in what the commands
    // then find.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    // The removal took the folder itself as well; creating "Doc" below it brings both back.
    std::filesystem::create_directories(path_ + "/Doc", ignored);
    // The share "music" maps to the "Doc" folder just made, so the configuration starts with a
    // share whose path exists. The stream is a temporary that closes at the end of this statement,
    // so the file is fully written before the path is returned.
    std::ofstream(path_ + "/config.xml", std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"GB2312\" ?><Configuration>\r\n<Version>806</Version>\r\n"
           "<UID>1001</UID>\r\n<Pwd>c2VjcmV0</Pwd>\r\n<NickName>alice</NickName>\r\n<AdminPort>30706</AdminPort>\r\n"
           "<MAP><VIRTUALPATH>music</VIRTUALPATH><PATH>" +
               path_ + "/Doc</PATH></MAP>\r\n</Configuration>\r\n";
    return path_;
  }

 private:
  // Must stay declared before path_, which is initialised from it.
  FuzzTempFolder folder_;
  const std::string path_;
};

// Sets an environment variable for its life and puts the old value back.
class CommandTextsEnv {
 public:
  // Keeps the pointer to the name and not a copy, so the name must outlive this object, as a
  // string literal does.
  CommandTextsEnv(const char* name, const std::string& value) : name_(name) {
    // The old value is copied before the variable is set, because setting it may invalidate the
    // pointer that getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~CommandTextsEnv() {
    // A variable that was not set before is removed again, which differs from leaving it set to an
    // empty text.
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// How many answers the commands got. The input holds up to eight commands, each ended by a zero
// byte as on the link; all of them go to the same table and program folder, one after the other.
inline size_t FeedCommandText(const uint8_t* data, size_t size) {
  const std::vector<std::string>& words = CommandWords();
  std::vector<std::string> commands;
  const std::string input(reinterpret_cast<const char*>(data), size);
  // Input after the eighth command is ignored. The bytes 1, 'x', 0, 0, 2 give two commands:
  // "ADDFRIEND" followed by "x", then, past the empty stretch between the zeros, "ADDSHAREPATH"
  // with nothing after it.
  for (size_t start = 0; start < input.size() && commands.size() < 8;) {
    size_t end = input.find('\0', start);
    // The last command may lack its ending zero.
    if (end == std::string::npos) end = input.size();
    // Two zeros in a row make no command and do not count towards the eight. The check also
    // guarantees that there is a first byte to read below.
    if (end > start) {
      // The first byte is never the zero that ends a command: 1 picks the first word.
      const size_t pick = static_cast<uint8_t>(input[start]) - 1u;
      // The picking byte is dropped in either case. Byte 200 gives pick 199, past the 49 words, so
      // the rest goes out unchanged and may bring a "Cmd" element of its own, or none.
      std::string command = input.substr(start + 1, end - start - 1);
      if (pick < words.size()) command = svcxml::XmlMakeElement("Cmd", words[pick]) + command;
      commands.push_back(std::move(command));
    }
    start = end + 1;
  }
  // Returns before the folder is touched, so inputs without a command cost no file work.
  if (commands.empty()) return 0;

  // Made once and kept until the process ends; it is the call to Fresh below that separates one
  // input from the next.
  static CommandTextsHome home;
  // Declared ahead of the objects below, so it is destroyed after them and the variable still
  // names this folder while they are built, used and torn down.
  CommandTextsEnv programFolder("VORN_HOME", home.Fresh());
  platform::Clock clock;
  clock.SetScale(0);
  // Comes before the objects and handlers that are given it, so it outlives them.
  CommandStandIns standIns;
  ConfigStore config;
  const TextCodec codec(DefaultKeys().codecKey);
  ForbiddenWordSet forbiddenWords;
  WordFilter filter(1, forbiddenWords, codec);
  FileNameClassifier classifier;
  NodeIdentity identity;
  ShareManager shares(config, filter, classifier, identity, clock);
  FriendStore friendStore(config, standIns, clock);
  FriendList friends(friendStore, standIns, config);
  // Declared after everything its handlers work on, so the table goes first when the function
  // ends.
  CommandTable table;
  RegisterServiceCommands(table, standIns);
  RegisterShareCommands(table, shares);
  RegisterSettingCommands(table, config, standIns);
  RegisterUploadCommands(table, standIns, standIns);
  RegisterDownloadCommands(table, standIns);
  RegisterPeerCommands(table, standIns, standIns);
  RegisterUserCommands(table, standIns, standIns);
  // The same object is passed several times because it implements each of the interfaces the
  // handlers ask for.
  RegisterAccountCommands(table, standIns, standIns, standIns, codec);
  RegisterSeedCommands(table, standIns);
  RegisterFriendCommands(table, friends);
  // Catches a word that was listed without a handler, or whose group is no longer registered. A
  // handler missing from the list is not noticed here.
  for (const std::string& word : words) FuzzCheck(table.Knows(word), "every listed word has a handler");

  // Collects the answers in the order sent, so that they can be counted after the dispatch.
  struct Answers final : CommandReply {
    void Send(const std::string& answer) override { texts.push_back(answer); }
    std::vector<std::string> texts;
  };
  size_t answered = 0;
  for (const std::string& command : commands) {
    // A new collector for each command, so the check below sees the answers of this command alone.
    Answers answers;
    const bool dispatched = table.Dispatch(command, answers);
    // A command that was dispatched may answer any number of times, or not at all; only one that
    // the table dropped must stay silent.
    FuzzCheck(dispatched || answers.texts.empty(), "a dropped command is not answered");
    answered += answers.texts.size();
  }
  return answered;
}
