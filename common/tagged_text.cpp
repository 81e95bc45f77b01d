#include "common/tagged_text.h"

#include <string.h>

#include <string_view>

namespace taggedtext {
namespace {

std::string OpenTag(const std::string& tag) { return "<" + tag + ">"; }
std::string CloseTag(const std::string& tag) { return "</" + tag + ">"; }
std::string EmptyTag(const std::string& tag) { return "<" + tag + "/>"; }

// Where the last occurrence of pattern in doc begins, as doc.rfind(pattern) answers, but looking
// back only at the places that hold the pattern's first name character (the one after "</" or
// "<") instead of comparing at every place: a listing's answer is megabytes long and read for
// values that run to the last close tag.
size_t FindLast(const std::string& doc, const std::string& pattern) {
  if (pattern.size() > doc.size()) return npos;
  if (pattern.empty()) return doc.size();
  const size_t key = pattern.size() > 2 ? 2 : 0;
  const char* data = doc.data();
  // Candidates start at 0 .. starts - 1; the key character of a start s is data[s + key]. Each
  // look covers a window of at most kWindow places, so that a checker of memory (which looks at
  // the whole range handed to memrchr) also takes time in step with the places passed.
  constexpr size_t kWindow = 4096;
  size_t starts = doc.size() - pattern.size() + 1;
  while (starts > 0) {
    const size_t width = starts < kWindow ? starts : kWindow;
    const void* hit = ::memrchr(data + key + (starts - width), pattern[key], width);
    if (!hit) {
      starts -= width;
      continue;
    }
    const size_t start = static_cast<size_t>(static_cast<const char*>(hit) - data) - key;
    if (doc.compare(start, pattern.size(), pattern) == 0) return start;
    starts = start;
  }
  return npos;
}

bool IsLineBreak(char ch) { return ch == '\n' || ch == '\r'; }

// The text from index from on, without its leading carriage returns and line feeds.
std::string RestAfterLineBreaks(const std::string& doc, size_t from) {
  while (from < doc.size() && IsLineBreak(doc[from])) ++from;
  return from < doc.size() ? doc.substr(from) : std::string();
}

// Start of the value behind an open tag found at o. The desktop program's reader does not test
// for a missing open tag, so its value then starts where npos + L + 2 wraps to: L + 1.
size_t ValueStart(size_t o, size_t tagLength) { return o == npos ? tagLength + 1 : o + tagLength + 2; }

// The value between start and close, or "" when the value would be empty or reversed.
std::string Between(const std::string& doc, size_t start, size_t close) {
  if (start >= doc.size() || close == npos || start >= close) return {};
  return doc.substr(start, close - start);
}

}  // namespace

std::string MakeElement(const std::string& tag, const std::string& value) {
  if (value.empty()) return EmptyTag(tag) + "\n";
  return OpenTag(tag) + value + CloseTag(tag) + "\n";
}

std::string GetValue(TaggedTextVariant v, const std::string& doc, const std::string& tag) {
  const size_t o = doc.find(OpenTag(tag));
  if (v == TaggedTextVariant::UserInterface) {
    // The value runs to the last close tag of the whole document.
    const size_t c = FindLast(doc, CloseTag(tag));
    if (c == npos) return {};
    return Between(doc, ValueStart(o, tag.size()), c);
  }
  if (o == npos) return {};
  const size_t c = doc.find(CloseTag(tag));
  if (c == npos) return {};
  return Between(doc, o + tag.size() + 2, c);
}

std::string GetValueAt(TaggedTextVariant v, const std::string& doc, const std::string& tag, size_t& pos) {
  if (v == TaggedTextVariant::UserInterface) {
    // The open tag is looked for only before the close tag, and a close tag without one is
    // passed over: a walk through the elements reads each byte a bounded number of times, where
    // going back to the document's head for every missing open tag made it quadratic.
    const std::string close = CloseTag(tag);
    const size_t c = doc.find(close, pos);
    if (c == npos) return {};
    const std::string open = OpenTag(tag);
    const size_t o = std::string_view(doc).substr(0, c).find(open, pos);
    if (o == npos) {
      pos = c + close.size();
      return {};
    }
    // The desktop program's copy reports where the value begins.
    pos = o + open.size();
    return Between(doc, pos, c);
  }
  const size_t o = doc.find(OpenTag(tag), pos);
  if (o == npos) return {};
  const size_t c = doc.find(CloseTag(tag), pos);
  if (c == npos) return {};
  // The service's copy reports where the element begins.
  pos = o;
  return Between(doc, o + tag.size() + 2, c);
}

bool FindElement(TaggedTextVariant v, const std::string& doc, const std::string& tag) {
  if (doc.find(EmptyTag(tag)) != npos) return true;
  const size_t o = doc.find(OpenTag(tag));
  if (o == npos) return false;
  const size_t c = doc.find(CloseTag(tag));
  if (c == npos) return false;
  const size_t s = o + tag.size() + 2;
  if (s >= doc.size()) return false;
  // The bridge's copy counts an open tag directly followed by its close tag as absent.
  return v == TaggedTextVariant::Bridge ? s < c : s <= c;
}

bool SplitChildren(TaggedTextVariant v, const std::string& doc, std::string& tag, std::string& value, size_t& pos) {
  if (pos >= doc.size()) return false;
  const size_t lt = doc.find('<', pos);
  const size_t gt = doc.find('>', pos);
  if (lt == npos || gt == npos) return false;
  const bool lenient = v == TaggedTextVariant::UserInterface;
  if (!lenient && lt >= gt) return false;
  // With ">" before "<" (only the desktop program's copy gets here) the count wraps and the
  // tag runs to the end of the document, as the original substring call does.
  std::string name = doc.substr(lt + 1, gt - lt - 1);
  if (!name.empty() && name.back() == '/') {
    name.pop_back();
    tag = name;
    value.clear();
    pos = gt + 1;
    return true;
  }
  const size_t f = gt + 1;
  const size_t c = doc.find(CloseTag(name), f);
  if (c == npos) return false;
  if (!lenient && f >= c) return false;
  value = doc.substr(f, c - f);
  pos = c + name.size() + 3;
  tag = std::move(name);
  return true;
}

std::string TakeValue(std::string& doc, const std::string& tag) {
  const size_t o = doc.find(OpenTag(tag));
  const size_t c = doc.find(CloseTag(tag));
  if (o == npos || c == npos) return {};
  const size_t s = o + tag.size() + 2;
  if (s >= doc.size() || s >= c) return {};
  std::string value = doc.substr(s, c - s);
  const size_t after = c + tag.size() + 3;
  doc = after >= doc.size() ? std::string() : doc.substr(after);
  return value;
}

namespace {

// Puts element in place of the empty form of tag (and the line breaks after it), or appends it.
// True when an empty form was replaced.
bool ReplaceEmptyOrAppend(std::string& doc, const std::string& tag, const std::string& element) {
  const size_t i = doc.find(EmptyTag(tag));
  if (i == npos) {
    doc += element;
    return false;
  }
  doc = doc.substr(0, i) + element + RestAfterLineBreaks(doc, i + tag.size() + 3);
  return true;
}

}  // namespace

bool SetValue(TaggedTextVariant v, std::string& doc, const std::string& tag, const std::string& value) {
  if (v == TaggedTextVariant::UserInterface) {
    // The desktop program's copy replaces the whole element, up to the last close tag.
    const std::string element = MakeElement(tag, value);
    const size_t o = doc.find(OpenTag(tag));
    const size_t c = FindLast(doc, CloseTag(tag));
    if (o != npos && c != npos && o + tag.size() + 2 <= c) {
      doc = doc.substr(0, o) + element + RestAfterLineBreaks(doc, c + tag.size() + 3);
      return true;
    }
    return ReplaceEmptyOrAppend(doc, tag, element);
  }
  if (tag.empty()) return false;
  if (value.empty()) {
    RemoveElement(doc, tag);
    return true;
  }
  const size_t o = doc.find(OpenTag(tag));
  const size_t c = doc.find(CloseTag(tag));
  if (o != npos && c != npos) {
    const size_t s = o + tag.size() + 2;
    if (s > doc.size() || s > c) return false;
    doc = doc.substr(0, s) + value + doc.substr(c);
    return true;
  }
  return ReplaceEmptyOrAppend(doc, tag, MakeElement(tag, value));
}

bool RemoveElement(std::string& doc, const std::string& tag) {
  if (tag.empty()) return false;
  const size_t i = doc.find(EmptyTag(tag));
  if (i != npos) {
    doc = doc.substr(0, i) + RestAfterLineBreaks(doc, i + tag.size() + 3);
    return true;
  }
  const size_t o = doc.find(OpenTag(tag));
  if (o == npos) return false;
  const size_t c = doc.find(CloseTag(tag));
  if (c == npos || o >= c) return false;
  doc = doc.substr(0, o) + RestAfterLineBreaks(doc, c + tag.size() + 3);
  return true;
}

std::string Unescape(const std::string& text) {
  std::string result = text;
  ReplaceAll(result, "&amp;", '&');
  ReplaceAll(result, "&it;", '<');
  ReplaceAll(result, "&gt;", '>');
  ReplaceAll(result, "&quot;", '"');
  ReplaceAll(result, "&apos;", '\'');
  return result;
}

void ReplaceAll(std::string& text, const std::string& pattern, char ch) {
  // Each search restarts at the character just put in. An empty pattern, or a one-character
  // pattern replaced by itself, would match there for ever and changes nothing anyway.
  if (pattern.empty() || (pattern.size() == 1 && pattern[0] == ch)) return;
  size_t p = 0;
  while ((p = text.find(pattern, p)) != npos) text.replace(p, pattern.size(), 1, ch);
}

}  // namespace taggedtext
