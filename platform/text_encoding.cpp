/*
 * Converts through iconv into a local buffer that is swapped into the caller's string only after
 * everything succeeded, which is how a failure leaves out untouched. ASCII input is copied without
 * opening a converter.
 */
#include "platform/text_encoding.h"

#include <cerrno>
#include <iconv.h>

namespace platform {
namespace {

bool Convert(const char* to, const char* from, std::string_view in, std::string& out) {
  if (IsAscii(in)) {
    out.assign(in);
    return true;
  }
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string result;
  // Four output bytes per input byte plus 16: 10 bytes in give 56, so growing is rarely needed.
  result.resize(in.size() * 4 + 16);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = result.data();
  size_t dstLeft = result.size();
  bool ok = true;
  while (srcLeft > 0) {
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) {
      if (errno == E2BIG) {
        // Resizing may move the buffer, so dst is rebuilt from the bytes already written; iconv
        // has advanced src, so the loop resumes there.
        size_t used = result.size() - dstLeft;
        result.resize(result.size() * 2);
        dst = result.data() + used;
        dstLeft = result.size() - used;
        continue;
      }
      ok = false;  // EILSEQ or EINVAL: invalid or incomplete input
      break;
    }
  }
  // A null input makes iconv write out any state it still holds.
  if (ok && iconv(cd, nullptr, nullptr, &dst, &dstLeft) == static_cast<size_t>(-1)) ok = false;
  iconv_close(cd);
  if (!ok) return false;
  result.resize(result.size() - dstLeft);
  out.swap(result);
  return true;
}

}  // namespace

bool IsAscii(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

bool GbkToUtf8(std::string_view gbk, std::string& out) { return Convert("UTF-8", "GBK", gbk, out); }

bool Utf8ToGbk(std::string_view utf8, std::string& out) { return Convert("GBK", "UTF-8", utf8, out); }

}  // namespace platform
