#pragma once
// The desktop program's binding of the IP location library (Ipvane).

#include <string>

#include "ui/link/library_module.h"

// Loads "Ipvane.so" from the library folder (the install folder); when it cannot, the box
// "无法装载IP物理地址查询的动态库" (caption "提示") and false.
bool LoadIpvaneLibrary(LibraryModule& ipvane, const std::string& libraryFolder, MessageBoxSink& boxes);
bool FreeIpvaneLibrary(LibraryModule& ipvane);

// The place name of a dotted IPv4 address from the database in the program folder; "" when the
// library or its export is missing or the text has fewer than three dots (the library is then
// not called). The four parts are read as decimal numbers without a range check.
std::string IpvaneIPLookUp(const LibraryModule& ipvane, const std::string& programFolder, const std::string& address);
