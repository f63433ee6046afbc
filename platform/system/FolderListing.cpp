#include "platform/system/FolderListing.h"

#include <algorithm>
#include <cstdint>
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
// table's kind while every name allows it; names and keys share one buffer, and each
// record carries the eight key bytes after the prefix that all keys share, so most
// comparisons of the sort are one of integers.
class SortedNames {
public:
    void add(std::string_view name) {
        std::size_t start = text_.size();
        if (simpleKeys_ && !appendSimpleSortKey(name, text_)) {
            rekeyInFull();
            start = text_.size();
        }
        if (!simpleKeys_) appendSortKey(name, text_);
        const auto keyLength = static_cast<std::uint32_t>(text_.size() - start);
        text_.append(name);
        entries_.push_back({0, start, keyLength, static_cast<std::uint32_t>(name.size())});
    }

    std::vector<std::string> take() {
        const std::size_t shared = sharedKeyPrefix();
        for (Entry& entry : entries_) entry.head = headOf(key(entry), shared);
        const std::size_t compared = shared + sizeof(std::uint64_t);
        std::sort(entries_.begin(), entries_.end(), [&](const Entry& a, const Entry& b) {
            if (a.head != b.head) return a.head < b.head;
            const std::string_view keyA = key(a);
            const std::string_view keyB = key(b);
            const int byKey = keyA.substr(std::min(compared, keyA.size()))
                                  .compare(keyB.substr(std::min(compared, keyB.size())));
            return byKey != 0 ? byKey < 0 : name(a) < name(b);
        });
        std::vector<std::string> names;
        names.reserve(entries_.size());
        for (const Entry& entry : entries_) names.emplace_back(name(entry));
        return names;
    }

private:
    struct Entry {
        std::uint64_t head;  // key bytes from the shared prefix on, big-endian, zero-padded
        std::size_t start;   // the key, then the name
        std::uint32_t keyLength;
        std::uint32_t nameLength;
    };

    std::string_view key(const Entry& entry) const {
        return std::string_view(text_).substr(entry.start, entry.keyLength);
    }
    std::string_view name(const Entry& entry) const {
        return std::string_view(text_).substr(entry.start + entry.keyLength, entry.nameLength);
    }

    // A name the table's keys can't hold: every name takes the collator's key instead.
    void rekeyInFull() {
        simpleKeys_ = false;
        std::string rekeyed;
        rekeyed.reserve(text_.size() * 2);
        for (Entry& entry : entries_) {
            const std::string_view entryName = name(entry);
            const std::size_t start = rekeyed.size();
            appendSortKey(entryName, rekeyed);
            rekeyed.append(entryName);
            entry.start = start;
            entry.keyLength = static_cast<std::uint32_t>(rekeyed.size() - start) - entry.nameLength;
        }
        text_ = std::move(rekeyed);
    }

    std::size_t sharedKeyPrefix() const {
        if (entries_.empty()) return 0;
        const std::string_view first = key(entries_.front());
        std::size_t shared = first.size();
        for (const Entry& entry : entries_) {
            const std::string_view other = key(entry);
            shared = std::min(shared, other.size());
            shared = static_cast<std::size_t>(
                std::mismatch(first.begin(), first.begin() + shared, other.begin()).first -
                first.begin());
        }
        return shared;
    }

    // Zero pads a key that ends early, and no key byte is below it, so such a key sorts first.
    static std::uint64_t headOf(std::string_view key, std::size_t from) {
        std::uint64_t head = 0;
        for (std::size_t i = 0; i < sizeof head; ++i) {
            const std::size_t at = from + i;
            head = head << 8 | (at < key.size() ? static_cast<unsigned char>(key[at]) : 0u);
        }
        return head;
    }

    std::string text_;
    std::vector<Entry> entries_;
    bool simpleKeys_ = true;
};

enum class EntryKind { Folder, File };

}  // namespace

}  // namespace sys

#ifdef _WIN32
#include "platform/system/win32/FolderListing.inc"
#else
#include "platform/system/posix/FolderListing.inc"
#endif

namespace sys {

namespace {

// The files a listing keeps: those that match its mask.
struct MatchingFiles {
    FoldedMask mask;
    SortedNames names;
};

// One read of the folder: its subfolders go to `folders`, its matching files to `files`,
// either of which may be null. An entry's kind can cost the OS half a look-up, so only an
// entry that one of them could take is asked for it.
void listEntries(std::string_view windowsFolder, SortedNames* folders, MatchingFiles* files) {
    std::string folded;
    forEachEntry(windowsFolder, [&](std::string_view name, auto&& kindOf) {
        if (!isListed(name)) return;
        bool fileWanted = false;
        if (files != nullptr) {
            foldCaseInto(name, folded);
            fileWanted = files->mask.matches(folded);
        }
        if (!fileWanted && folders == nullptr) return;
        const std::optional<EntryKind> kind = kindOf();
        if (kind == EntryKind::Folder && folders != nullptr) folders->add(name);
        if (kind == EntryKind::File && fileWanted) files->names.add(name);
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
