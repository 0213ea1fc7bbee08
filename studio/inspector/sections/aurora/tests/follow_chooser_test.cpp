// The follow chooser over a client in memory: the stored list, its summary, the scenes that
// show the follower, and the menu of what can be followed.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonArray>
#include <QMenu>

#include "core/core_client.h"
#include "inspector/sections/aurora/follow_chooser.h"
#include "inspector/tests/inspector_fixture.h"
#include "sources/typed_values.h"

namespace tandra {
namespace {

using testing_support::blueSource;
using testing_support::redSource;

const QString glow = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0b1");
const QString glowLayer = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d0b1");

QJsonObject recordFollowing(const QString& text) {
    return {{"props", QJsonObject{{"values", QJsonObject{{"follow", typedText(text)}}}}}};
}

QStringList texts(QMenu* menu) {
    QStringList out;
    for (QAction* action : menu->actions()) {
        out.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return out;
}

TEST(FollowChooser, TheStoredListKeepsItsOrderWithoutRepeatsOrBlanks) {
    EXPECT_EQ(followIds(recordFollowing(" a,  ,b,a")), (QStringList{"a", "b"}));
    EXPECT_EQ(followIds(recordFollowing("")), QStringList());
    EXPECT_EQ(followIds(QJsonObject{}), QStringList());
    EXPECT_EQ(followIds(recordFollowing("A,a")), (QStringList{"A", "a"}));
}

TEST(FollowChooser, ScenesReachWhatTheyShowAtAnyDepth) {
    const auto scene = [](const char* id, QJsonArray items) {
        return QJsonObject{{"id", id},
                           {"layouts", QJsonObject{{"main", QJsonObject{{"items", items}}}}}};
    };
    const auto shows = [](const char* kind, const char* what) {
        return QJsonObject{{"content", QJsonObject{{"kind", kind}, {kind, what}}}};
    };
    const QJsonArray scenes{scene("A", {shows("source", "s1"), shows("scene", "B")}),
                            scene("B", {shows("source", "s2"), shows("scene", "A")}),
                            scene("C", {})};
    EXPECT_EQ(sceneReach(scenes, "A"), (QSet<QString>{"s1", "B", "s2", "A"}));
    EXPECT_EQ(sceneReach(scenes, "C"), QSet<QString>());
    EXPECT_EQ(sceneReach(scenes, "nothing"), QSet<QString>());
}

class FollowMenu : public ::testing::Test {
  protected:
    void SetUp() override {
        ids = testing_support::openTwoScenes(client);
        ASSERT_TRUE(client.transact("Glow", QJsonArray{QJsonObject{{"cmd", "create_source"},
                                                                   {"id", glow},
                                                                   {"type_id", "tandra.aurora"},
                                                                   {"name", "Glow"}}}));
        ASSERT_TRUE(testing_support::addFreeLayer(client, ids.one, glowLayer, glow, 7, {0, 0}, 1));
    }
    QString sceneName(const QString& id) const {
        return client.readers().scene(id).value("name").toString();
    }
    CoreClient client;
    testing_support::TwoScenes ids;
    QStringList followed;
};

TEST_F(FollowMenu, OffersSourcesWithAPictureAndScenesThatDoNotShowTheFollower) {
    QMenu menu;
    QStringList stored;
    fillFollowMenu(
        &menu, client, glow, [this] { return followed; },
        [&stored](const QStringList& list) { stored = list; });
    const QStringList shown = texts(&menu);
    const QString two = sceneFollowText(sceneName(ids.two));
    // The sources, then the scenes under their heading (a separator and the heading's text).
    ASSERT_EQ(shown.size(), 5) << shown.join("|").toStdString();
    EXPECT_EQ(shown.at(0), client.readers().source(blueSource).value("name").toString());
    EXPECT_EQ(shown.at(1), client.readers().source(redSource).value("name").toString());
    EXPECT_EQ(shown.at(3), "Scenes");
    EXPECT_EQ(shown.at(4), two);
    EXPECT_FALSE(shown.contains(sceneFollowText(sceneName(ids.one))));
    for (QAction* action : menu.actions()) {
        if (action->text() == two) {
            action->setChecked(true);
        }
    }
    EXPECT_EQ(stored, (QStringList{ids.two}));
}

TEST_F(FollowMenu, AGoneIdStaysTickedSoItCanBeTakenOff) {
    followed = {redSource, QStringLiteral("gone")};
    QMenu menu;
    QStringList stored;
    fillFollowMenu(
        &menu, client, glow, [this] { return followed; },
        [&stored](const QStringList& list) { stored = list; });
    QAction* missing = nullptr;
    for (QAction* action : menu.actions()) {
        if (action->text() == "Missing source") {
            missing = action;
        }
    }
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->isChecked());
    missing->setChecked(false);
    EXPECT_EQ(stored, (QStringList{redSource}));
    EXPECT_EQ(followSummary(client, followed, "none"),
              client.readers().source(redSource).value("name").toString() + ", Missing source");
    EXPECT_EQ(followSummary(client, {}, "none"), "none");
    EXPECT_EQ(followSummary(client, {ids.two}, {}), sceneFollowText(sceneName(ids.two)));
}

TEST(FollowChooserEmpty, WithNothingToFollowTheMenuSaysSo) {
    CoreClient client;
    QMenu menu;
    fillFollowMenu(
        &menu, client, glow, [] { return QStringList(); }, [](const QStringList&) {});
    ASSERT_EQ(menu.actions().size(), 1);
    EXPECT_EQ(menu.actions().first()->text(), "No sources with a picture yet");
    EXPECT_FALSE(menu.actions().first()->isEnabled());
}

}  // namespace
}  // namespace tandra
