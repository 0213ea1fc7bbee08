#pragma once
// "--add-menu [PATH]" with "--wait MS" and "--snapshot FILE": the Layers panel's Add layer menu
// opened through its tool button (1500 ms in), then (2300 ms in) pictured and listed ("add-menu: a |
// b | -- | [Heading]"), PATH's names ("/" between them) walked down its submenus, each listed and
// pictured as FILE with "-<name>.png", listed again 3 s later while it lives, and the last entry
// activated when it opens none; MS + 1200 ms later the window pictured as "-after.png" and every
// source of the collection reported with its type, name, sound and the preview's status line: 0.
// No menu open at 2300 ms: "add-menu: no menu" and 5. With TANDRA_TEST_CREDENTIALS the test
// account signs in first.

#include <QString>
#include <QStringList>

#include <vector>

#include "selftest/registry.h"

class QMenu;
class QWidget;

namespace tandra::selftest {

// The menu's entries in order: a separator "--", or "[text]" when it has one, else the text.
QStringList menuEntryListing(const QMenu* menu);
// The path's entry names: the value split at "/", empty names dropped; none when the value is
// another switch.
QStringList addMenuPath(const QString& value);
// A picture path for the submenu `entry` opened: every ".png" becomes "-<entry lower-cased>.png".
QString submenuPicturePath(const QString& path, const QString& entry);
// The picture path after the walk: a final ".png" becomes "-after.png".
QString afterPicturePath(const QString& path);
// Clicks the first tool button under `root` whose tool tip is `tip`; nothing without one.
void clickToolButtonByTip(QWidget* root, const QString& tip);

// The row of a picture run (with "--snapshot") and the row of a normal one.
std::vector<HookRow> addMenuHooks();

}  // namespace tandra::selftest
