#pragma once
// A rule's steps are stored nested ("if" holds "then" and "otherwise", "repeat" and "while" hold
// "steps"); the rule editor lists them flat, a block opened by its own row and closed by a marker
// row ("_else", "_else_if", "_end_if", "_end_loop"). Plain functions over JSON, without state.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace tandra {

// At most this many blocks (an open "_else_if" counts as one more) may be open at once.
inline constexpr int maxStepDepth = 8;

// The rows of nested steps. It never makes "_else_if" rows: an else-if chain stored as an "if"
// inside "otherwise" comes back as "_else" and the inner "if" block.
QJsonArray stepsToRows(const QJsonArray& steps);
// The nested steps of rows; meant for rows that pass stepsBalanced. Empty rows are dropped and
// blocks still open at the end are closed.
QJsonArray rowsToSteps(const QJsonArray& rows);
// Whether the rows open and close their blocks correctly, within maxStepDepth.
bool stepsBalanced(const QJsonArray& rows);
// The step to store for a row: the step itself, or {"kind": "label", "name", "action"} when the
// label is not empty.
QJsonObject labelledStep(const QJsonObject& step, const QString& label);

}  // namespace tandra
