#pragma once
// The shared-folder manager (filled in with the transfer engine).

#include <string>

class ShareManager {
 public:
  ShareManager() = default;
  virtual ~ShareManager() = default;
  ShareManager(const ShareManager&) = delete;
  ShareManager& operator=(const ShareManager&) = delete;

  // Replaces the instance in the class slot with a new one (null when memory ran out).
  static void CreateInstance();
  static ShareManager* GetInstance();

  // Registers the shares under the share root and starts the directory upload.
  void Start(const std::string& shareRoot);
};

// The instance every part of the service uses; set by start-up.
extern ShareManager* g_shareManager;
