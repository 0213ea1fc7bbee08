#pragma once
// What a removal, deletion or merge of sources would do, in the words of the confirmation: the
// core's dry-run answers joined, the rows of the dialog, the name lists and the confirming
// button's style. Pure functions, checked as tables.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace tandra {

class SourcesReportIndex;

// Appends every array of `next` to the same-named array of `accumulated`; nothing is merged.
void mergeImpact(QJsonObject& accumulated, const QJsonObject& next);

// The display names of the ids, repeats removed; 13 or more: the first 12 and " and %1 more".
QString nameList(const QJsonArray& ids, const SourcesReportIndex& index);

// The rows below the plan lines, in the dialog's order; "Nothing else changes." when neither
// plan lines nor any list give a row. The plan lines themselves come first and are not repeated.
QStringList consequenceRows(const QJsonObject& impact, const QString& keeper,
                            const QStringList& keptNames, int planLines,
                            const SourcesReportIndex& index);

// "Danger" for a deletion that keeps nothing (no keeper, the text says "Delete"), else "Primary".
QString primaryButtonName(const QString& keeper, const QString& primaryText);

// 52 pixels a row, at most 360.
int rowsMinimumHeight(int rows);

}  // namespace tandra
