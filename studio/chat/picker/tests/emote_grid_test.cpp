// The emote grid's layout, hit tests, keyboard moves between rows and sections, and the pictures
// its cells show.

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>

#include "chat/picker/artwork_cache.h"
#include "chat/picker/emote_grid.h"
#include "chat/tests/fake_chat_core.h"
#include "testing/qt_eventually.h"

using namespace tandra::chat;

namespace {

class Grid : public ::testing::Test {
  protected:
    void SetUp() override {
        emotes.resize(13);
        for (int i = 0; i < emotes.size(); ++i) {
            emotes[i].code = QStringLiteral("e%1").arg(i);
        }
        grid.resize(300, 400);
        grid.viewport()->resize(300, 400);
        GridSection first{"a", "First", "", "", "twitch", {}, false, &style, {}};
        GridSection second{"b", "Second", "", "", "twitch", {}, false, &style, {}};
        for (int i = 0; i < 10; ++i) {
            first.emotes.append(&emotes[i]);
        }
        for (int i = 10; i < 13; ++i) {
            second.emotes.append(&emotes[i]);
        }
        grid.setSections({first, second}, false);
    }
    PickerStyle style;
    QList<PickerEmote> emotes;
    EmoteGrid grid{ChatCoreEntries()};
};

}  // namespace

TEST_F(Grid, LaysOutRowsForTheWidth) {
    ASSERT_EQ(grid.viewport()->width(), 300);
    QList<int> tops;
    for (const GridRow& row : grid.rows()) {
        tops.append(row.y);
    }
    // Seven cells a row; the second header follows the first section's rows.
    EXPECT_EQ(tops, (QList<int>{4, 38, 76, 124, 158}));
    EXPECT_EQ(grid.rows().at(2).count, 3);
    EXPECT_EQ(grid.hitTest({10, 38}), 0);
    EXPECT_EQ(grid.hitTest({10 + 38 * 2 + 37, 40}), 2);
    EXPECT_EQ(grid.hitTest({9, 40}), -1);
    EXPECT_EQ(grid.hitTest({10 + 38 * 4, 80}), -1);
    EXPECT_EQ(grid.hitTest({10, 10}), -1);
}

TEST_F(Grid, UpAndDownSkipHeadersAndFindTheNearestColumn) {
    EXPECT_EQ(grid.nearestCellInNextRow(9, 1), 12);   // the next section's first row, same column
    EXPECT_EQ(grid.nearestCellInNextRow(10, -1), 7);  // the previous section's last row
    EXPECT_EQ(grid.nearestCellInNextRow(6, 1), 9);    // a short row: its nearest cell
    EXPECT_EQ(grid.nearestCellInNextRow(12, 1), -1);
    EXPECT_EQ(grid.nearestCellInNextRow(0, -1), -1);

    QString typed;
    bool exited = false;
    const PickerEmote* activated = nullptr;
    grid.onTextTyped = [&](const QString& t) { typed += t; };
    grid.onExitTop = [&] { exited = true; };
    grid.onActivated = [&](const PickerEmote* e) { activated = e; };
    grid.setCurrentIndex(1);
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.currentIndex(), 8);
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.currentIndex(), 11);
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.currentIndex(), 11);
    QTest::keyClick(&grid, Qt::Key_End);
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_EQ(grid.currentIndex(), 12);
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(activated, &emotes[12]);
    QTest::keyClick(&grid, Qt::Key_Home);
    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_TRUE(exited);
    QTest::keyClicks(&grid, "lu");
    EXPECT_EQ(typed, "lu");
}

TEST_F(Grid, PicksTheVariantForTheSizeAndListsWhatIsOnScreen) {
    const QStringList variants{"1x", "2x", "4x"};
    EXPECT_EQ(emoteVariantUrl(variants, 28), "1x");
    EXPECT_EQ(emoteVariantUrl(variants, 56), "2x");
    EXPECT_EQ(emoteVariantUrl(variants, 200), "4x");
    EXPECT_TRUE(emoteVariantUrl({}, 10).isEmpty());
    EXPECT_EQ(grid.visibleCells().size(), 13);
    grid.viewport()->resize(300, 60);
    grid.resize(300, 60);
    QList<int> shown = grid.visibleCells();
    EXPECT_EQ(shown.first(), 0);
    EXPECT_EQ(shown.last(), 6);
}

TEST(GridPictures, CellsShowTheCoresPicturesOnceLoaded) {
    tandra::chat::testing::FakeChatCore fake;
    artworkCache().clear();
    PickerStyle look;
    PickerEmote red;
    red.code = "Red";
    red.urls = {"https://e.example/red"};
    EmoteGrid pictured{fake.entries()};
    pictured.resize(300, 200);
    pictured.viewport()->resize(300, 200);
    pictured.setSections({GridSection{"a", "First", "", "", "twitch", {}, false, &look, {&red}}}, false);
    const QPoint centre = pictured.cellRect(0).center();
    const QImage waiting = pictured.viewport()->grab().toImage();
    EXPECT_NE(waiting.pixel(centre * waiting.devicePixelRatio()), 0xFFFF0000u) << "nothing yet";
    EXPECT_TRUE(tandra::testing_support::eventually([&] { return fake.loads().contains("https://e.example/red"); }))
        << "the cells on screen ask for their pictures";
    EXPECT_FALSE(pictured.picturesReady());
    fake.picture("https://e.example/red", 28, 28, {0xFFFF0000});
    const QImage shown = pictured.viewport()->grab().toImage();
    EXPECT_EQ(shown.pixel(centre * shown.devicePixelRatio()), 0xFFFF0000u);
    EXPECT_TRUE(artworkCache().contains("https://e.example/red|0|28|34")) << "drawn from the cache";
    EXPECT_TRUE(pictured.picturesReady());
    artworkCache().clear();
}

TEST(GridPictures, LockedEmotesAreDimmedUnderTheirStylesBadge) {
    tandra::chat::testing::FakeChatCore fake;
    artworkCache().clear();
    fake.picture("https://e.example/red", 28, 28, {0xFFFF0000});
    const struct {
        const char* lock;
        QPoint badge;  // on the badge's disc beside its lock, from the cell's top-left corner
    } cases[] = {{"badge", {36 - 15 + 2, 36 - 8}}, {"veil", {11, 18}}};
    for (const auto& c : cases) {
        PickerStyle look;
        look.lock = c.lock;
        PickerEmote gold;
        gold.code = "Gold";
        gold.urls = {"https://e.example/red"};
        gold.locked = "Subscribe to use";
        EmoteGrid grid{fake.entries()};
        grid.resize(300, 200);
        grid.viewport()->resize(300, 200);
        grid.setSections({GridSection{"a", "First", "", "", "twitch", {}, false, &look, {&gold}}}, false);
        const QRect cell = grid.cellRect(0);
        const QImage shown = grid.viewport()->grab().toImage();
        const QColor badge = shown.pixelColor(cell.topLeft() + c.badge);
        EXPECT_LT(badge.lightness(), 60) << c.lock << ": the lock's dark disc, " << badge.name().toStdString();
        const QColor dimmed = shown.pixelColor(cell.topLeft() + QPoint(8, 8));
        EXPECT_GT(dimmed.red(), dimmed.green()) << c.lock;
        EXPECT_GT(dimmed.green(), 60) << c.lock << ": not at full strength, " << dimmed.name().toStdString();
    }
    artworkCache().clear();
}
