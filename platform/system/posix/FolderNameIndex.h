#pragma once

#include <string>
#include <system_error>

namespace sys {

// EEXIST when the open folder `folder` holds `name` in any case (CaseFold.h): Windows would see
// that file as the target. The temporary files that dead copies left in the folder are removed
// on the way.
//
// A replay folder may hold 100,000 names, too many to read at every copy. The names of the last
// folder checked are kept, in case-folded form, and kept up to date by inotify, which the kernel
// tells of every change at the moment it is made; so a check reads the folder only when it is
// another folder, when the changes can't all have been told, or when the kept names may hold
// the name (a name gone since is not taken out), and the reading has the last word.
[[nodiscard]] std::error_code checkFreeInAnyCase(int folder, const std::string& name);

}  // namespace sys
