#pragma once

#include <QString>

class QAccessibleInterface;
class QObject;

// Qt's accessibility factory for the views that Qt would misreport: a panel is a group of
// controls, not a frame; a drive selector is named by its control; a speed button's press through
// assistive technology answers at once, and the click it asks for runs afterwards from the event
// loop, so that a modal window it opens does not hold the screen reader's call.
QAccessibleInterface* controlViewAccessible(const QString& className, QObject* object);
