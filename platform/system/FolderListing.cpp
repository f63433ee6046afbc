#include "platform/system/FolderListing.h"

#include <algorithm>
#include <optional>

#include "platform/system/CaseFold.h"
#include "platform/system/Collation.h"
#include "platform/system/Paths.h"
#include "platform/system/Text.h"

namespace sys {

namespace {

// Names that no Windows path can hold are not listed; the OS half leaves out hidden entries.
bool isListed(std::string_view name) { return !name.empty() && windowsPathCanHold(name); }

// Wildcard matching of a folded name against one folded mask: "*" any run, "?" one character.
bool matchesFolded(std::string_view name, std::string_view mask) {
    std::size_t n = 0;
    std::size_t m = 0;
    std::size_t afterStar = std::string_view::npos;
    std::size_t starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == '*') {
            afterStar = ++m;
            starName = n;
        } else if (m < mask.size() && mask[m] == '?') {
            n += utf8CharacterLength(name, n);
            ++m;
        } else if (m < mask.size() && mask[m] == name[n]) {
            ++n;
            ++m;
        } else if (afterStar != std::string_view::npos) {
            starName += utf8CharacterLength(name, starName);
            n = starName;
            m = afterStar;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    return m == mask.size();
}

// A mask folded and taken apart once for the names it is matched against. It may list
// several, separated by ";" ("*.w3g;*.txt"); a final ".*" also matches a name without
// extension, so "*.*" matches every name, as on Windows.
class FoldedMask {
public:
    explicit FoldedMask(std::string_view mask) {
        const std::string folded = foldCase(mask);
        std::size_t start = 0;
        do {
            const std::size_t end = std::min(folded.find(';', start), folded.size());
            const std::string_view alternative =
                std::string_view(folded).substr(start, end - start);
            add(alternative);
            if (alternative.ends_with(".*")) add(alternative.substr(0, alternative.size() - 2));
            start = end + 1;
        } while (start <= folded.size());
    }

    bool matches(std::string_view foldedName) const {
        return std::any_of(alternatives_.begin(), alternatives_.end(), [&](const Alternative& a) {
            return a.isEnding ? foldedName.ends_with(a.text) : matchesFolded(foldedName, a.text);
        });
    }

private:
    // The usual mask, "*.w3g", is only an ending, which needs no search.
    struct Alternative {
        std::string text;
        bool isEnding;
    };

    void add(std::string_view mask) {
        const bool isEnding =
            mask.starts_with('*') && mask.find_first_of("*?", 1) == std::string_view::npos;
        alternatives_.push_back({std::string(isEnding ? mask.substr(1) : mask), isEnding});
    }

    std::vector<Alternative> alternatives_;
};

// Names in the order the lists show them: the user's collation, and byte order where two
// collate alike (names that differ only in case). Each name's sort key is made once, the
// table's kind while every name allows it (simpleSortKey).
class SortedNames {
public:
    void add(std::string_view name) {
        std::optional<std::string> key;
        if (simpleKeys_ && !(key = simpleSortKey(name))) rekeyInFull();
        entries_.push_back({simpleKeys_ ? std::move(*key) : sortKey(name), std::string(name)});
    }

    std::vector<std::string> take() {
        std::sort(entries_.begin(), entries_.end());
        std::vector<std::string> names;
        names.reserve(entries_.size());
        for (Entry& entry : entries_) names.push_back(std::move(entry.name));
        return names;
    }

private:
    struct Entry {
        std::string key;
        std::string name;

        bool operator<(const Entry& other) const {
            const int byKey = key.compare(other.key);
            return byKey != 0 ? byKey < 0 : name < other.name;
        }
    };

    // A name the table's keys can't hold: every name takes the collator's key instead.
    void rekeyInFull() {
        simpleKeys_ = false;
        for (Entry& entry : entries_) entry.key = sortKey(entry.name);
    }

    std::vector<Entry> entries_;
    bool simpleKeys_ = true;
};

// The files a listing keeps: those that match its mask.
struct MatchingFiles {
    FoldedMask mask;
    SortedNames names;
};

// One read of the folder: its subfolders go to `folders`, its matching files to `files`,
// either of which may be null.
void listEntries(std::string_view windowsFolder, SortedNames* folders, MatchingFiles* files) {
    forEachEntry(windowsFolder, [&](std::string_view name, EntryKind kind) {
        if (!isListed(name)) return;
        if (kind == EntryKind::Folder && folders != nullptr) folders->add(name);
        if (kind == EntryKind::File && files != nullptr && files->mask.matches(foldCase(name)))
            files->names.add(name);
    });
}

}  // namespace

std::vector<std::string> subfolders(std::string_view windowsFolder) {
    SortedNames folders;
    listEntries(windowsFolder, &folders, nullptr);
    return folders.take();
}

std::vector<std::string> filesMatching(std::string_view windowsFolder, std::string_view mask) {
    MatchingFiles files{FoldedMask(mask), {}};
    listEntries(windowsFolder, nullptr, &files);
    return files.names.take();
}

FolderContents folderContents(std::string_view windowsFolder, std::string_view mask) {
    SortedNames folders;
    MatchingFiles files{FoldedMask(mask), {}};
    listEntries(windowsFolder, &folders, &files);
    return {folders.take(), files.names.take()};
}

bool matchesMask(std::string_view name, std::string_view mask) {
    return FoldedMask(mask).matches(foldCase(name));
}

}  // namespace sys

#ifdef _WIN32
#include "platform/system/win32/FolderListing.inc"
#else
#include "platform/system/posix/FolderListing.inc"
#endif
