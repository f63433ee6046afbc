#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/controls/Controls.h"

enum class TPosition { poDesigned, poDesktopCenter };
enum class TFormBorderStyle { bsSizeable, bsSingle, bsToolWindow };
enum class TCloseAction { caNone, caHide, caFree, caMinimize };
enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2 };

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

class FormView;

class TForm : public TWinControl {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    // Outer size comes from SetBounds; ClientWidth/Height set the inside instead.
    void SetClientSize(int width, int height);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);
    TPosition Position() const { return position_; }
    void SetPosition(TPosition position);
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle style);

    bool Visible() const;
    void Show();
    // Shows the form modally and returns when it has been closed; the other forms take no
    // input meanwhile. A modal form is hidden, not destroyed, when it closes.
    int ShowModal();
    // Runs OnClose; unless it raised an error, hides the form (a modal form ends its loop
    // with mrCancel, the main form ends the application).
    void Close();

    TNotifyEvent OnActivate;
    TCloseEvent OnClose;

    void Accept(ControlVisitor& visitor) override;

private:
    std::string caption_;
    bool autoSize_ = false;
    TPosition position_ = TPosition::poDesigned;
    TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSizeable;
};

class Toolkit;

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    void Initialize();
    const std::string& Title() const { return title_; }
    void SetTitle(std::string title);

    // Creates a form into `reference`; the first form created becomes the main form.
    template <typename Form>
    void CreateForm(Form*& reference) {
        reference = new Form(this);
        addForm(*reference);
    }
    TForm* MainForm() const { return mainForm_; }

    // Runs the event loop until the main form closes or the desktop session ends.
    void Run();

    // Runs an event handler. An error it raises ends it and is shown in the error box; it
    // never reaches the toolkit's event loop.
    void HandleEvent(const std::function<void()>& handler);
    // The error box: caption the title, the message (with "." added unless it ends in a
    // character at or below "."), an error icon, one OK button.
    void ShowException(const std::exception& error);

private:
    void addForm(TForm& form);

    std::string title_;
    TForm* mainForm_ = nullptr;
    std::vector<TForm*> forms_;
};

extern TApplication* Application;

// The text of the error box for an error's message.
std::string errorBoxText(const std::string& message);
