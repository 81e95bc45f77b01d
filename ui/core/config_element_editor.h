#pragma once
// Editors of single elements of tagged-element files: "config.xml", which the service reads and
// writes too, the remote settings file and the start-up merge of "updateconfig.xml".
//
// Each reads the whole file, changes it and replaces it atomically, all under the advisory lock
// that the service's configuration store takes on the same file (an flock on path + ".lock"), so
// neither program's change is lost to the other's. A file that is missing, empty or without the
// expected element is left untouched.

#include <string>

// Sets the element key to value inside the "Configuration" element (written with start and end
// tag, at the end of that element; an existing element of that key is removed first). False
// when the file is empty or lacks the "Configuration" element, or the file could not be written.
bool UpdateConfigElement(const std::string& path, const std::string& key, const std::string& value);

// Sets one element of a file without an enclosing element: the first element of that key is
// removed and the new one appended. False when the file is missing or empty, or was not written,
// and, the file untouched, when the value holds "<" or ">" (it would write other elements).
bool SetConfigFileElement(const std::string& path, const std::string& key, const std::string& value);

// Copies every element of the source file into the target file, each replacing the target's
// first element of that name and landing at its end. False when either file is missing or
// empty, or the target was not written.
bool MergeConfigFile(const std::string& sourcePath, const std::string& targetPath);
