#pragma once
// Refreshes data files and installs new versions (filled in with the updater).

class Updater final {
 public:
  Updater() = default;
  Updater(const Updater&) = delete;
  Updater& operator=(const Updater&) = delete;

  // Starts the updater thread.
  void Start();
  // Ends the updater thread.
  void Stop();
  // A newer version was found whose notice has not reached a user interface.
  bool NewVersionUnannounced() const;
};
