// A divider's row: a line across, broken around its name in capitals.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QListWidget>

#include "core/core_client.h"
#include "panels/rows/divider_row.h"
#include "panels/scenes_panel.h"
#include "testing/studio_fixture.h"

namespace tandra {
namespace {

// The columns where something is drawn on the middle rows (the line, antialiased over the two
// rows around the middle).
QList<int> drawnAt(const QImage& picture, int y) {
    QList<int> xs;
    for (int x = 0; x < picture.width(); ++x) {
        if (picture.pixelColor(x, y - 1).alpha() > 0 || picture.pixelColor(x, y).alpha() > 0) {
            xs << x;
        }
    }
    return xs;
}

TEST(DividerRow, APlainLineTenPixelsInFromEachSide) {
    DividerRow row{QString()};
    row.resize(200, 22);
    QImage picture(row.size(), QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    row.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    const QList<int> xs = drawnAt(picture, 11);
    ASSERT_FALSE(xs.isEmpty());
    EXPECT_GE(xs.first(), 9);
    EXPECT_LE(xs.last(), 190);
    EXPECT_GT(xs.size(), 170);
    EXPECT_TRUE(row.testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST(DividerRow, ANamedLineIsBrokenAroundTheName) {
    DividerRow row(QStringLiteral("intro"));
    row.resize(300, 22);
    QImage picture(row.size(), QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    row.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    const QList<int> xs = drawnAt(picture, 11);
    ASSERT_FALSE(xs.isEmpty());
    // A gap in the middle where the name is.
    EXPECT_FALSE(xs.contains(150));
    EXPECT_TRUE(xs.contains(20));
    EXPECT_TRUE(xs.contains(280));
}

TEST(DividerRow, TheScenesDockShowsDividersAsRows) {
    CoreClient client;
    testing_support::openTwoScenes(client);
    const QString divider = CoreClient::newId();
    ASSERT_TRUE(client.transact(
        "Divider",
        QJsonArray{QJsonObject{
            {"cmd", "create_scene_divider"}, {"id", divider}, {"name", "Guests"}, {"index", 1}}}));
    ScenesPanel panel(client);
    QListWidgetItem* row = panel.list()->item(1);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->data(ScenesPanel::kIdRole).toString(), divider);
    EXPECT_TRUE(row->text().isEmpty());
    EXPECT_EQ(row->toolTip(), "Divider (double-click to name it)");
    EXPECT_EQ(row->sizeHint().height(), 22);
    auto* shown = qobject_cast<DividerRow*>(panel.list()->itemWidget(row));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->name(), "Guests");
    // Renamed: the row widget is made anew with the name.
    ASSERT_TRUE(client.transact(
        "Name",
        QJsonArray{QJsonObject{{"cmd", "set_divider_name"}, {"id", divider}, {"name", "Hosts"}}}));
    shown = qobject_cast<DividerRow*>(panel.list()->itemWidget(panel.list()->item(1)));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->name(), "Hosts");
    EXPECT_EQ(panel.list()->itemWidget(panel.list()->item(0)), nullptr);
}

}  // namespace
}  // namespace tandra
