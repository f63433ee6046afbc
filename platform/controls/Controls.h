#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The base of every component, control and window. Each control keeps its whole state here,
// in plain C++; a toolkit (Qt widgets on Linux, native Win32 controls on Windows) shows that
// state through a ControlView and reports the user's input back by calling the control's
// methods. A list's behaviour, what each key and click does, is its control's (ListControl.h).

class TObject {
public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

enum class TOperation { opRemove };

// Frees the components it owns when it goes, the last created first.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }
    // Frees the components it owns now, the last created first, as its destructor would.
    void DestroyComponents();
    // For a component that keeps a pointer to this one: it is told, by its
    // Notification(this, opRemove), when this one is freed. The tie goes both ways, so
    // whichever of the two goes first, the other hears of it, and never of a freed one.
    void FreeNotification(TComponent* component);

    std::string Name;

protected:
    // `component`, whose free notification was asked for, is going: drop every pointer to it.
    virtual void Notification(TComponent* /*component*/, TOperation /*operation*/) {}

private:
    TComponent* owner_;
    std::vector<TComponent*> owned_;
    std::vector<TComponent*> freeNotifies_;
};

enum class TColor { clBtnFace, clScrollBar, clWindow, clWindowText };

enum class TFontCharset { DEFAULT_CHARSET, RUSSIAN_CHARSET };

enum TFontStyle : unsigned { fsBold = 1u << 0, fsItalic = 1u << 1 };

struct TFont {
    std::string Name = "MS Sans Serif";
    int Height = 11;  // pixels
    TFontCharset Charset = TFontCharset::DEFAULT_CHARSET;
    unsigned Style = 0;  // TFontStyle bits
};

enum class TBorderStyle { bsNone, bsSingle };
enum class TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum class TBevelKind { bkNone, bkTile, bkSoft, bkFlat };

// What a view is told when its control changed, so that a list need not rebuild itself for a
// new selection.
enum class ControlChange { Appearance, Contents, Selection };

class ControlView {
public:
    virtual ~ControlView() = default;
    virtual void changed(ControlChange change) = 0;
};

class ControlVisitor;
class TWinControl;

class TControl : public TComponent {
public:
    TControl(TComponent* owner, TWinControl* parent);
    ~TControl() override;

    TWinControl* Parent() const { return parent_; }

    void SetBounds(int left, int top, int width, int height);
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    const TFont& Font() const { return font_; }
    void SetFont(const TFont& font);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int order);
    // Whether Tab stops at the control: the fields, the lists and the drive selectors do.
    virtual bool TabStop() const { return false; }
    // What a screen reader says for the control. Empty leaves it to the toolkit, which names
    // a button or a label by its caption and a window by its title.
    const std::string& AccessibleName() const { return accessibleName_; }
    void SetAccessibleName(std::string name);

    // The toolkit attaches a view while it shows the control, and detaches it before the
    // view goes. The views go with their form's, before the controls.
    void SetView(ControlView* view) { view_ = view; }
    // Tells the view to show the control again, as it is now.
    void Invalidate() const { Changed(); }
    virtual void Accept(ControlVisitor& visitor) = 0;

protected:
    // Tells the view, if any; the control itself does not change.
    void Changed(ControlChange change = ControlChange::Appearance) const;

private:
    friend class TWinControl;
    TWinControl* parent_;
    ControlView* view_ = nullptr;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    TFont font_;
    TColor color_ = TColor::clBtnFace;
    int tabOrder_ = 0;
    std::string accessibleName_;
};

// A control that holds other controls; they are listed in the order they were created.
class TWinControl : public TControl {
public:
    using TControl::TControl;
    ~TWinControl() override;

    const std::vector<TControl*>& Controls() const { return controls_; }

    // The frame drawn around the control's window.
    TBevelKind BevelKind() const { return bevelKind_; }
    void SetBevelKind(TBevelKind kind);

private:
    friend class TControl;
    std::vector<TControl*> controls_;
    TBevelKind bevelKind_ = TBevelKind::bkNone;
};

class TForm;
class TPanel;
class TLabel;
class TEdit;
class TSpeedButton;
class TDriveComboBox;
class TDirectoryListBox;
class TFileListBox;

// Every kind of control there is, so that a toolkit can build a view for each.
class ControlVisitor {
public:
    virtual ~ControlVisitor() = default;
    virtual void visit(TForm& form) = 0;
    virtual void visit(TPanel& panel) = 0;
    virtual void visit(TLabel& label) = 0;
    virtual void visit(TEdit& edit) = 0;
    virtual void visit(TSpeedButton& button) = 0;
    virtual void visit(TDriveComboBox& drives) = 0;
    virtual void visit(TDirectoryListBox& folders) = 0;
    virtual void visit(TFileListBox& files) = 0;
};
