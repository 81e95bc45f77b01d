#pragma once
// A library that the desktop program loads from its install folder by file name. Its exports are
// looked up by name at every call, so a library that lacks one still serves the others.

#include <string>

#include "ui/link/message_box_sink.h"

// The libraries' file names in the install folder.
inline constexpr char kBridgeLibraryFile[] = "VornUI2VornSvr.so";
inline constexpr char kSearchLibraryFile[] = "search.so";
inline constexpr char kKavelLibraryFile[] = "Kavel.so";
inline constexpr char kBrocastLibraryFile[] = "VornBrocast.so";
inline constexpr char kIpvaneLibraryFile[] = "Ipvane.so";

// The contact address that the boxes about a missing library name.
inline constexpr char kContactAddress[] = "support@vorn.test";

class LibraryModule {
 public:
  LibraryModule() = default;
  ~LibraryModule() { Free(); }
  LibraryModule(const LibraryModule&) = delete;
  LibraryModule& operator=(const LibraryModule&) = delete;

  // Loads folder + fileName (GBK texts); true at once when already loaded.
  bool Load(const std::string& folder, const std::string& fileName);
  // Load, and when it fails the box with caption and text.
  bool LoadOrTell(const std::string& folder, const std::string& fileName, MessageBoxSink& boxes,
                  const std::string& caption, const std::string& text);
  // Takes a hold of its own on the library another module has loaded (the same file, loaded once
  // in the process): a worker that may outlive the program's module keeps the library in memory
  // while it calls it. False when the other module holds nothing.
  bool LoadAgain(const LibraryModule& other);
  void Free();
  bool IsLoaded() const { return handle_ != nullptr; }

  // The export of that name, typed as Function (declared with decltype of the export); null
  // when the library is not loaded or lacks it.
  template <class Function>
  Function* Find(const char* name) const {
    return reinterpret_cast<Function*>(FindSymbol(name));
  }

 private:
  void* FindSymbol(const char* name) const;

  void* handle_ = nullptr;
  std::string path_;  // the file loaded, as the system names it
};

// The text of the boxes about a missing library: the line, a blank, a line feed, a tab and the
// contact address.
std::string MissingLibraryText(const std::string& line);
