#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The names a file control lists for its folder, read only when wanted and then once: at
// once when the program's code asks for them (waiting for a read already running), or, when
// only a view waits for them, on another thread, so that a big folder does not stop the
// window. That thread only lists names; they are taken, and the control hears of them, on
// the window's thread.
class FolderNames {
public:
    using Lister = std::function<std::vector<std::string>()>;

    // `arrived` runs on the window's thread when names read in the background are taken.
    explicit FolderNames(std::function<void()> arrived);
    // Waits for the reads still running: none outlives its control.
    ~FolderNames();
    FolderNames(const FolderNames&) = delete;
    FolderNames& operator=(const FolderNames&) = delete;

    // The folder or the mask changed: what was read is forgotten, and `list` lists the names
    // now. A read still running goes on, but its names are dropped.
    void reset(Lister list);

    // The names, read now if they are not yet.
    const std::vector<std::string>& names() const;
    // For a view: the names read so far, and none while they are being read. The first call
    // after a change has them read in the background, from the event loop, so that the
    // changes one event makes cost one read.
    const std::vector<std::string>& namesSoFar() const;

private:
    struct Reader;

    void startReading() const;
    void readerEnded(const Reader* reader) const;
    void take(std::vector<std::string> names) const;

    std::function<void()> arrived_;
    Lister list_;
    mutable std::vector<std::string> names_;
    mutable bool read_ = false;
    mutable bool startPosted_ = false;
    // The reads running: the last one for the present folder, the others for folders left.
    mutable std::vector<std::shared_ptr<Reader>> readers_;
    mutable std::shared_ptr<Reader> current_;
    // Posted tasks find this object through it, and nothing once it is gone.
    std::shared_ptr<const FolderNames*> alive_;
};
