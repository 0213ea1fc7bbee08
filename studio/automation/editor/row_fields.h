#pragma once
// What the rule editor's files share about a step row: its fields are held by the row's dynamic
// properties named after them, its kind is its kind chooser's data.

#include <QComboBox>
#include <QIcon>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QSignalBlocker>
#include <QString>
#include <QWidget>

namespace tandra::editor_rows {

// The role after the data role: an entry that stands for a stored trigger no entry offers, or for
// a tile reference no pick above the row makes.
inline constexpr int markerRole = Qt::UserRole + 1;

// The row's field of that name; null when it has none or of another class.
template <typename Widget>
Widget* fieldOf(const QWidget* row, const char* name) {
    return qobject_cast<Widget*>(row->property(name).value<QObject*>());
}

inline QString rowKind(const QWidget* row) {
    auto* action = fieldOf<QComboBox>(row, "action");
    return action != nullptr ? action->currentData().toString() : QString();
}

inline QString compactText(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// A 12 by 12 square of the colour.
inline QIcon swatch(const QColor& colour) {
    QPixmap picture(12, 12);
    picture.fill(colour);
    return QIcon(picture);
}

// The entry with that data, else the first; without telling anyone.
inline void selectData(QComboBox* box, const QString& value) {
    if (box == nullptr) return;
    const QSignalBlocker block(box);
    const int index = box->findData(value);
    box->setCurrentIndex(index >= 0 ? index : 0);
}

}  // namespace tandra::editor_rows
