#pragma once
// "--fit-report": a second after start, lines beginning "fit:" tell how much room the window needs
// against its screen's work area, what each open panel and its largest widgets need, and whether
// a maximized window stays maximized. It ends nothing: it runs beside another hook or a session.

#include <QSize>
#include <QStringList>

#include "selftest/registry.h"

class QWidget;

namespace tandra::selftest {

// The report's lines for the window on a work area of that size.
QStringList fitReportLines(QWidget& window, QSize workArea);

HookRow fitReportHook();

}  // namespace tandra::selftest
