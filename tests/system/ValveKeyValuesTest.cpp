/*
 * Checks sys::steamLibraryFolders, which reduces the text of a libraryfolders.vdf to its library
 * paths, and sys::parseKeyValues, which gives the tree of keys. All input is text held in memory,
 * so nothing here touches the disk. Cut off or too deeply nested text is expected to give what was
 * read before the trouble, not an error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system/posix/ValveKeyValues.h"

namespace {

using Folders = std::vector<std::string>;

// libraryfolders.vdf as Steam writes it today: one block per library, each with its games.
constexpr const char* currentFile = R"("libraryfolders"
{
	"0"
	{
		"path"		"/home/player/.local/share/Steam"
		"label"		""
		"contentid"		"4012384528149316711"
		"totalsize"		"0"
		"apps"
		{
			"228980"		"353200347"
		}
	}
	"1"
	{
		"path"		"/run/media/mmcblk0p1"
		"label"		"SD card"
		"apps"
		{
			"2000"		"1000"
		}
	}
}
)";

struct LibraryCase {
    const char* description;
    std::string text;
    Folders expected;
};

TEST(SteamLibraryFolders, ReadsTheLibrariesOfEachFormAndDamage) {
    // A std::string, so that two cases can cut it with substr at a mark located by find. Cutting 4
    // characters into "/run/media" leaves an open quote and /run, and that unfinished text must
    // not come out as a library.
    const std::string current = currentFile;
    const LibraryCase cases[] = {
        {"blocks nested in blocks, in the file's order",
         current,
         {"/home/player/.local/share/Steam", "/run/media/mmcblk0p1"}},
        {"the older form: a numbered key's text is the library",
         "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\t\"1700000000\"\n"
         "\t\"ContentStatsID\"\t\t\"-1\"\n\t\"1\"\t\t\"/mnt/games/SteamLibrary\"\n}\n",
         {"/mnt/games/SteamLibrary"}},
        {"escapes in quoted strings; a backslash before another character stays",
         R"("libraryfolders" { "0" { "path" "/mnt/a \"quoted\" \\ name\tx\q" } })",
         {"/mnt/a \"quoted\" \\ name\tx\\q"}},
        {"keys match without regard to case; bare words, comments and conditionals",
         "// written by hand\nLibraryFolders {\n  1 { Path /mnt/one [$LINUX] }\n"
         "  2 { PATH \"/mnt/two\" } // the card\n}\n",
         {"/mnt/one", "/mnt/two"}},
        {"cut off inside the second library's path: the first stays",
         current.substr(0, current.find("/run/media") + 4),
         {"/home/player/.local/share/Steam"}},
        {"cut off after the second library's path: both stay",
         current.substr(0, current.find("\"label\"\t\t\"SD card\"")),
         {"/home/player/.local/share/Steam", "/run/media/mmcblk0p1"}},
        {"only absolute paths, only numbered keys",
         R"("libraryfolders" { "0" { "path" "relative/library" } "x" { "path" "/mnt/x" }
            "1" { "path" "" } "2" { "label" "/mnt/label" } "3" { "path" "/mnt/three" } })",
         {"/mnt/three"}},
        {"another top-level block is not the list",
         R"("config" { "0" { "path" "/mnt/zero" } } "libraryfolders" { "0" { "path" "/mnt/a" } })",
         {"/mnt/a"}},
        {"a block without a key ends the reading",
         R"("libraryfolders" { "0" { "path" "/mnt/a" } { "1" { "path" "/mnt/b" } } })",
         {"/mnt/a"}},
        {"no libraries", "", {}},
        {"no libraries: not the format", "\x01\x02\x00\xff binary", {}},
    };
    for (const auto& [description, text, expected] : cases) {
        SCOPED_TRACE(description);
        EXPECT_EQ(sys::steamLibraryFolders(text), expected);
    }
}

// Nesting beyond what any Steam file holds ends the reading there, without going deeper.
TEST(ValveKeyValues, NestingIsBounded) {
    std::string deep;
    // Each round opens one more block and none is closed, so a parser that recursed once per level
    // without a limit could exhaust its stack.
    for (int i = 0; i < 100000; ++i) deep += "\"k\" { ";
    const auto keys = sys::parseKeyValues("\"first\" \"1\" " + deep);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].value, "1");
    int depth = 0;
    // Steps from the outermost "k" to its first child until a key has none. 32 steps mean a chain
    // of 33 keys, counting keys[1] itself.
    for (const sys::KeyValue* key = &keys[1]; !key->children.empty(); key = &key->children[0])
        ++depth;
    EXPECT_EQ(depth, 32);
}

TEST(ValveKeyValues, KeepsTextAndBlocksApart) {
    const auto keys = sys::parseKeyValues(R"("a" "1" "b" { "c" "2" } "d" {} "e")");
    // The closing "e" has neither text nor a block after it and gives no entry, so four top-level
    // keys in the text make three here.
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_FALSE(keys[0].isBlock);
    EXPECT_EQ(keys[0].value, "1");
    EXPECT_TRUE(keys[1].isBlock);
    ASSERT_EQ(keys[1].children.size(), 1u);
    EXPECT_EQ(keys[1].children[0].key, "c");
    // Having no children does not tell an empty block from a key with text; isBlock does.
    EXPECT_TRUE(keys[2].isBlock);
    EXPECT_TRUE(keys[2].children.empty());
}

}  // namespace
