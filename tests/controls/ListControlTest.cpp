/*
 * Checks what a list control does by itself, with no window or widget: keys, clicks, type-ahead,
 * tooltips and picture size. The tests drive the base control through a small subclass that
 * supplies fixed rows and records the selecting and opening calls it gets back. They then compare
 * the selected row, the returned values and those records. Keys and typed letters run from tables
 * of cases, where a starting row of -1 means nothing is clicked first. Time is passed in by the
 * test, so no test has to wait for a pause.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/controls/ListControl.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A list of fixed rows: what a key does is the same in every list.
class FixedList : public TListControl {
public:
    explicit FixedList(std::vector<std::string> texts)
        : TListControl(nullptr, nullptr), texts_(std::move(texts)) {}

    int RowCount() const override { return static_cast<int>(texts_.size()); }
    // at() throws for a row outside the list, -1 included, so a request for a missing row can't
    // pass unnoticed.
    ListRow Row(int row) const override { return {texts_.at(row), RowPicture::File, 0}; }
    void Accept(ControlVisitor& /*visitor*/) override {}

    // Kept in order of opening, so an extra, missing or misplaced opening fails the comparison.
    std::vector<int> opened;
    // Counts calls, so a repeated notice for the same row would show.
    int selections = 0;

protected:
    void rowSelected() override { ++selections; }
    void rowOpened(int row) override { opened.push_back(row); }

private:
    std::vector<std::string> texts_;
};

std::vector<std::string> tenRows() {
    return {"a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9"};
}

struct KeyCase {
    const char* name;
    int selected;  // before the key
    ListKey key;
    int expected;
};

class KeyTest : public testing::TestWithParam<KeyCase> {};

// Four rows show at once, so a page is three rows on, as in the system's list boxes.
TEST_P(KeyTest, MovesTheSelection) {
    FixedList list(tenRows());
    // The page length comes from this height, so it is set before the key: four rows less one
    // takes PageDown from row 2 to row 5.
    list.SetViewSize(100, 4);
    if (GetParam().selected >= 0) list.Click(GetParam().selected);

    // The key counts as handled even where the selection can't move, as with Down on row 9.
    EXPECT_TRUE(list.KeyDown(GetParam().key));

    EXPECT_EQ(list.SelectedRow(), GetParam().expected);
}

// With nothing selected, PageDown counts from row 0 and lands on 3, not on -1 + 3 = 2. From row 8
// it would reach 11 and is held at 9.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTest,
    testing::Values(KeyCase{"FirstDownSelectsTheFirstRow", -1, ListKey::Down, 0},
                    KeyCase{"FirstUpSelectsTheFirstRow", -1, ListKey::Up, 0},
                    KeyCase{"Down", 4, ListKey::Down, 5},
                    KeyCase{"Up", 4, ListKey::Up, 3},
                    KeyCase{"DownStopsAtTheLastRow", 9, ListKey::Down, 9},
                    KeyCase{"UpStopsAtTheFirstRow", 0, ListKey::Up, 0},
                    KeyCase{"Home", 6, ListKey::Home, 0},
                    KeyCase{"End", 2, ListKey::End, 9},
                    KeyCase{"PageDown", 2, ListKey::PageDown, 5},
                    KeyCase{"PageDownStopsAtTheLastRow", 8, ListKey::PageDown, 9},
                    KeyCase{"FirstPageDown", -1, ListKey::PageDown, 3},
                    KeyCase{"PageUp", 7, ListKey::PageUp, 4},
                    KeyCase{"PageUpStopsAtTheFirstRow", 1, ListKey::PageUp, 0}),
    [](const testing::TestParamInfo<KeyCase>& key) { return std::string(key.param.name); });

TEST(ListControlTest, KeysInAnEmptyListSelectNothing) {
    FixedList list({});
    EXPECT_TRUE(list.KeyDown(ListKey::Down));
    EXPECT_FALSE(list.KeyDown(ListKey::Enter));
    EXPECT_EQ(list.SelectedRow(), -1);
}

TEST(ListControlTest, EnterAndDoubleClickOpenARowAndAClickOnlySelects) {
    FixedList list(tenRows());
    list.Click(3);
    EXPECT_EQ(list.selections, 1);
    EXPECT_TRUE(list.opened.empty());

    EXPECT_TRUE(list.KeyDown(ListKey::Enter));
    list.DoubleClick(7);
    list.DoubleClick(10);  // no such row

    EXPECT_EQ(list.opened, (std::vector<int>{3, 7}));
    // Double-clicking row 7 opened it without selecting it, so row 3 is still selected here and
    // the count stays at 1.
    list.Click(3);
    EXPECT_EQ(list.selections, 1) << "the row was selected already";
}

TEST(ListControlTest, EnterWithNothingSelectedIsLeftToTheWindow) {
    FixedList list(tenRows());
    EXPECT_FALSE(list.KeyDown(ListKey::Enter));
    EXPECT_TRUE(list.opened.empty());
}

struct TypeAheadCase {
    const char* name;
    // Strings rather than chars, since a letter such as "Я" takes two bytes in UTF-8.
    std::vector<std::string> typed;  // one character each, typed 0.1 s apart
    int selected;                    // before typing
    int expected;
};

class TypeAheadTest : public testing::TestWithParam<TypeAheadCase> {};

TEST_P(TypeAheadTest, SelectsTheRowThatStartsWithWhatWasTyped) {
    // Rows 1 and 2 share a first letter, as do rows 4 and 5. Typing "b" selects 1, and "r" then
    // makes "br", which only row 2 matches.
    FixedList list({"Alpha.w3g", "beta.w3g", "Bravo.w3g", "Échec.w3g", "Яблоко.w3g", "ярус.w3g"});
    if (GetParam().selected >= 0) list.Click(GetParam().selected);
    Clock::time_point at = Clock::now();
    for (const std::string& character : GetParam().typed) {
        EXPECT_TRUE(list.TypeCharacter(character, at));
        // The step must stay within typeAheadPause, or the second letter would start a new search.
        at += 100ms;
    }
    EXPECT_EQ(list.SelectedRow(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, TypeAheadTest,
    testing::Values(TypeAheadCase{"OneLetterWithoutRegardToCase", {"b"}, -1, 1},
                    TypeAheadCase{"TheSameLetterMovesOnToTheNextRow", {"B"}, 1, 2},
                    TypeAheadCase{"TheSameLetterWrapsRound", {"b"}, 2, 1},
                    TypeAheadCase{"LettersInARowSearchFromTheSelectedRow", {"b", "r"}, -1, 2},
                    TypeAheadCase{"ASmallLetterFindsACapital", {"a"}, -1, 0},
                    TypeAheadCase{"CapitalsFindSmallLetters", {"B", "E"}, -1, 1},
                    TypeAheadCase{"AnAccentedCapitalFindsItsName", {"é"}, -1, 3},
                    TypeAheadCase{"CyrillicWithoutRegardToCase", {"Я", "р"}, -1, 5},
                    TypeAheadCase{"ALetterNoRowStartsWithSelectsNothing", {"z"}, -1, -1},
                    TypeAheadCase{"ALetterNoRowStartsWithKeepsTheSelection", {"z"}, 2, 2}),
    [](const testing::TestParamInfo<TypeAheadCase>& typed) {
        return std::string(typed.param.name);
    });

TEST(ListControlTest, APauseStartsANewSearch) {
    FixedList list({"Alpha.w3g", "beta.w3g", "Bravo.w3g"});
    const Clock::time_point at = Clock::now();
    list.TypeCharacter("b", at);
    // One millisecond past the pause the search text is "r" alone, so row 1 stays selected. Had
    // "b" been kept, "br" would have selected Bravo, row 2.
    list.TypeCharacter("r", at + TListControl::typeAheadPause + 1ms);
    EXPECT_EQ(list.SelectedRow(), 1) << "\"r\" alone matches nothing";
    EXPECT_FALSE(list.TypeCharacter("\r", at)) << "control characters are the window's";
}

// A view that needs more than its width for a row shows the whole text in a tooltip.
TEST(ListControlTest, OnlyARowTheViewCutsHasATooltip) {
    FixedList list({"short.w3g", "a rather long replay name.w3g"});
    list.SetViewSize(120, 4);
    EXPECT_EQ(list.RowTooltip(0, 60), "");
    EXPECT_EQ(list.RowTooltip(1, 120), "") << "just fits";
    EXPECT_EQ(list.RowTooltip(1, 121), "a rather long replay name.w3g");
    // The width of 500 exceeds the view's 120, so only the missing row can make this text empty.
    EXPECT_EQ(list.RowTooltip(2, 500), "") << "no such row";
}

TEST(ListControlTest, PicturesAre16PixelsAnd12InShorterRows) {
    FixedList list({});
    EXPECT_EQ(list.IconSide(), 16);
    list.SetItemHeight(15);
    EXPECT_EQ(list.IconSide(), 12);
    // Raising the height again shows that the size follows the current height and doesn't stay at
    // 12.
    list.SetItemHeight(20);
    EXPECT_EQ(list.IconSide(), 16);
}

}  // namespace
