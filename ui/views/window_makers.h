#pragma once
// What the application's owner hands the main window to build and open the windows of the files
// and people parts: one maker per pane kind (the left pane's pages, the pages of the right
// pane's tab strip, the download pane), the opener of their dialogs, the administrators'
// console and the opener of the people part's windows (chats, find users). The owner of the program's windows
// (ui/app/program_windows.h) fills them, each page and dialog from the part that makes it; the views know only these
// interfaces, never the files or people parts.

class PeopleOpener;
class ContentCheckConsole;
class DownloadPaneMaker;
class FilePages;
class LeftPageFactory;
class PageDialogs;

struct WindowMakers {
  LeftPageFactory& leftPages;
  FilePages& filePages;
  DownloadPaneMaker& downloadPane;
  PageDialogs& pageDialogs;
  ContentCheckConsole& console;
  PeopleOpener& people;
};
