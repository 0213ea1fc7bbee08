// "Clean up unused sources" over a client in memory.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QListWidget>
#include <QPushButton>

#include "core/core_client.h"
#include "panels/cleanup_dialog.h"
#include "testing/studio_fixture.h"

namespace tandra {
namespace {

const QString greenSource = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0a1");
const QString greySource = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0a2");

struct Fixture {
    Fixture() {
        client.transact("Two unused",
                        QJsonArray{testing_support::colourSource(greenSource, "Green", 0, 1, 0),
                                   testing_support::colourSource(greySource, "Grey", .5, .5, .5)});
    }
    CoreClient client;
    testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
};

TEST(CleanupDialog, ListsTheUnusedSourcesAllTicked) {
    Fixture f;
    const QStringList unused = CleanupDialog::unusedSources(f.client);
    ASSERT_EQ(unused.size(), 2);
    EXPECT_TRUE(unused.contains(greenSource));
    EXPECT_TRUE(unused.contains(greySource));
    CleanupDialog dialog(f.client, {greenSource, greySource});
    EXPECT_EQ(dialog.list()->item(0)->text(), "Green  \u00b7  tandra.color");
    EXPECT_EQ(dialog.deleteButton()->text(), "Delete 2 sources");
    dialog.tickNoneButton()->click();
    EXPECT_FALSE(dialog.deleteButton()->isEnabled());
    EXPECT_EQ(dialog.deleteButton()->text(), "Delete 0 sources");
    EXPECT_FALSE(dialog.send());
    dialog.tickAllButton()->click();
    EXPECT_TRUE(dialog.deleteButton()->isEnabled());
    ASSERT_TRUE(dialog.send());
    EXPECT_EQ(f.client.undoLabel(), "Delete 2 unused sources");
    EXPECT_TRUE(f.client.readers().source(greenSource).isEmpty());
    EXPECT_TRUE(f.client.readers().source(greySource).isEmpty());
    ASSERT_TRUE(f.client.undo());
    EXPECT_FALSE(f.client.readers().source(greySource).isEmpty());
}

TEST(CleanupDialog, OneTickedNamesItsSource) {
    Fixture f;
    CleanupDialog dialog(f.client, {greenSource, greySource});
    dialog.list()->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(dialog.deleteButton()->text(), "Delete 1 source");
    ASSERT_TRUE(dialog.send());
    EXPECT_EQ(f.client.undoLabel(), "Delete Green");
    EXPECT_FALSE(f.client.readers().source(greySource).isEmpty());
}

// A source put into a scene while the dialog was open is in use by then: it stays.
TEST(CleanupDialog, ASourceUsedMeanwhileStays) {
    Fixture f;
    CleanupDialog dialog(f.client, {greenSource, greySource});
    const QString canvas = f.client.readers().mainCanvas().value("id").toString();
    ASSERT_TRUE(f.client.transact(
        "Use green", QJsonArray{testing_support::fullLayer(
                         f.ids.two, canvas, QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d0a1"),
                         greenSource)}));
    ASSERT_TRUE(dialog.send());
    EXPECT_FALSE(f.client.readers().source(greenSource).isEmpty());
    EXPECT_TRUE(f.client.readers().source(greySource).isEmpty());
}

}  // namespace
}  // namespace tandra
