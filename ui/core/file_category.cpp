/*
 * Finds a file name's category by looking its extension up in fixed lists, and turns a category
 * number into its Chinese label; GetFileTypeName chains the two. The lists and labels are built on
 * first use and only read afterwards, so the result depends on the argument alone.
 */
#include "ui/core/file_category.h"

#include <vector>

#include "common/gbk_text.h"

namespace {

struct CategoryList {
  int32_t category;
  // Entries are lower case and at most six characters long: GetFileCategory lowers the extension
  // and turns longer ones away first, so an entry of another form would not match.
  std::vector<const char*> extensions;
};

// Tried in this order; every list starts with "all", so "all" is a picture.
const std::vector<CategoryList>& CategoryLists() {
  static const std::vector<CategoryList> lists = {
      {1, {"all", "jpg", "gif", "bmp", "jpeg", "pcx", "tif",  "tiff", "wmf", "psd", "tga", "pic",
           "png", "pcd", "dib", "rle", "iff",  "lbm", "ilbm", "jpe",  "jif", "dcx", "ico", "icon"}},
      {2, {"all", "mp3", "wav", "cda", "mid",  "au",  "mp1", "m3u",  "mjf",  "as",  "voc",  "xm",  "s3m",
           "stm", "mod", "dsm", "far", "ult",  "mtm", "mp2", "mpa",  "mpga", "669", "aac",  "mp4", "vqf",
           "pls", "xpl", "lrc", "rmi", "midi", "snd", "aif", "aifc", "wma",  "wax", "aiff", "rms"}},
      {3, {"all", "mpeg", "mpg", "avi", "rm",  "swf", "ram",  "rmm", "ra",   "rmj",  "vob",  "asf",
           "asx", "wvx",  "wmv", "wm",  "m1v", "wmp", "ivf",  "smi", "mpv2", "mp2v", "smil", "rp",
           "mpv", "ssm",  "rv",  "mpe", "rf",  "rt",  "rmvb", "idx", "vob",  "srt",  "smi",  "sub"}},
      {4, {"all", "zip", "arj", "gz", "tar", "tgz", "cab", "z",   "arc", "b64",  "bhx", "hqx", "lzh",
           "mim", "taz", "tz",  "uu", "uue", "xxe", "iso", "rar", "ace", "gzip", "bz2", "jar", "rpm"}},
      {5, {"all", "txt", "doc", "ppt", "exl", "mdb", "rtf", "wri", "ps",  "pps", "dot", "pwi", "pdt", "wk1", "wk3",
           "wk4", "xls", "xlw", "psw", "pwd", "pwt", "wpd", "wps", "pot", "pre", "pdf", "chm", "caj", "mht"}},
      {6, {"all", "exe", "com", "bat", "class", "cmd", "sis"}},
      {7, {"all", "cpp", "c",   "h",   "hpp", "pas", "bas", "java", "asm", "perl",
           "inc", "cxx", "tli", "tlh", "hxx", "inl", "def", "odl",  "idl", "cs"}},
      {8, {"all", "htm", "html", "asp", "asa", "php", "js", "jsp", "pl", "php3"}},
  };
  return lists;
}

}  // namespace

int32_t GetFileCategory(const std::string& name) {
  // The last dot counts: "a.tar.gz" is looked up as "gz" and gives 4.
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return kFileCategoryFolder;
  // A name that ends in a dot has an empty extension, which matches no entry and gives 0.
  std::string extension = name.substr(dot + 1);
  if (extension.size() > 6) return 0;
  for (char& c : extension) {
    // Lowers ASCII letters only, so the result does not depend on the locale and other bytes are
    // compared as they are.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (const auto& list : CategoryLists()) {
    for (const char* entry : list.extensions) {
      if (extension == entry) return list.category;
    }
  }
  return 0;
}

std::string GetFileCategoryName(int32_t category) {
  if (category == kFileCategoryFolder) return GBK("目录");
  // The place in this list is the category number, so its order must follow the numbers in
  // CategoryLists, with 0 for other files first.
  static const std::vector<std::string> labels =
      GbkLiterals({"类型", "图片", "音乐", "影片", "压缩", "文档", "程序", "源码", "网页"});
  // Negative numbers are turned away before the cast, which would make them huge indexes.
  if (category < 0 || category >= static_cast<int32_t>(labels.size())) return {};
  return labels[static_cast<size_t>(category)];
}

std::string GetFileTypeName(const std::string& name) { return GetFileCategoryName(GetFileCategory(name)); }
