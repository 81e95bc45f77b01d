#pragma once
// Refreshes data files and installs new versions (filled in with the updater).

class Updater {
 public:
  Updater() = default;
  virtual ~Updater() = default;
  Updater(const Updater&) = delete;
  Updater& operator=(const Updater&) = delete;

  // Starts the updater thread.
  void Start();
};

// The instance every part of the service uses; set by start-up.
extern Updater* g_updater;
