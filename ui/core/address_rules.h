#pragma once
// What the right pane does with an address the user typed or a link handed over, and with a
// keyword searched from another pane: the peer's folder of a number or a "vorn://" link, an FTP
// folder handed to the desktop's opener, the download dialog for an FTP or HTTP file, a web
// page, or a refusal with the message box's caption and text.

#include <string>

#include "ui/core/sensitive_words.h"

// An FTP address: "ftp://" (in any case) at the very start, a host of letters, digits, "-", "_"
// and "." with an optional user part before "@" and an optional port up to 65535, and no
// control characters anywhere. Only such a text is opened as an FTP address.
bool IsFtpAddress(const std::string& text);

struct AddressAction {
  enum Kind {
    kRefuse,            // a message box: caption and text
    kShellOpen,         // an FTP folder for the desktop's opener
    kPeerFolder,        // a peer's folder page (address as the strip takes it: "12345/music" or "vorn://...")
    kWebPage,           // a web page
    kFtpDownload,       // the download dialog for address with fileName
    kHttpDownload,      // likewise over HTTP
    kPeerFileDownload,  // a peer's file: its link as address, downloaded as fileName
    kOpenAddress,       // go on as OpenAddress
  };
  Kind kind = kRefuse;
  std::string address;
  std::string fileName;
  std::string caption;  // GBK
  std::string text;     // GBK
};

// The navigation rule for typed and linked addresses (GBK).
AddressAction DecideOpenAddress(const std::string& address);
// The address row's go command: the download dialog for FTP and HTTP file addresses, a download
// of a peer's file link (IsPeerFileLink), the desktop's opener for an FTP folder, a box for an
// empty address, else kOpenAddress.
AddressAction DecideGoToAddress(const std::string& address);

struct KeywordCheck {
  bool search = false;  // false: refused with the box below
  std::string caption;  // GBK
  std::string text;     // GBK
};
// A keyword searched from another pane: refused when it holds a sensitive word, or when it is
// shorter than two bytes (one double-byte character is two).
KeywordCheck CheckSearchKeyword(const SensitiveWordList& words, const std::string& keyword);
