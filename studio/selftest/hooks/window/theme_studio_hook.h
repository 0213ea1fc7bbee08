#pragma once
// "--theme-studio <mode>": the theme studio opened on a new theme (1440 x 900, or "--studio-size"
// WxH) in a state the mode prepares, pictured at the "--snapshot" path for review. The modes:
// "describe-export" and "describe-submit" (the description sheet, pictured at 1200 ms), "editing",
// "vision", "contrast", "contrast-jump", "start-from" (its menu also pictured, as "-menu.png"),
// "danger-check", and "image" ("--image": the picture's colour starter pictured at 1200 ms, then
// taken, and the studio pictured as "-applied.png" 1500 ms later); any other word prepares
// nothing. Every mode but the sheets and "image" ends with the export step at 1500 ms: with
// "--export <bundle>" the theme is written there ("theme-studio: export <error, empty when
// written>"), then "theme-studio: file <theme file>" and the studio's picture. "--sample-layers"
// adds two layers first; "--description" sets the theme's description. Ends with 0 when the last
// picture was written, 3 when not, 5 when "image" had no picture to start from.

#include <QSize>
#include <QString>

#include "selftest/registry.h"

namespace tandra::selftest {

// "--studio-size": width x height when both read as numbers of 1 or more, else 1440 x 900.
QSize studioSizeFrom(const QString& value);
// The snapshot path with its final ".png" replaced by `ending`; unchanged without one.
QString besidePicture(const QString& path, const QString& ending);

HookRow themeStudioHook();

}  // namespace tandra::selftest
