#pragma once
// A row of checkable buttons that reads as one control: each item a button of the group with its
// index as id, named for the screen reader after the group.

#include <QList>
#include <QPair>
#include <QString>

class QButtonGroup;
class QFrame;

namespace tandra {

// Items are (text, tooltip) pairs; the frame is named "Segmented" and the group made exclusive.
QFrame* segmentedControl(QButtonGroup* group, const QList<QPair<QString, QString>>& items,
                         const QString& groupName);

}  // namespace tandra
