#pragma once
// What the add-share and change-share dialogs accept. A folder passes when it exists as a folder
// or when its parent folder exists, so that one new folder makes it (created here); an existing
// file, a relative path and a text with markup ("<", ">": "config.xml" stores texts unescaped)
// are refused. A very broad folder (the file system's root, the user's home folder or a folder
// above it) passes only once the user confirmed it. The add dialog's share name is trimmed of
// blanks and must not be empty or hold markup.

#include <string>

enum class ShareAcceptOutcome { kAccept, kRefuse, kAskBroad };

struct ShareAccept {
  ShareAcceptOutcome outcome = ShareAcceptOutcome::kRefuse;
  std::string caption;  // of the box to show (GBK)
  std::string message;  // the refusal or the question
  std::string name;     // the trimmed share name (add dialog)
};

// Whether the folder is the file system's root, homeDir or a folder that holds homeDir (all
// compared with links resolved). False for a folder that does not exist.
bool IsBroadFolder(const std::string& folder, const std::string& homeDir);

// The add dialog's OK. broadConfirmed: the user already said yes to a broad folder.
ShareAccept CheckAddShare(const std::string& folder, const std::string& nameText, const std::string& homeDir,
                          bool broadConfirmed);
// The change dialog's OK.
ShareAccept CheckChangeShare(const std::string& folder, const std::string& homeDir, bool broadConfirmed);
