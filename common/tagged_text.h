#pragma once
// Tagged-element text: the flat "<tag>value</tag>\n" runs that every file and message of the
// system is made of, built and read by exact substring search. Values are never escaped.
//
// Each deliverable keeps its own small differences, so the helpers come in three variants,
// chosen by name: svcxml (the service), bridgexml (the bridge library) and uixml (the desktop
// program; the broadcast library reads values the same way). Code of a deliverable says
// `using namespace svcxml;` (or its own variant) and calls the helpers by their plain names.

#include <cstddef>
#include <string>

enum class TaggedTextVariant { Service, Bridge, UserInterface };

// The shared implementation, with the variant as an explicit parameter.
namespace taggedtext {

constexpr size_t npos = std::string::npos;

std::string MakeElement(const std::string& tag, const std::string& value);
std::string GetValue(TaggedTextVariant v, const std::string& doc, const std::string& tag);
std::string GetValueAt(TaggedTextVariant v, const std::string& doc, const std::string& tag, size_t& pos);
bool FindElement(TaggedTextVariant v, const std::string& doc, const std::string& tag);
bool SplitChildren(TaggedTextVariant v, const std::string& doc, std::string& tag, std::string& value, size_t& pos);
std::string TakeValue(std::string& doc, const std::string& tag);
bool SetValue(TaggedTextVariant v, std::string& doc, const std::string& tag, const std::string& value);
bool RemoveElement(std::string& doc, const std::string& tag);
std::string Unescape(const std::string& text);
void ReplaceAll(std::string& text, const std::string& pattern, char ch);

}  // namespace taggedtext

#define VORN_TAGGED_TEXT_VARIANT(ns, variant)                                                               \
  namespace ns {                                                                                            \
  inline std::string XmlMakeElement(const std::string& tag, const std::string& value) {                     \
    return taggedtext::MakeElement(tag, value);                                                             \
  }                                                                                                         \
  inline std::string XmlGetValue(const std::string& doc, const std::string& tag) {                          \
    return taggedtext::GetValue(variant, doc, tag);                                                         \
  }                                                                                                         \
  inline std::string XmlGetValueAt(const std::string& doc, const std::string& tag, size_t& pos) {           \
    return taggedtext::GetValueAt(variant, doc, tag, pos);                                                  \
  }                                                                                                         \
  inline bool XmlFindElement(const std::string& doc, const std::string& tag) {                              \
    return taggedtext::FindElement(variant, doc, tag);                                                      \
  }                                                                                                         \
  inline bool XmlSplitChildren(const std::string& doc, std::string& tag, std::string& value, size_t& pos) { \
    return taggedtext::SplitChildren(variant, doc, tag, value, pos);                                        \
  }                                                                                                         \
  inline std::string XmlTakeValue(std::string& doc, const std::string& tag) {                               \
    return taggedtext::TakeValue(doc, tag);                                                                 \
  }                                                                                                         \
  inline bool XmlSetValue(std::string& doc, const std::string& tag, const std::string& value) {             \
    return taggedtext::SetValue(variant, doc, tag, value);                                                  \
  }                                                                                                         \
  inline bool XmlRemoveElement(std::string& doc, const std::string& tag) {                                  \
    return taggedtext::RemoveElement(doc, tag);                                                             \
  }                                                                                                         \
  inline std::string XmlUnescape(const std::string& text) { return taggedtext::Unescape(text); }            \
  inline void XmlReplaceAll(std::string& text, const std::string& pattern, char ch) {                       \
    taggedtext::ReplaceAll(text, pattern, ch);                                                              \
  }                                                                                                         \
  }

VORN_TAGGED_TEXT_VARIANT(svcxml, TaggedTextVariant::Service)
VORN_TAGGED_TEXT_VARIANT(bridgexml, TaggedTextVariant::Bridge)
VORN_TAGGED_TEXT_VARIANT(uixml, TaggedTextVariant::UserInterface)

#undef VORN_TAGGED_TEXT_VARIANT
