#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/Buttons.h"
#include "platform/controls/FileCtrl.h"
#include "platform/controls/Forms.h"

// What the list views' contract tests ask of a toolkit, each toolkit answering through its own
// widgets: the tests run the same on Qt (the Linux build) and on Win32 (the Windows build).
class ListViewDriver {
public:
    virtual ~ListViewDriver() = default;

    // A scratch folder the tests may fill, as a Windows path; and making things in it.
    virtual std::string folder() const = 0;
    virtual void makeFolder(const std::string& windowsPath) = 0;
    virtual void writeFile(const std::string& windowsPath,
                           const std::string& content = "replay") = 0;

    // Runs the toolkit's event loop until `done` holds; false when it does not in 5 s.
    virtual bool runEventsUntil(const std::function<bool()>& done) = 0;

    // The rows the list's view holds, and the row it shows selected (-1 for none).
    virtual std::vector<std::string> rowsShown(const TListControl& list) = 0;
    virtual int selectionShown(const TListControl& list) = 0;
    // The pixel height of a row in the view, at the screen's scale of 1.
    virtual int rowHeightShown(const TListControl& list) = 0;
    // The user's input, sent to the view as the system would send it.
    virtual void press(const TListControl& list, ListKey key) = 0;
    virtual void type(const TListControl& list, const std::string& character) = 0;
    virtual void click(const TListControl& list, int row) = 0;
    virtual void doubleClick(const TListControl& list, int row) = 0;
    // The tooltip the view shows with the pointer on `row`, or empty text.
    virtual std::string tooltipOver(const TListControl& list, int row) = 0;
    // What a screen reader reads of `row` (of the list itself for -1): its name and its
    // description.
    struct AccessibleText {
        std::string name, description;
    };
    virtual AccessibleText accessibleText(const TListControl& list, int row) = 0;
    // Picks entry `row` of the drive selector's drop-down list, as the user does.
    virtual void pickDrive(const TDriveComboBox& drives, int row) = 0;
    virtual int driveShown(const TDriveComboBox& drives) = 0;

    // The window's keys, pressed where the focus is as the system would deliver them, and run
    // through the toolkit's event loop. `character` is what the keyboard's layout types.
    virtual void tab(const TForm& form, bool backwards) = 0;
    virtual void holdAlt(const TForm& form, bool held) = 0;
    virtual void altWith(const TForm& form, const std::string& character) = 0;
    // Escape reaches the form from the event loop that runs next (a modal form's).
    virtual void escapeSoon(const TForm& form) = 0;
    // The control whose view has the focus, or null.
    virtual const TControl* focused(const TForm& form) = 0;
    // The tooltip of a button's view.
    virtual std::string tooltipOf(const TSpeedButton& button) = 0;
};

// The driver of the toolkit this test program is built with.
std::unique_ptr<ListViewDriver> makeListViewDriver();
