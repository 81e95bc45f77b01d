#pragma once
// The checks of the make-seed dialog: a seed needs at least four mirrors and a description of at
// least 40 bytes of GBK text (20 Chinese characters); the mirrors are checked first.

#include <cstddef>
#include <string>

enum class SeedCheck { kTooFewMirrors, kTooShort, kOk };

inline constexpr size_t kSeedMinMirrors = 4;
inline constexpr size_t kSeedMinDescriptionBytes = 40;

SeedCheck CheckSeed(size_t mirrors, const std::string& description);
// The box of a refused seed: caption "提示" and its text (GBK).
std::string SeedCheckText(SeedCheck check);
// What the user is told once the request was handed to the bridge (sent), or could not be.
std::string SeedSentText(bool sent);
