#pragma once
// A library that the desktop program loads from its program folder by file name. Its exports are
// looked up by name at every call, so a library that lacks one still serves the others.

#include <functional>
#include <string>

// The libraries' file names in the program folder.
inline constexpr char kKavelLibraryFile[] = "Kavel.so";
inline constexpr char kBrocastLibraryFile[] = "VornBrocast.so";
inline constexpr char kIpvaneLibraryFile[] = "Ipvane.so";

// A plain message box (caption, text; GBK) for the few failures the bindings report.
using PlainMessageBox = std::function<void(const std::string& caption, const std::string& text)>;

class LibraryModule {
 public:
  LibraryModule() = default;
  ~LibraryModule() { Free(); }
  LibraryModule(const LibraryModule&) = delete;
  LibraryModule& operator=(const LibraryModule&) = delete;

  // Loads folder + fileName (GBK texts); true at once when already loaded.
  bool Load(const std::string& folder, const std::string& fileName);
  // Load, and when it fails the box with caption and text.
  bool LoadOrTell(const std::string& folder, const std::string& fileName, const PlainMessageBox& box,
                  const std::string& caption, const std::string& text);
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
};
