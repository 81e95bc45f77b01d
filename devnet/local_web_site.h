#pragma once
// The local network's web site, on the update web server: the pages the desktop program opens
// (the home page, the advertisement strips, the log-in notice, the greeting's page, the pages of
// the content and help menus, the registration page) and the web search with its results, each
// a small GBK page in the skins' colours that tells what this network is and who is on it; and
// the remote settings file "/file/ConfigInfo8.vrx" that points the program at them. The search
// results link every file with a "vorn://" link that the program takes (a download by MD5) and
// every sharer's folder with the peer's "vorn://" address. The program's online report is posted
// to "setCookie.html", which answers with a page telling what it took.

#include <string>
#include <vector>

#include "devnet/account_book.h"
#include "devnet/directory_server.h"
#include "devnet/heartbeat_server.h"
#include "devnet/search_server.h"
#include "devnet/seed_server.h"
#include "devnet/update_web_server.h"

// The remote settings file's path on the web server.
extern const char kRemoteSettingsPath[];
// The page of the greeting and of the introduction line, below the web root.
extern const char kWelcomePage[];

class LocalWebSite {
 public:
  LocalWebSite(const AccountBook& accounts, HeartbeatServer& heartbeat, const DirectoryServer& directory,
               const SeedServer& seeds, SearchServer& search)
      : accounts_(accounts), heartbeat_(heartbeat), directory_(directory), seeds_(seeds), search_(search) {}

  // Puts the pages and the remote settings file on web, whose own address is root
  // ("http://127.0.0.1:30680/").
  void Publish(UpdateWebServer& web, const std::string& root);

  // The pages' paths ("/vorn.html", "/search", ...).
  static const std::vector<std::string>& Paths();
  // The page at path for the fields after "?" or of a posted form (GBK HTML); a 404 answer for a
  // path not in Paths.
  UpdateWebServer::RouteAnswer Page(const std::string& path, const std::string& fields);

  // The remote settings file naming the pages below root: the three web roots, the web search,
  // the advertisement strips (the top pane's, and the download dialog's page that the program
  // fetches into its folder), the new version's page and the introduction line.
  static std::string RemoteSettingsText(const std::string& root);
  // The introduction line "$title$#address#" that greets a user: the welcome page below root.
  static std::string Introduction(const std::string& root);

 private:
  struct Member;
  std::vector<Member> Members();

  std::string HomePage();
  std::string AdvertStrip();
  // The big advertisement description (LOCALADBIG) below root and the page it names.
  static std::string DownloadStripDescription(const std::string& root);
  static std::string DownloadStrip();
  std::string LoginNotice();
  std::string WelcomePage();
  std::string SearchPage(const std::string& fields);
  std::string SeedPage();
  std::string FaqPage();
  std::string ContactPage(const std::string& fields);
  std::string ForumPage();
  std::string OnlineReportPage(const std::string& fields);

  const AccountBook& accounts_;
  HeartbeatServer& heartbeat_;
  const DirectoryServer& directory_;
  const SeedServer& seeds_;
  SearchServer& search_;
};
