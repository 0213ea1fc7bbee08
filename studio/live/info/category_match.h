#pragma once
// The "Match the category" question of a save: one row per platform that has no category of
// exactly the chosen name, each an editable list of the core's candidates that also searches that
// platform's categories as the streamer types, and always offers to leave the platform as it is.

#include <QJsonArray>
#include <QJsonObject>
#include <QHash>
#include <QString>

class QComboBox;
class QWidget;

namespace tandra {

// `fromSearch`: keep the typed text and select nothing (the leave item when nothing was found).
void fillCategoryCombo(QComboBox* combo, const QJsonArray& categories, bool fromSearch);
QComboBox* askRow(QWidget* parent, const QString& platform, const QJsonArray& candidates,
                  const QString& platformName, const QString& region);
// {platform: {"id", "name"}} of the rows that chose a category; `accepted` false on Cancel.
QJsonObject matchCategoryDialog(QWidget* parent, const QString& categoryName, const QJsonObject& asks,
                                const QHash<QString, QString>& names, bool& accepted);

}  // namespace tandra
