/*
 * Turns KeyValues text into a tree of keys and picks library folders out of it. A tokenizer cuts
 * the text into words and braces on demand, and a recursive reader pairs them into keys with
 * values or child blocks. Every level of the recursion draws from the same tokenizer, so a caller
 * resumes right behind the block its callee finished. Damage is not reported to callers outside:
 * the tree simply holds what was read before it.
 */
#include "platform/system/posix/ValveKeyValues.h"

#include <algorithm>
#include <optional>

#include "platform/system/CaseFold.h"

namespace sys {

namespace {

// Bounds the recursion, and with it the stack that hostile text can use. The top level is depth 0,
// so the 32nd nested block is still read and a 33rd ends the reading.
constexpr int maxDepth = 32;

struct Token {
    enum Kind { Text, Open, Close } kind = Text;
    std::string text;
};

class Tokens {
public:
    explicit Tokens(std::string_view text) : text_(text) {}

    // The next token; none at the end of the text or of a string cut off by it.
    std::optional<Token> next() {
        for (;;) {
            skipBlanksAndComments();
            if (at_ >= text_.size()) return std::nullopt;
            const char first = text_[at_];
            if (first == '{' || first == '}') {
                ++at_;
                return Token{first == '{' ? Token::Open : Token::Close, {}};
            }
            if (first == '"') return quoted();
            // Never empty, since blanks, braces and quotes were ruled out above, so each turn of
            // the loop moves forward. A conditional is dropped only as a bare word: a quoted "[x]"
            // has already been returned as text.
            Token word{Token::Text, bareWord()};
            if (!(word.text.starts_with('[') && word.text.ends_with(']'))) return word;
        }
    }

private:
    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    // What the character after a backslash stands for; a backslash before any other stays.
    static std::string unescaped(char escaped) {
        if (escaped == 'n') return "\n";
        if (escaped == 't') return "\t";
        if (escaped == '\\' || escaped == '"') return std::string(1, escaped);
        return std::string{'\\', escaped};
    }

    void skipBlanksAndComments() {
        while (at_ < text_.size()) {
            if (isBlank(text_[at_])) {
                ++at_;
            } else if (text_.substr(at_, 2) == "//") {
                // Stops on the line break itself, which the next turn skips as a blank; without
                // one, the comment runs to the end of the text.
                at_ = std::min(text_.find('\n', at_), text_.size());
            } else {
                return;
            }
        }
    }

    std::optional<Token> quoted() {
        Token token;
        for (++at_; at_ < text_.size(); ++at_) {
            const char c = text_[at_];
            if (c == '"') {
                ++at_;
                return token;
            }
            // Taking both characters at once keeps an escaped quote from ending the string.
            if (c == '\\' && at_ + 1 < text_.size()) {
                token.text += unescaped(text_[++at_]);
            } else {
                token.text += c;
            }
        }
        return std::nullopt;
    }

    std::string bareWord() {
        const std::size_t start = at_;
        while (at_ < text_.size() && !isBlank(text_[at_]) && text_[at_] != '{' &&
               text_[at_] != '}' && text_[at_] != '"')
            ++at_;
        return std::string(text_.substr(start, at_ - start));
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

// Reads keys into `keys` up to the "}" that closes their block; false when the text (or the
// depth allowed) ended first, which ends every block around it as well.
bool readBlock(Tokens& tokens, std::vector<KeyValue>& keys, int depth) {
    while (auto key = tokens.next()) {
        if (key->kind == Token::Close) return true;
        if (key->kind == Token::Open) return false;  // a block without a key: damage
        auto value = tokens.next();
        if (!value) return false;
        // Added before the value is looked at, so a key survives damage behind it. The reference
        // stays valid through the recursion, which grows only this entry's own children.
        KeyValue& entry = keys.emplace_back();
        entry.key = std::move(key->text);
        if (value->kind == Token::Close) return true;  // a key without a value
        if (value->kind == Token::Text) {
            entry.value = std::move(value->text);
            continue;
        }
        entry.isBlock = true;
        if (depth == maxDepth || !readBlock(tokens, entry.children, depth + 1)) return false;
    }
    return false;
}

bool sameKey(std::string_view a, std::string_view b) { return foldCase(a) == foldCase(b); }

bool isNumber(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<std::string> libraryPath(const KeyValue& library) {
    if (!library.isBlock) return library.value;
    for (const KeyValue& entry : library.children) {
        if (!entry.isBlock && sameKey(entry.key, "path")) return entry.value;
    }
    return std::nullopt;
}

}  // namespace

std::vector<KeyValue> parseKeyValues(std::string_view text) {
    Tokens tokens(text);
    std::vector<KeyValue> keys;
    // The result says nothing here: intact text also ends in false, as no "}" closes the top
    // level, while a stray "}" gives true and ends the reading.
    readBlock(tokens, keys, 0);
    return keys;
}

std::vector<std::string> steamLibraryFolders(std::string_view vdfText) {
    std::vector<std::string> folders;
    for (const KeyValue& top : parseKeyValues(vdfText)) {
        if (!top.isBlock || !sameKey(top.key, "libraryfolders")) continue;
        for (const KeyValue& library : top.children) {
            // Passes over the settings that stand beside the numbered libraries.
            if (!isNumber(library.key)) continue;
            const auto path = libraryPath(library);
            if (path && path->starts_with('/')) folders.push_back(*path);
        }
        // Only the first block of that name counts; a plain key of that name is passed over above.
        break;
    }
    return folders;
}

}  // namespace sys
