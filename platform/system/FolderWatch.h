#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace sys {

// Tells when names come or go in one folder: a file or subfolder made, deleted or renamed
// there, or the folder itself gone. A burst of changes (a copy writes its file in several
// steps, a game saves a replay) is told once.
class FolderWatch {
public:
    // What handle() gives when nothing is watched.
    static constexpr std::intptr_t noHandle = -1;

    // Watches a folder given by its Windows path. Where the system can't watch it (its watches
    // used up, a folder that is not there) the watch has no handle: its owner is to call
    // takeChanges() now and then, which then looks at the folder itself.
    explicit FolderWatch(std::string_view windowsFolder);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // What an event loop waits on: a descriptor that becomes readable on POSIX, a change
    // notification handle on Windows. Signalled until takeChanges() has taken its signal.
    std::intptr_t handle() const;
    // Takes what signalled the handle. True when the folder's names have changed since the
    // last true and the burst has settled: the folder is to be read again. Without a handle,
    // true when the folder looks changed since the last call: names come or gone, the folder
    // gone, or another one in its place.
    bool takeChanges();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace sys
