#include "platform/controls/qt/ControlAccessibility.h"

#include <QAccessibleWidget>
#include <QComboBox>
#include <QPointer>

#include "platform/controls/Toolkit.h"
#include "platform/controls/qt/ControlViews.h"

namespace {

class SpeedButtonAccessible final : public QAccessibleWidget {
public:
    explicit SpeedButtonAccessible(SpeedButtonView* button)
        : QAccessibleWidget(button, QAccessible::Button) {}

    QString text(QAccessible::Text kind) const override {
        const QString text = QAccessibleWidget::text(kind);
        if (kind != QAccessible::Name || !text.isEmpty()) return text;
        return button()->text();
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& action) override {
        if (action != pressAction()) return;
        toolkit().post([button = QPointer<QToolButton>(button())] {
            if (button) button->click();
        });
    }

private:
    QToolButton* button() const { return static_cast<QToolButton*>(widget()); }
};

// Qt names a drop-down list on Linux by the entry it shows, which for a drive selector is its
// value ("c: []"); it is named by its control, and the entry is its value.
class DriveComboAccessible final : public QAccessibleWidget {
public:
    explicit DriveComboAccessible(QComboBox* combo)
        : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) return combo()->currentText();
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override {
        return QAccessibleWidget::actionNames() << showMenuAction();
    }

    void doAction(const QString& action) override {
        if (action == showMenuAction())
            combo()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }
};

}  // namespace

QAccessibleInterface* controlViewAccessible(const QString& /*className*/, QObject* object) {
    if (auto* button = dynamic_cast<SpeedButtonView*>(object))
        return new SpeedButtonAccessible(button);
    if (auto* panel = dynamic_cast<PanelView*>(object))
        return new QAccessibleWidget(panel, QAccessible::Grouping);
    auto* combo = qobject_cast<QComboBox*>(object);
    if (combo != nullptr && dynamic_cast<ControlView*>(combo) != nullptr)
        return new DriveComboAccessible(combo);
    return nullptr;
}
