#pragma once
// "--inspector-fit <type ids>" [--inspector-fit-width <px>]: a layer of each source type given
// (separated by ",") is added in turn as "Fit check <n>" and selected, and once it has settled
// the inspector's page for it is measured against the width it must fit (260 px unless given): which
// widgets stick out past the view, which are squeezed below their minimum, how wide the page must
// be. A verdict line per type; the run ends with 11 when a type can't be added or doesn't fit,
// else 0, and with 11 at once when the window has no inspector.

#include <QString>
#include <QStringList>

#include "selftest/registry.h"

class QScrollArea;
class QWidget;

namespace tandra::selftest {

// "<class> \"<text>\" min <minimum hint width>": the text of a label or button, a dropdown's
// current text, else its direct children's (a label's or button's text cut to 20 characters,
// any other child's class name) joined by " | "; cut to 110 characters.
QString describeFitWidget(const QWidget& widget);

struct FitMeasure {
    bool fits = false;
    QStringList lines;  // the verdict first, then the widgets that stick out, squeezed or wide
};
// The inspector page (the area's content widget) measured against `mustFit` pixels; `typeId`
// names it in the verdict.
FitMeasure measureInspectorFit(const QScrollArea& area, const QString& typeId, int mustFit);

HookRow inspectorFitHook();

}  // namespace tandra::selftest
