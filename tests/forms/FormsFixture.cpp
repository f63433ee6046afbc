/*
 * Creates both global forms for each test, clears their pointers afterwards, and helps tests fill
 * the registry and select a listed file.
 */
#include "tests/forms/FormsFixture.h"

#include <algorithm>

namespace testing_support {

FormsTest::FormsTest() {
    application->CreateForm(Form1);
    application->CreateForm(Form2);
}

FormsTest::~FormsTest() {
    Form1 = nullptr;
    Form2 = nullptr;
}

void FormsTest::writeUserRegistry(const std::string& values) {
    // Four backslashes here put two in the file, the hive's escape for one.
    writeFile(host.userHive(), wineUserHive("[Software\\\\Blizzard Entertainment\\\\Warcraft III] "
                                            "1700000000\n#time=1d9a1b2c3d4e5f6\n" +
                                            values));
}

void FormsTest::selectFile(const std::string& name) {
    const auto& items = Form1->FileListBox1->Items();
    const auto found = std::find(items.begin(), items.end(), name);
    // A failed assertion returns from this helper only; the calling test runs on.
    ASSERT_NE(found, items.end()) << name << " is not listed";
    Form1->FileListBox1->SetItemIndex(static_cast<int>(found - items.begin()));
}

}  // namespace testing_support
