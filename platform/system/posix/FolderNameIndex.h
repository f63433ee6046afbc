#pragma once

#include <string>
#include <system_error>

namespace sys {

// EEXIST when the open folder `folder` holds a name other than `name` that differs from it only
// in case (CaseFold.h): Windows would see the two as one file. `name` itself is not looked for:
// the copy's final no-replace call refuses it. The temporary files that dead copies left in the
// folder are removed on the way.
//
// A replay folder may hold 100,000 names, and reading them all takes ten times as long as
// copying a replay there (copyFileNoOverwrite/1/100000 against readWriteFsyncFloor/1/100000 in
// bench/CopyBench.cpp), too long to do twice at every copy. The names of the last folder
// checked are kept, in case-folded form, and kept up to date by inotify, which the kernel tells
// of every change at the moment it is made; so a check reads the folder only when it is another
// folder, when the changes can't all have been told, or when the kept names may hold another
// case of the name (a name gone since is not taken out), and the reading has the last word.
[[nodiscard]] std::error_code checkNoOtherCase(int folder, const std::string& name);

}  // namespace sys
