#pragma once
// The "vorn://" links that web pages and other programs start the program with, and what each
// asks for: a peer's page, a file by its MD5 (downloaded, or saved where the user picks when the
// link names no file), or a download from an FTP or HTTP address carried inside the link.
//
//   vorn://md5_<MD5>_<name>[/] and vorn://rankmd5_<MD5>_<name>[/]   a file by its MD5
//   vorn://ftp_<host and path with "_ovcode" and 4 more characters>  an FTP address
//   vorn://http_<the same>                                          an HTTP address
//   vorn://<peer id>/<path>/<name with an extension>                a peer's file
//   any other text holding "vorn://"                                a peer id, maybe with a path
//
// The prefixes are recognised whatever their case.

#include <string>

enum class CustomUrlKind {
  None,              // nothing to do
  PeerAddress,       // the right view opens `address` (the whole link)
  Md5Download,       // download `md5` as `fileName`
  Md5SaveDialog,     // ask where to save the file of `md5`, then download it there
  FtpDownload,       // download `address` (an "ftp://" address) as `fileName`
  HttpDownload,      // download `address` (an "http://" address) as `fileName`
  PeerFileDownload,  // download the peer's file `address` (the link) as `fileName`
};

struct CustomUrlAction {
  CustomUrlKind kind = CustomUrlKind::None;
  std::string address;
  std::string md5;
  std::string fileName;  // GBK
  bool operator==(const CustomUrlAction&) const = default;
};

// What the link asks for. A file name is read with every "%20" as a blank; a name still holding
// "%" is percent-decoded and read as UTF-8. A name that does not convert, or that is not a plain
// file name (IsPlainFileName), asks for nothing; so does an FTP or HTTP link whose name is not
// one, as written or percent-decoded.
CustomUrlAction ParseCustomUrl(const std::string& link);

// A link "vorn://<user id>/<path>" (the scheme in any case, the id all digits) whose last part
// names a file: a plain file name with an extension ("vorn://010002/sample-10MB.bin"). A link that
// ends in "/", or whose last part has no extension, names a folder. name: that last part.
bool IsPeerFileLink(const std::string& link, std::string& name);

// A GBK name that stays in the folder it is saved to: not empty, "." or "..", and without "/",
// "\" (a trail byte 0x5C of a double-byte character is no "\") or control bytes (the zero byte
// would cut the name short at the file system).
bool IsPlainFileName(const std::string& name);

// Every "%" with two characters after it becomes one byte: 16 x the value of the first plus the
// value of the second (HexDigitValue), modulo 256; everything else is copied.
std::string UrlDecode(const std::string& text);
// 0-9 for "0"-"9", 10-15 for "a"-"f" and "A"-"F", -1 for anything else.
int HexDigitValue(char c);
