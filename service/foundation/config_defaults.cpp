/*
 * Supplies the built-in configuration as two blocks of tagged text, plus the list of keys that
 * hold server hosts. Block A holds the version, servers, log switches, URLs and NAT checkers;
 * block B holds local limits, sounds and the file type table. Each block is assembled from an
 * ordered list of key and value pairs on first use and then kept, so later calls return the same
 * text.
 */
#include "service/foundation/config_defaults.h"

#include <utility>

#include "common/tagged_text.h"

using namespace svcxml;

// BuildBlockA writes this text as its first element, "Version".
const char kConfigVersion[] = "806";

namespace {

// Every central server of a fresh installation is on this machine: a local network of
// stand-in servers answers there, and the server directory replaces the hosts later.
const char kLocalHost[] = "127.0.0.1";
// NAT checkers 3 and 4 stand on a second host; on this machine that is 127.0.0.2.
const char kSecondCheckerHost[] = "127.0.0.2";

// Host and path are joined with nothing between them, so path must begin with a slash. No port is
// given, which for http means port 80.
std::string Url(const std::string& path) { return std::string("http://") + kLocalHost + path; }

// A vector of pairs keeps the keys in the order written here, where a map would sort them. A host
// key added or renamed here needs the same change in ConfigServerHostKeys.
std::string BuildBlockA() {
  const std::string host = kLocalHost;
  // Both search keys share this one address, which ends in a question mark, where the query part
  // of a URL starts.
  const std::string search = Url("/cgi-bin/ftp_search.exe?");
  const std::vector<std::pair<std::string, std::string>> keys = {
      {"Version", kConfigVersion},
      {"MaxThreadNum", "2"},
      {"VerSvr", host},
      {"VerSvrPort", "30603"},
      {"DirSvr", host},
      {"DirSvrPort", "30605"},
      {"StateSvr", host},
      {"StateSvrPort", "30615"},
      {"SeedSvr", host},
      {"SeedSvrPort", "30610"},
      {"UserSvr", host},
      {"UserSvrPort", "30604"},
      {"NewLogSvr", host},
      {"NewLogSvrPort", "8197"},
      {"FriendsLog", "y"},
      {"DownloadsLog", "y"},
      {"NatLog", "y"},
      {"HeartSvr", host},
      {"HeartSvrCardPort", "30610"},
      {"HeartSvrFunPort", "30611"},
      {"FilterUrl", Url("/file/filter_fixs.en")},
      {"ForbidUrl", Url("/file/forbidden.en")},
      {"RankUrl", Url("/file/rank_10000")},
      {"WebEnUrl", Url("/file/web.en")},
      {"SearchCGI", search},
      {"Md5SearchCGI", search},
      {"CheckerIP1", host},
      {"CheckerIP2", host},
      {"CheckerIP3", kSecondCheckerHost},
      {"CheckerIP4", kSecondCheckerHost},
      {"CheckerPort1", "11111"},
      {"CheckerPort2", "22222"},
      {"CheckerPort3", "33333"},
      {"CheckerPort4", "44444"},
  };
  // Every line after the first is indented by one blank.
  std::string text;
  // The index is needed to leave the first element without a blank; the blank goes in front of
  // each later one, so none trails at the end.
  for (size_t i = 0; i < keys.size(); ++i) {
    if (i > 0) text += ' ';
    text += XmlMakeElement(keys[i].first, keys[i].second);
  }
  return text;
}

// Builds the nested value of "FileTypes" in block B. Each tag maps to a comma-separated list of
// extensions without dots; some lists end in a comma, so a reader splitting them meets an empty
// last entry. The numbering goes from Type8 to Type10.
std::string BuildFileTypes() {
  const std::vector<std::pair<std::string, std::string>> types = {
      {"Type1", "jpg,gif,bmp,jpeg,pcx,tif,tiff,wmf,psd,tga,pic,png,pcd,dib,rle,iff,lbm,ilbm,jpe,jif,dcx,ico,icon,"},
      {"Type2",
       "mp3,wav,cda,mid,au,mp1,m3u,mjf,as,voc,xm,s3m,stm,mod,dsm,far,ult,mtm,mp2,mpa,mpga,669,aac,mp4,vqf,pls,xpl,"
       "lrc,rmi,midi,snd,aif,aifc,wma,wax,aiff,rms,"},
      {"Type3",
       "mpeg,mpg,avi,rm,swf,ram,rmm,ra,rmj,vob,asf,asx,wvx,wmv,wm,m1v,wmp,ivf,smi,mpv2,mp2v,smil,rp,mpv,ssm,rv,mpe,"
       "rf,rt,rmvb,idx,vob,srt,smi,sub"},
      {"Type4", "zip,arj,gz,tar,tgz,cab,z,arc,b64,bhx,hqx,lzh,mim,taz,tz,uu,uue,xxe,iso,rar,ace,gzip,bz2,jar,rpm,"},
      {"Type5",
       "txt,doc,ppt,exl,mdb,rtf,wri,ps,pps,dot,pwi,pdt,wk1,wk3,wk4,xls,xlw,psw,pwd,pwt,wpd,wps,pot,pre,pdf,chm,caj,"
       "mht,"},
      {"Type6", "exe,com,bat,class,cmd,sis,"},
      {"Type7", "cpp,c,h,hpp,pas,bas,java,asm,perl,inc,cxx,tli,tlh,hxx,inl,def,odl,idl,cs,"},
      {"Type8", "htm,html,asp,asa,php,js,jsp,pl,php3"},
      {"Type10", "map,blk"},
  };
  // One type per line, each indented by one tab.
  std::string text = "\n";
  // The text starts with a line break, so even the first type stands on a line below the enclosing
  // tag.
  for (const auto& [tag, value] : types) text += "\t" + XmlMakeElement(tag, value);
  return text;
}

// Unlike block A, the elements follow one another with no blank added, and the file type table
// comes last as an element that holds other elements.
std::string BuildBlockB() {
  const std::vector<std::pair<std::string, std::string>> keys = {
      {"AdminPort", "30706"},
      {"LimitBPS", "1024000"},
      {"MaxConnection", "20"},
      {"VornPort", "30701"},
      {"LogFileName", "vornLog.txt"},
      {"DownloadTimeOut", "100"},
      {"DownloadMaxSize", "2000"},
      {"FileLimit", "2000"},
      {"DisableSound", "1"},
      {"DisablePopup", "1"},
      {"AutoRestart", "1"},
      {"AlertSnd", "sound/alert.wav"},
      {"GotMsgSnd", "sound/gotmsg.wav"},
      {"SuccessSnd", "sound/success.wav"},
      {"ProcessSnd", "sound/process.wav"},
      {"FileTypes", BuildFileTypes()},
  };
  std::string text;
  for (const auto& [tag, value] : keys) text += XmlMakeElement(tag, value);
  return text;
}

}  // namespace

// The local static is built once, on the first call, and C++ guarantees this even when threads
// call at the same time. Callers get a reference that stays valid until the program's static
// objects are destroyed.
const std::string& ConfigBlockA() {
  static const std::string text = BuildBlockA();
  return text;
}

const std::string& ConfigBlockB() {
  static const std::string text = BuildBlockB();
  return text;
}

// Names the eleven entries of block A whose value is a bare host. The port keys are not among
// them, nor are the URL keys, although their values contain a host too.
const std::vector<std::string>& ConfigServerHostKeys() {
  static const std::vector<std::string> keys = {"VerSvr",     "DirSvr",     "StateSvr",  "SeedSvr",
                                                "UserSvr",    "NewLogSvr",  "HeartSvr",  "CheckerIP1",
                                                "CheckerIP2", "CheckerIP3", "CheckerIP4"};
  return keys;
}
