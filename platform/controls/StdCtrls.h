#pragma once

#include <string>

#include "platform/controls/Controls.h"

class TLabel : public TControl {
public:
    TLabel(TComponent* owner, TWinControl* parent);

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);

    void Accept(ControlVisitor& visitor) override;

private:
    std::string caption_;
};

// A one-line text field. Read-only fields take no typing; the program sets their text.
class TEdit : public TWinControl {
public:
    TEdit(TComponent* owner, TWinControl* parent);

    const std::string& Text() const { return text_; }
    // Works on read-only fields too, since the flag is not consulted here.
    void SetText(std::string text);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);

    bool TabStop() const override { return true; }
    void Accept(ControlVisitor& visitor) override;

private:
    std::string text_;
    bool readOnly_ = false;
};
