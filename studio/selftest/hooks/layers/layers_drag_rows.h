#pragma once
// What the layers drag check compares after every step: the rows the layers list shows against
// the rows the collection says it should show, where each moved layer sits, and the step's
// report line. Nothing here sends a command or an event.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class QListWidget;

namespace tandra {
class StateReaders;
}

namespace tandra::selftest {

// The ids the layers list must show for `scene`, top of the stack first: each layer, and right
// after a layer showing a scene whose id is in `open`, that scene's rows one level deeper (16
// levels at most).
QStringList expectedLayerRows(const StateReaders& state, const QString& scene, const QSet<QString>& open);
// The layer ids of the list's rows, in row order.
QStringList shownLayerRows(const QListWidget* list);
// The layer ids of the list's selected rows, in row order.
QStringList pickedLayerRows(const QListWidget* list);

// A layer's name in the report: what its scene or source is called, found in any scene on the
// edited canvas; "?" and the id's first six characters when no scene holds it.
QString layerLabel(const StateReaders& state, const QString& layerId);
// The labels joined by ", ".
QString layerLabels(const StateReaders& state, const QStringList& layerIds);
// The scene that directly holds the layer, looked for from `top` through its nested scenes;
// empty when none does.
QString holderScene(const StateReaders& state, const QString& top, const QString& layerId);

// What one step's check found, and its report line:
// "layers-drag: <label> | ok|FAILED | rows <shown> of <expected>[ | missing: …][ | extra: …][ | …]".
struct RowsVerdict {
    int shown = 0;
    int expected = 0;
    QStringList missing;  // labels
    QStringList extra;    // labels
    QStringList problems;
    bool passed() const { return missing.isEmpty() && extra.isEmpty() && problems.isEmpty(); }
};
// Compares the rows: the missing and extra ids (as labels) and, when neither, whether the order
// differs. The per-layer problems are the caller's.
RowsVerdict compareLayerRows(const StateReaders& state, const QStringList& shown, const QStringList& expected);
QString layersDragLine(const QString& label, const RowsVerdict& verdict);
// "01.png", "02.png" … "100.png": at least two digits.
QString layersDragPictureName(int counter);

}  // namespace tandra::selftest
