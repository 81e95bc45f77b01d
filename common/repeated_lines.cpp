/*
 * Lets the first line of each shape through and counts the later ones until that shape's window
 * ends. Admit hashes a line with ShapeOf, looks it up in windows_ and answers whether to write it;
 * Sweep closes the windows that are over and appends their totals to counts. Both keep nextEndMs_
 * at the earliest end, so Admit sweeps only when something is due.
 */
#include "common/repeated_lines.h"

#include <algorithm>

#include "common/log_quote.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The line without its line end (LogPrintf's " \r\n" or LogLine's "\n").
std::string_view WithoutLineEnd(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  return line;
}

}  // namespace

uint64_t RepeatedLines::ShapeOf(std::string_view line) {
  uint64_t hash = 14695981039346656037ull;  // FNV-1a
  auto mix = [&hash](unsigned char byte) {
    hash ^= byte;
    hash *= 1099511628211ull;
  };
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (IsDigit(c)) {
      // A run of digits counts as a single 0, so "port 80" and "port 4433" share a shape.
      mix('0');
      while (i < line.size() && IsDigit(line[i])) ++i;
      continue;
    }
    if (c == '"') {
      // A quoted text, as QuoteForLog writes it: a backslash escapes the byte after it, and a
      // double-byte character (whose trail byte may be a backslash) is taken whole.
      mix('"');
      ++i;
      while (i < line.size() && line[i] != '"') i += line[i] == '\\' ? 2 : GbkCharBytes(line, i);
      ++i;
      mix('"');
      continue;
    }
    const size_t bytes = GbkCharBytes(line, i);
    for (size_t k = 0; k < bytes; ++k) mix(static_cast<unsigned char>(line[i + k]));
    i += bytes;
  }
  return hash;
}

bool RepeatedLines::Admit(std::string_view line, std::string& counts) {
  const int64_t now = clock_.NowMs();
  // Done before the lookup, so a line that comes after its window ended opens a new one and is
  // shown again.
  if (now >= nextEndMs_) Sweep(now, false, counts);
  const uint64_t shape = ShapeOf(line);
  const auto found = windows_.find(shape);
  if (found != windows_.end()) {
    ++found->second.more;
    return false;
  }
  if (windows_.size() >= kMaxShapes) {
    // With the table full, lines of new shapes share one count, whose window starts at the first
    // line held back.
    if (others_.more++ == 0) {
      others_.startMs = now;
      nextEndMs_ = std::min(nextEndMs_, now + kWindowMs);
    }
    return false;
  }
  const std::string_view shown = WithoutLineEnd(line);
  windows_.emplace(shape, Window{now, 0, std::string(shown.substr(0, GbkCutLength(shown, kShownBytes)))});
  nextEndMs_ = std::min(nextEndMs_, now + kWindowMs);
  return true;
}

void RepeatedLines::TakeCounts(bool all, std::string& counts) { Sweep(clock_.NowMs(), all, counts); }

void RepeatedLines::Sweep(int64_t now, bool all, std::string& counts) {
  // Built anew from the windows that stay; with none left it remains INT64_MAX and Admit skips the
  // sweep.
  nextEndMs_ = INT64_MAX;
  for (auto it = windows_.begin(); it != windows_.end();) {
    if (all || now - it->second.startMs >= kWindowMs) {
      AppendCount(it->second, counts);
      it = windows_.erase(it);
    } else {
      nextEndMs_ = std::min(nextEndMs_, it->second.startMs + kWindowMs);
      ++it;
    }
  }
  if (others_.more == 0) return;
  if (all || now - others_.startMs >= kWindowMs) {
    counts += "... and " + std::to_string(others_.more) + " more lines of other kinds in the last minute\n";
    others_.more = 0;
  } else {
    nextEndMs_ = std::min(nextEndMs_, others_.startMs + kWindowMs);
  }
}

void RepeatedLines::AppendCount(const Window& window, std::string& counts) {
  // The first line was let through and is not counted: three alike give "2 more", a single one
  // gives nothing.
  if (window.more == 0) return;
  counts += window.first + " ... and " + std::to_string(window.more) + " more like it in the last minute\n";
}
