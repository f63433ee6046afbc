// The list views' contract on Qt: the views are QListView and QComboBox widgets.
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QToolButton>
#include <QListView>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <filesystem>

#include "tests/controls/ListViewDriver.h"
#include "tests/controls/WidgetLookup.h"
#include "tests/support/FakeHost.h"

namespace {

using testing_support::findView;

// Drives list controls through the Qt widgets that show them: it sends key, mouse and help events
// to a widget and reads back what that widget then holds. findView leads from a control to its
// widget, and private helpers find a row's centre, the focus within a form and the real path
// behind a Windows path. The constructor lays out the fake drives and then installs the host, so
// the file methods work below the host's drive C. Tests reach the driver through
// makeListViewDriver and the ListViewDriver interface.
Qt::Key qtKey(ListKey key) {
    switch (key) {
        case ListKey::Up:
            return Qt::Key_Up;
        case ListKey::Down:
            return Qt::Key_Down;
        case ListKey::Home:
            return Qt::Key_Home;
        case ListKey::End:
            return Qt::Key_End;
        case ListKey::PageUp:
            return Qt::Key_PageUp;
        case ListKey::PageDown:
            return Qt::Key_PageDown;
        case ListKey::Enter:
            break;
    }
    // Enter leaves the switch by its break and ends here; so would a key added to ListKey without
    // a case of its own.
    return Qt::Key_Return;
}

// Drive C holds the scratch folder; drive D is there to be picked.
class QtListViewDriver final : public ListViewDriver {
public:
    QtListViewDriver() {
        std::filesystem::create_directories(host_.driveC() / "Scratch");
        std::filesystem::create_directories(host_.root() / "d");
        host_.linkDrive('d', host_.root() / "d");
        host_.install();
    }

    std::string folder() const override { return "C:\\Scratch"; }
    void makeFolder(const std::string& windowsPath) override {
        std::filesystem::create_directories(hostPath(windowsPath));
    }
    void writeFile(const std::string& windowsPath, const std::string& content) override {
        // The qualified name is needed: inside the class a plain writeFile would find this method
        // instead of the free function.
        testing_support::writeFile(hostPath(windowsPath), content);
    }

    bool runEventsUntil(const std::function<bool()>& done) override {
        // Events are handled while it waits, for at most five seconds; false means that `done`
        // still did not hold by then.
        return QTest::qWaitFor(done, 5000);
    }

    std::vector<std::string> rowsShown(const TListControl& list) override {
        // Read from the model, so rows scrolled out of sight are listed too.
        const QAbstractItemModel& model = *view(list).model();
        std::vector<std::string> rows;
        for (int row = 0; row < model.rowCount(); ++row)
            rows.push_back(model.index(row, 0).data().toString().toStdString());
        return rows;
    }

    int selectionShown(const TListControl& list) override {
        const QModelIndexList selected = view(list).selectionModel()->selectedRows();
        // With several rows selected this reports the first that Qt lists; -1 stands for no
        // selection.
        return selected.isEmpty() ? -1 : selected.front().row();
    }

    int rowHeightShown(const TListControl& list) override {
        QListView& shown = view(list);
        return shown.visualRect(shown.model()->index(0, 0)).height();
    }

    void press(const TListControl& list, ListKey key) override {
        QTest::keyClick(&view(list), qtKey(key));
    }

    void type(const TListControl& list, const std::string& character) override {
        QTest::keyClicks(&view(list), QString::fromStdString(character));
    }

    void click(const TListControl& list, int row) override {
        QListView& shown = view(list);
        // The viewport gets the click, since centreOf gives a point in viewport coordinates.
        QTest::mouseClick(shown.viewport(), Qt::LeftButton, {}, centreOf(shown, row));
    }

    void doubleClick(const TListControl& list, int row) override {
        QListView& shown = view(list);
        QTest::mouseDClick(shown.viewport(), Qt::LeftButton, {}, centreOf(shown, row));
    }

    std::string tooltipOver(const TListControl& list, int row) override {
        QListView& shown = view(list);
        QToolTip::hideText();
        // An older tooltip has to be gone first, or isVisible() below would take it for this
        // row's. If it stays, this phrase comes back in place of a tooltip's text.
        if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); })) return "a tooltip stays";
        const QPoint at = centreOf(shown, row);
        QHelpEvent event(QEvent::ToolTip, at, shown.viewport()->mapToGlobal(at));
        // Sending the help event directly spares the hover delay; it is handled before sendEvent
        // returns, so the tooltip can be looked for at once.
        QApplication::sendEvent(shown.viewport(), &event);
        if (!QToolTip::isVisible()) return {};
        // What the tooltip shows: its markup read as Qt reads it.
        QTextDocument shownText;
        // The text "<b>x</b>" reads back as "x", while "a & b", which has no tags, is kept as it
        // stands.
        if (Qt::mightBeRichText(QToolTip::text()))
            shownText.setHtml(QToolTip::text());
        else
            shownText.setPlainText(QToolTip::text());
        return shownText.toPlainText().toStdString();
    }

    AccessibleText accessibleText(const TListControl& list, int row) override {
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&view(list));
        // A negative row asks for the texts of the list itself, any other for those of the child
        // at that index.
        if (row >= 0) read = read->child(row);
        if (read == nullptr) return {"no such row", ""};
        return {read->text(QAccessible::Name).toStdString(),
                read->text(QAccessible::Description).toStdString()};
    }

    // What QComboBox does when the user picks an entry of its drop-down list.
    void pickDrive(const TDriveComboBox& drives, int row) override {
        QComboBox& combo = *findView<QComboBox>(drives);
        // setCurrentIndex does not emit activated, which Qt keeps for a user's choice, so the
        // signal is emitted by hand. The index goes first, so that a handler already finds the new
        // entry current.
        combo.setCurrentIndex(row);
        emit combo.activated(row);
    }

    int driveShown(const TDriveComboBox& drives) override {
        return findView<QComboBox>(drives)->currentIndex();
    }

    void tab(const TForm& form, bool backwards) override {
        // QWidget takes Tab with Shift as a step backwards, as it does Backtab.
        QTest::keyClick(focusIn(form), Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
    }

    void holdAlt(const TForm& form, bool held) override {
        if (held)
            QTest::keyPress(focusIn(form), Qt::Key_Alt, Qt::AltModifier);
        else
            QTest::keyRelease(focusIn(form), Qt::Key_Alt);
    }

    // What Qt makes of a letter typed with Alt: the key is the letter's upper case.
    void altWith(const TForm& form, const std::string& character) override {
        const QString text = QString::fromStdString(character);
        // For "d" the key is 0x44, the code of "D", while the event's text stays "d". The string
        // must not be empty, since its first character is read.
        QKeyEvent press(QEvent::KeyPress, text.toUpper().at(0).unicode(), Qt::AltModifier, text);
        QApplication::sendEvent(focusIn(form), &press);
    }

    void escapeSoon(const TForm& form) override {
        // Returns at once and sends the key from the event loop, so the caller can enter a
        // blocking call first. The focus is looked up when the timer fires, and the form must
        // still exist then.
        QTimer::singleShot(0, [&form, this] { QTest::keyClick(focusIn(form), Qt::Key_Escape); });
    }

    const TControl* focused(const TForm& form) override {
        for (const TControl* stop : form.TabStops()) {
            if (findView(*stop) == QApplication::focusWidget()) return stop;
        }
        return nullptr;
    }

    std::string tooltipOf(const TSpeedButton& button) override {
        return findView<QToolButton>(button)->toolTip().toStdString();
    }

private:
    static QWidget* focusIn(const TForm& form) {
        QWidget* window = findView(form);
        // A window remembers its focus widget even while it is not the active one; without one,
        // the window itself gets the keys.
        return window->focusWidget() != nullptr ? window->focusWidget() : window;
    }

    std::filesystem::path hostPath(const std::string& windowsPath) const {
        // Drops the three characters of "C:\", so "C:\Scratch\a.txt" becomes "Scratch/a.txt" below
        // drive C. The letter is not looked at: the path must be a full one on C.
        std::string inDriveC = windowsPath.substr(3);
        std::replace(inDriveC.begin(), inDriveC.end(), '\\', '/');
        return host_.driveC() / inDriveC;
    }

    static QListView& view(const TListControl& list) { return *findView<QListView>(list); }

    // Scrolls the row into view first, as the user would.
    static QPoint centreOf(QListView& view, int row) {
        // Scrolling moves the row's rectangle, so it has to come before visualRect; a row below
        // the lower edge would otherwise give a point outside the viewport.
        view.scrollTo(view.model()->index(row, 0));
        return view.visualRect(view.model()->index(row, 0)).center();
    }

    testing_support::FakeHost host_;
};

}  // namespace

std::unique_ptr<ListViewDriver> makeListViewDriver() {
    return std::make_unique<QtListViewDriver>();
}
