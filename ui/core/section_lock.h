#pragma once
// The desktop program's section lock and the guard that holds one for a block.

#include "common/critical_section.h"

// A recursive lock that belongs to its owner alone: a copy (a lock put into a table, an owner
// copied) gets a fresh, free lock of its own, never a share of the original's hold.
class CSectionLock : public CriticalSection {
 public:
  CSectionLock() = default;
  CSectionLock(const CSectionLock&) : CriticalSection() {}
  CSectionLock& operator=(const CSectionLock&) { return *this; }
};

// Holds its owner's section lock from its making to the end of its block.
class CCritSecGuard : public CriticalSectionGuard {
 public:
  explicit CCritSecGuard(CSectionLock& section) : CriticalSectionGuard(section) {}
};
