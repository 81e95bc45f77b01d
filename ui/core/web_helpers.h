#pragma once
// Small functions between the desktop program and the web: the text advertisements and blocked
// hosts of the remote settings, whether a name is a downloadable file, URL encoding of search
// words, and opening a web address in the user's browser.

#include <list>
#include <string>

#include "platform/program_launcher.h"

class RemoteUISettings;

// Appends the decoded text advertisements of "LOCALTEXTAD" ("total" below 10, then "textad0",
// "textad1" ...; missing or empty entries are passed over). A count of 10 or more adds none.
void ParseTextAds(const RemoteUISettings& settings, std::list<std::string>& list);
// Splits one advertisement "$title$#address#": the title is the text between the first and the
// last "$", the address between the first and the last "#" (empty when a sign stands once).
// False, with both outputs untouched, when the text has no "$" or no "#".
bool ParseTextAd(const std::string& ad, std::string& title, std::string& address);

// False without "." or with an extension of 7 or more characters or one of "html", "htm", "xml",
// "txt", "asp", "php", "com", "shtml", "cgi", "jsp" (case counts); otherwise true for the file
// categories 1 to 7.
bool IsDownloadableFileName(const std::string& name);

// True when the address contains one of the hosts "url0", "url1" ... of "BlockHost" (each
// decoded; the list ends at the first missing or empty one).
bool IsBlockedUrl(const RemoteUISettings& settings, const std::string& address);
// The download windows' name for IsBlockedUrl.
inline bool ReadUrlList(const RemoteUISettings& settings, const std::string& address) {
  return IsBlockedUrl(settings, address);
}

// ASCII letters and digits stay, white space becomes "+", every other byte "%" and two upper-case
// hexadecimal digits.
std::string UrlEncode(const std::string& text);

// The program that opens web pages: the desktop's opener "xdg-open" with its full path; "" when
// it is not installed. Never a partial or unchecked text.
std::string GetDefaultBrowser();
// Opens a web address: the browser program of GetDefaultBrowser, or "xdg-open" when that is
// empty, is started with the address as its one argument, never through a shell.
bool OpenWebAddress(const std::string& address, const platform::ProgramLauncher& launch = platform::SpawnDetached);

// A well-formed web address: "http://" or "https://", a host name or dotted address with an
// optional port, then nothing or a path, query or fragment of the characters a URI may hold (no
// blanks, quotes, backslashes, control or non-ASCII bytes).
bool IsWebAddress(const std::string& address);
// "mailto:" and a valid e-mail address (IsValidEmail).
bool IsContactAddress(const std::string& address);

enum class LinkTarget { Web, WebOrContact };
// What links, link buttons and pop-ups open: a web address (or, for WebOrContact, a contact
// address) through OpenWebAddress. Any other text is refused (false) and nothing is started.
bool OpenLinkAddress(const std::string& address, LinkTarget target = LinkTarget::Web,
                     const platform::ProgramLauncher& launch = platform::SpawnDetached);
