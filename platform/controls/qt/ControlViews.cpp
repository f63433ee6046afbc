#include "platform/controls/qt/ControlViews.h"

#include <qdrawutil.h>

#include <QPainter>
#include <QSize>
#include <QStyleOptionToolButton>
#include <QStylePainter>

#include "platform/controls/qt/QtFonts.h"
#include "platform/controls/qt/QtStyling.h"

PanelView::PanelView(TPanel& panel, QWidget* parent)
    : QFrame(parent), panel_(panel), clientArea_(new QWidget(this)) {
    setAutoFillBackground(true);
    changed(ControlChange::Appearance);
    panel_.SetView(this);
}

PanelView::~PanelView() { panel_.SetView(nullptr); }

void PanelView::changed(ControlChange /*change*/) {
    applyControl(*this, panel_);
    // A single border is a one-pixel sunken line; the panel's client area starts inside it.
    if (panel_.BorderStyle() == TBorderStyle::bsSingle) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(1);
    } else {
        setFrameStyle(QFrame::NoFrame);
    }
    applyBounds(*this, panel_);
    clientArea_->setGeometry(contentsRect());
    update();
}

// The outer bevel lies in the client area, under the controls; bvSpace only keeps its room.
void PanelView::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    const TBevelCut bevel = panel_.BevelOuter();
    if (bevel != TBevelCut::bvRaised && bevel != TBevelCut::bvLowered) return;
    QPainter painter(this);
    qDrawShadeRect(&painter, contentsRect(), palette(), bevel == TBevelCut::bvLowered);
}

LabelView::LabelView(TLabel& label, QWidget* parent) : QLabel(parent), label_(label) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    changed(ControlChange::Appearance);
    label_.SetView(this);
}

LabelView::~LabelView() { label_.SetView(nullptr); }

void LabelView::changed(ControlChange change) {
    if (change == ControlChange::Appearance) {
        applyControl(*this, label_);
        applyBounds(*this, label_);
    }
    // Which font fits depends on the caption too.
    const QString caption = QString::fromStdString(label_.Caption());
    const QFont fitting =
        fittingFont(label_.Font(), caption, QSize(label_.Width(), label_.Height()));
    if (fitting != font()) setFont(fitting);
    setText(caption);
}

EditView::EditView(TEdit& edit, QWidget* parent)
    : QLineEdit(parent), edit_(edit), outer_(wrapInBevel(this, edit.BevelKind())) {
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) { typed(text); });
    changed(ControlChange::Appearance);
    edit_.SetView(this);
}

EditView::~EditView() { edit_.SetView(nullptr); }

// Only the program changes a read-only field: what reached its widget is undone.
void EditView::typed(const QString& text) {
    if (edit_.ReadOnly()) {
        setText(QString::fromStdString(edit_.Text()));
        return;
    }
    const QByteArray bytes = text.toUtf8();
    guardEvent([&] { edit_.SetText(std::string(bytes.constData(), bytes.size())); });
}

// A new text is only the text: the field's font and colours stay as they are.
void EditView::changed(ControlChange change) {
    if (change == ControlChange::Appearance) {
        applyControl(*this, edit_);
        setReadOnly(edit_.ReadOnly());
        applyBounds(*outer_, edit_);
    }
    const QString text = QString::fromStdString(edit_.Text());
    // Setting the same text again would move the cursor under the user's hands.
    if (text != this->text()) setText(text);
}

SpeedButtonView::SpeedButtonView(TSpeedButton& button, QWidget* parent)
    : QToolButton(parent), button_(button) {
    // A speed button never takes the focus, as it has no window of its own in the VCL.
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(this, &QToolButton::clicked, this, [this] { guardEvent([this] { button_.Click(); }); });
    changed(ControlChange::Appearance);
    button_.SetView(this);
}

SpeedButtonView::~SpeedButtonView() { button_.SetView(nullptr); }

void SpeedButtonView::changed(ControlChange change) {
    if (change == ControlChange::Appearance) {
        applyControl(*this, button_);
        setAutoRaise(button_.Flat());
        applyBounds(*this, button_);
    }
    setText(QString::fromStdString(button_.Caption()));
    setToolTip(QString::fromStdString(button_.Hint()));
    update();
}

// The caption is drawn from its markup, which underlines the access key while Alt is held;
// the button's own text stays the plain caption, so that Qt makes no shortcut of it.
void SpeedButtonView::paintEvent(QPaintEvent* /*event*/) {
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.text = QString::fromStdString(button_.CaptionMarkup());
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}
