// Run with the collation locale set to Russian (see CMakeLists.txt): the user's locale, not
// the root collation, orders the names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system/FolderListing.h"
#include "tests/support/FakeHost.h"

namespace {

TEST(CollationLocale, ARussianLocaleSortsCyrillicBeforeLatin) {
    testing_support::FakeHost host;
    host.install();
    for (const char* name : {"beta.w3g", "Альфа.w3g", "alpha.w3g", "бета.w3g"})
        testing_support::writeFile(host.driveC() / "Replays" / name, "");
    EXPECT_EQ(sys::filesMatching("C:\\Replays", "*.w3g"),
              (std::vector<std::string>{"Альфа.w3g", "бета.w3g", "alpha.w3g", "beta.w3g"}));
}

}  // namespace
