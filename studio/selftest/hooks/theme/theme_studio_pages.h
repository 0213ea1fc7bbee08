#pragma once
// Theme Studio pictured in a prepared state: "--theme-studio <mode>" with "--snapshot" opens the
// studio on a new theme, sized ("--studio-size WxH"), described ("--description"), with sample
// layers ("--sample-layers") and the mode's edits, sheet, menu, check or picture start ("--image"),
// then saves its picture (and with "--export" writes the bundle). Exit 0 when the last picture was
// written, 3 when one wasn't, 5 when the picture start opened no dialog.

#include <QSize>
#include <QString>
#include <QStringList>

#include "selftest/registry.h"

namespace tandra::selftest {

HookRow themeStudioPagesHook();

// The size "--studio-size" gives: exactly two integers of at least 1 around the "x"; else 1440 × 900.
QSize studioPageSize(const QString& value);
// The picture path with its final ".png" replaced by `ending` ("-menu.png", "-applied.png").
QString studioPagePicture(const QString& path, const QString& ending);

}  // namespace tandra::selftest
