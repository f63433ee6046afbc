#pragma once

#include <string>
#include <string_view>

namespace sys {

// The network path of the share that holds `hostFolder`, as Windows names it: "\\server\share"
// and the folders below it. Read from the text of /proc/self/mountinfo: the mount that holds
// the folder, when it is an SMB (cifs, smb3) or NFS (nfs, nfs4) one; empty for any other.
std::string networkPathOf(std::string_view mountInfo, const std::string& hostFolder);

// The text of /proc/self/mountinfo; empty where it can't be read.
std::string mountInfoOfThisProcess();

}  // namespace sys
