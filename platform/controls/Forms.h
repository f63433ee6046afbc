#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controls/Controls.h"

enum class TPosition { poDesigned, poDesktopCenter };
enum class TFormBorderStyle { bsSizeable, bsSingle, bsToolWindow };
enum class TCloseAction { caNone, caHide, caFree, caMinimize };
enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2 };

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
// Files dragged onto a form, as the system names them (host paths).
using TDragFilesEvent =
    std::function<void(TObject* Sender, const std::vector<std::string>& Files, bool& Accept)>;
using TDropFilesEvent = std::function<void(TObject* Sender, const std::vector<std::string>& Files)>;

// A window. It is built from its design in the constructor; the toolkit makes its view the
// first time it is shown and keeps it for the form's life.
class TForm : public TWinControl {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    // Outer size comes from SetBounds; SetClientSize sets the inside instead.
    void SetClientSize(int width, int height);
    // The inside: with AutoSize the bounding box of the controls, else what SetClientSize
    // gave, else the outer size (the toolkit's frame then comes on top).
    int ClientWidth() const;
    int ClientHeight() const;
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);
    // poDesktopCenter centres the form on the desktop the first time it is shown; later it
    // shows where it was when it was last hidden.
    TPosition Position() const { return position_; }
    void SetPosition(TPosition position);
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle style);

    bool Visible() const { return visible_; }
    void Show();
    // Shows the form modally and returns when it has been closed; the other forms take no
    // input meanwhile. A modal form is hidden, not destroyed, when it closes.
    int ShowModal();
    // Runs OnClose; unless it raised an error (which the error box shows) or set the action
    // to caNone, hides the form: a modal form ends its loop with mrCancel, the main form ends
    // the application. Once OnClose has raised an error, the next close goes without it: the
    // player has been told, and a window that can never close would trap them.
    void Close();

    // The controls Tab stops at, in tab order: each windowed control's own controls follow
    // it, ordered by TabOrder and then by creation.
    std::vector<TControl*> TabStops() const;
    // The tab stop after `from` (before it, backwards), round the window; from a control that
    // is none, the first (the last). Null when the window has none.
    TControl* NextTabStop(const TControl* from, bool forward) const;
    // Alt with a character: clicks the button whose access key it is. False when none is.
    bool AccessKey(std::string_view character);
    // The buttons underline their access keys while the toolkit says Alt is held.
    bool AccessKeysShown() const { return accessKeysShown_; }
    void ShowAccessKeys(bool shown);
    // Escape: a modal form closes as its close box closes it. False when the form does
    // nothing with it.
    bool Escape();

    // Raised the first time the form becomes the focused window, and never again: not when
    // the focus comes back from a modal form or from another program.
    TNotifyEvent OnActivate;
    TCloseEvent OnClose;
    // What the toolkit calls whenever the form becomes the focused window.
    void Activate();

    // A form with OnDropFiles takes files dropped on it. OnDragFiles says whether a drag's
    // files are wanted (all are, without it); the toolkit refuses the others at the pointer.
    TDragFilesEvent OnDragFiles;
    TDropFilesEvent OnDropFiles;
    // For the toolkit, through the event guard, as a drag comes over the form: whether it
    // takes these files now. No form takes a drop while a modal form or box is open.
    bool AcceptsDrop(const std::vector<std::string>& files);
    // For the toolkit, through the event guard: the files dropped, which the form takes when
    // AcceptsDrop says so.
    void DropFiles(const std::vector<std::string>& files);

    void Accept(ControlVisitor& visitor) override;

private:
    void hide();

    std::string caption_;
    int clientWidth_ = -1, clientHeight_ = -1;
    bool autoSize_ = false;
    TPosition position_ = TPosition::poDesigned;
    TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSizeable;
    bool visible_ = false;
    bool activated_ = false;
    bool modal_ = false;
    bool closeFailed_ = false;
    bool accessKeysShown_ = false;
    int modalResult_ = mrNone;
};

// The form that holds `control`, or `control` itself when it is a form; null when it is in none.
const TForm* formHolding(const TControl& control);

class TApplication : public TComponent {
public:
    TApplication();

    // Nothing to prepare: the toolkit was installed by whoever started the application.
    void Initialize() {}
    const std::string& Title() const { return title_; }
    void SetTitle(std::string title);

    // Creates a form into `reference`; the first form created becomes the main form.
    template <typename Form>
    void CreateForm(Form*& reference) {
        reference = new Form(this);
        addForm(*reference);
    }
    TForm* MainForm() const { return mainForm_; }

    // Shows the main form, lets the toolkit prepare the other forms while the user has not yet
    // asked for them, and runs the event loop until the main form closes or the application
    // ends otherwise (Terminate).
    void Run();
    // Marks the application as ending and ends the event loop; no form is closed. The
    // main form's close calls it, and so does the end of the desktop session.
    void Terminate();
    bool Terminated() const { return terminated_; }

    // Whether a modal form or a box is open. A ModalScope counts one for its life.
    bool ModalOpen() const { return modalDepth_ > 0; }
    class ModalScope {
    public:
        ModalScope();
        ~ModalScope();
        ModalScope(const ModalScope&) = delete;
        ModalScope& operator=(const ModalScope&) = delete;

    private:
        TApplication* application_;
    };

    // Runs an event handler. An error it raises ends it and is shown in the error box; it
    // never reaches the toolkit's event loop. True when the handler raised no error.
    bool HandleEvent(const std::function<void()>& handler);
    // The error box: caption the title, the message (with "." added unless it ends in a
    // character at or below "."), an error icon, one OK button.
    void ShowException(const std::exception& error);

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    void addForm(TForm& form);

    std::string title_;
    std::vector<TForm*> forms_;  // in the order created
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
    int modalDepth_ = 0;
};

// The application object, there from the start of the process to its end. Tests may point
// it at an application of their own for a while.
extern TApplication* Application;

// The text of the error box for an error's message.
std::string errorBoxText(const std::string& message);
