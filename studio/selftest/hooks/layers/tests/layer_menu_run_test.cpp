// The layer menu hook in the real program under an X server the test starts: the menu of the
// edited scene's last layer is pictured, its "Duplicate" makes a renamed copy of the layer's
// source and its "Show again (same source)" a second layer of the original; the verdict line and
// the exit code say so, and a picture that can't be written or an entry the menu lacks fails the
// run.

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

#include "core/core_client.h"
#include "core/state_readers.h"
#include "selftest/tests/studio_run.h"
#include "testing/studio_fixture.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

QString snapshotVerdict(const QString& output) {
    for (const QString& line : output.split('\n')) {
        if (line.contains("layer-menu: snapshot")) {
            return line.mid(line.indexOf("layer-menu: snapshot"));
        }
    }
    return {};
}

TEST(LayerMenuRun, TheLastLayersMenuIsPicturedAndItsDuplicateAndShowAgainHold) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString picture = studio.scratch("layer-menu.png");
    {
        SCOPED_TRACE("no layer in the scene: nothing to open a menu on");
        const StudioEnded ended = studio.run({"--layer-menu", "--snapshot", picture});
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, 5) << ended.output.toStdString();
        EXPECT_TRUE(snapshotVerdict(ended.output).isEmpty()) << ended.output.toStdString();
    }
    ASSERT_TRUE(studio.edit("Backdrop", [](const StateReaders& state) {
        const QString source = CoreClient::newId();
        return QJsonArray{testing_support::colourSource(source, "Backdrop", 0.1, 0.2, 0.3),
                          testing_support::fullLayer(state.editScene(), state.mainCanvas().value("id").toString(),
                                                     CoreClient::newId(), source)};
    }));
    const StudioEnded ended = studio.run({"--layer-menu", "--snapshot", picture});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(snapshotVerdict(ended.output), "layer-menu: snapshot 1 | duplicate 1 Backdrop 2 | show again 1")
        << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    const QImage menu(picture);
    ASSERT_FALSE(menu.isNull());
    EXPECT_LT(menu.width(), 600) << "the menu, not the window";
    EXPECT_GT(menu.height(), menu.width()) << "a menu of many entries";
}

TEST(LayerMenuRun, AnUnwrittenPictureOrAMissingEntryFailsTheRunAndOnlyANamedCollectionIsUsed) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    ASSERT_TRUE(studio.edit("Backdrop", [](const StateReaders& state) {
        const QString source = CoreClient::newId();
        return QJsonArray{testing_support::colourSource(source, "Backdrop", 0.1, 0.2, 0.3),
                          testing_support::fullLayer(state.editScene(), state.mainCanvas().value("id").toString(),
                                                     CoreClient::newId(), source)};
    }));
    const StudioEnded unwritten = studio.run({"--layer-menu", "--snapshot", studio.scratch("no/such/menu.png")});
    ASSERT_TRUE(unwritten.finished) << unwritten.output.toStdString();
    EXPECT_EQ(snapshotVerdict(unwritten.output), "layer-menu: snapshot 0 | duplicate 1 Backdrop 2 | show again 1")
        << unwritten.output.toStdString();
    EXPECT_EQ(unwritten.code, 6);

    // A nested scene last: its menu offers neither entry of a source's layer.
    ASSERT_TRUE(studio.edit("Card", [](const StateReaders& state) {
        const QString card = CoreClient::newId();
        QJsonObject nest = testing_support::fullLayer(state.editScene(), state.mainCanvas().value("id").toString(),
                                                      CoreClient::newId(), QString());
        QJsonObject item = nest.value("item").toObject();
        item.insert("content", QJsonObject{{"kind", "scene"}, {"scene", card}});
        nest.insert("item", item);
        return QJsonArray{QJsonObject{{"cmd", "create_scene"}, {"id", card}, {"name", "Card"}}, nest};
    }));
    const StudioEnded nested = studio.run({"--layer-menu", "--snapshot", studio.scratch("nested.png")});
    ASSERT_TRUE(nested.finished) << nested.output.toStdString();
    EXPECT_TRUE(nested.output.contains("layer-menu: missing actions 0 0")) << nested.output.toStdString();
    EXPECT_TRUE(snapshotVerdict(nested.output).isEmpty()) << nested.output.toStdString();
    EXPECT_EQ(nested.code, 6);

    // Without a collection named, its entries would add to the user's own: refused.
    const StudioEnded refused = studio.run({"--layer-menu", "--snapshot", studio.scratch("menu.png")}, false);
    ASSERT_TRUE(refused.finished) << refused.output.toStdString();
    EXPECT_EQ(refused.code, 2);
    EXPECT_TRUE(refused.output.contains("layer-menu: needs a collection named on the command line"))
        << refused.output.toStdString();
}

}  // namespace
}  // namespace tandra::selftest
