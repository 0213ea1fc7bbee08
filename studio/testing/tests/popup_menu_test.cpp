// A test of a menu that must not open sees one that opens within the event, in its own loop or as
// a popup, and passes at once when none does.

#include <gtest/gtest.h>

#include <QMenu>
#include <QWidget>

#include "testing/popup_menu.h"

namespace tandra {
namespace {

TEST(ShowsNoPopupMenu, SeesAMenuInItsOwnLoopOrAsAPopupAndNothingElse) {
    QWidget owner;
    owner.resize(200, 100);
    owner.show();
    QMenu menu(&owner);
    menu.addAction(QStringLiteral("Copy"));

    const QPoint at = owner.mapToGlobal(QPoint(5, 5));

    EXPECT_TRUE(testing_support::showsNoPopupMenu([] {}));
    EXPECT_FALSE(testing_support::showsNoPopupMenu([&] { menu.exec(at); }));
    EXPECT_FALSE(menu.isVisible());
    EXPECT_FALSE(testing_support::showsNoPopupMenu([&] { menu.popup(at); }));
    EXPECT_FALSE(menu.isVisible()) << "the menu it saw is closed";
}

}  // namespace
}  // namespace tandra
