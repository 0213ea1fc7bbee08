// The windows plug-ins ask for, over a stand-in plug-in host and the real core: one dialog per
// window key, re-titled on every poll and closed (with the plug-in told) when the plug-in drops
// it; and the plug-ins' edits applied as undoable steps, references matched by name.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QSplitter>
#include <QWidget>

#include "core/core_client.h"
#include "sources/plugin_types.h"
#include "sources/plugins/plugin_preview.h"
#include "sources/plugins/plugin_section.h"
#include "sources/plugins/plugin_values.h"
#include "sources/plugins/plugin_windows.h"
#include "testing/qt_eventually.h"
#include "testing/studio_fixture.h"

namespace tandra {
namespace {

const QString skyNode = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000f0b7");
const QString camNode = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000f0b8");

QJsonObject nodeRef(const QJsonValue& id, const QString& name) {
    return {{"t", "node_ref"}, {"v", id}, {"name", name}};
}

TEST(PluginWindowParts, KeysTitlesAndSchemaProps) {
    EXPECT_EQ(pluginWindowKey({{"instance", 7}, {"key", "settings"}}), "7:settings");
    EXPECT_EQ(pluginWindowTitle("Cam", "Look"), QStringLiteral("Cam \u2014 Look"));
    EXPECT_EQ(pluginWindowTitle("  ", "Look"), "Look");
    EXPECT_EQ(pluginWindowTitle("Cam", ""), QStringLiteral("Cam \u2014 "));
    const QJsonArray props{QJsonObject{
        {"type", "group"},
        {"key", "speed"},
        {"props",
         QJsonArray{QJsonObject{{"key", "speed"}, {"type", "float"}, {"label", "Inner"}}}}}};
    EXPECT_EQ(schemaProp(props, "speed").value("label").toString(), "Inner");
    EXPECT_TRUE(schemaProp(props, "none").isEmpty());
}

TEST(PluginWindowParts, ACommitsReferenceFromAnotherCollectionFindsTheSourceOfItsName) {
    const QJsonObject collection{
        {"sources",
         QJsonArray{QJsonObject{{"id", skyNode}, {"type_id", "plugin.demo/sky"}, {"name", "Cam"}},
                    QJsonObject{{"id", "owned"}, {"name", "Cam"}, {"owner", skyNode}},
                    QJsonObject{{"id", camNode}, {"name", "Cam"}}}},
        {"scenes", QJsonArray{}}};
    struct {
        QJsonObject values;
        QString typeId;
        QJsonValue written;  // the value sent for "target"; undefined: no command for it
        int missing;
    } const cases[] = {
        {{{"target", nodeRef("elsewhere", "Cam")}},
         "plugin.demo/sky",
         QJsonObject{{"t", "node_ref"}, {"v", camNode}},
         0},
        {{{"target", nodeRef(camNode, "Other")}},
         "plugin.demo/sky",
         QJsonObject{{"t", "node_ref"}, {"v", camNode}},
         0},
        {{{"target", nodeRef("elsewhere", "Nobody")}}, "plugin.demo/sky", QJsonValue::Undefined, 1},
        {{{"target", 5}}, "plugin.demo/sky", QJsonValue::Null, 0},
        {{{"target", nodeRef("elsewhere", "Cam")}}, "plugin.demo/other", QJsonValue::Undefined, 0},
    };
    for (const auto& c : cases) {
        QList<QPair<QString, QString>> missing;
        const QJsonArray commands = commitCommands(
            collection, {{"source", skyNode}, {"type_id", c.typeId}, {"values", c.values}},
            &missing);
        EXPECT_EQ(missing.size(), c.missing);
        if (c.written.isUndefined()) {
            EXPECT_TRUE(commands.isEmpty());
            continue;
        }
        ASSERT_EQ(commands.size(), 1);
        EXPECT_EQ(commands.at(0).toObject().value("node").toString(), skyNode);
        EXPECT_EQ(commands.at(0).toObject().value("value"), c.written);
    }
}

TEST(PluginWindowParts, ACommitJoinsTheUsersLiveEditOfTheSameKeyForAWhile) {
    const QJsonObject commit{{"source", skyNode},
                             {"values", QJsonObject{{"speed", QJsonObject{}}}}};
    lastLiveEdit() = {skyNode, "speed", 10000};
    EXPECT_EQ(commitCoalesceKey(commit, 11200), pluginCoalesceKey(skyNode, "speed"));
    EXPECT_EQ(commitCoalesceKey(commit, 11600), QString());
    lastLiveEdit() = {skyNode, "size", 10000};
    EXPECT_EQ(commitCoalesceKey(commit, 11200), QString());
    lastLiveEdit() = {};
}

TEST(PluginWindowParts, PreviewSizesAndColumns) {
    struct {
        QSize logical;
        qreal ratio;
        QSize asked;
    } const sizes[] = {
        {{1500, 10}, 1.5, {2048, 15}},
        {{0, 300}, 1.0, {1, 300}},
        {{333, 333}, 2.0, {666, 666}},
    };
    for (const auto& c : sizes) {
        EXPECT_EQ(pluginPreviewSize(c.logical, c.ratio), c.asked) << c.logical.width();
    }
    const QJsonArray inGroup{
        QJsonObject{{"type", "group"},
                    {"props", QJsonArray{QJsonObject{{"key", "look"}, {"type", "preview"}}}}}};
    const QJsonObject schema{{"props", inGroup}};
    EXPECT_TRUE(wantsPreviewColumn({{"width", 900}, {"schema", schema}}));
    EXPECT_FALSE(wantsPreviewColumn({{"width", 899}, {"schema", schema}}));
    EXPECT_FALSE(wantsPreviewColumn({{"width", 1200}, {"schema", QJsonObject{}}}));
}

class PluginWindowsTest : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::openTwoScenes(client);
        ASSERT_TRUE(client.transact("Sky", QJsonArray{QJsonObject{{"cmd", "create_source"},
                                                                  {"id", skyNode},
                                                                  {"type_id", "plugin.demo/sky"},
                                                                  {"name", "Sky"}}}));
        setPluginHostRequest([this](const QByteArray& request) {
            const QJsonObject asked = QJsonDocument::fromJson(request).object();
            const QString op = asked.value("op").toString();
            sent.append(asked);
            QJsonObject answer;
            if (op == "windows") {
                answer = {{"windows", windows}};
            } else if (op == "commits") {
                answer = {{"commits", std::exchange(commits, {})}};
            } else if (op == "schema") {
                answer = {
                    {"schema",
                     QJsonObject{{"props", QJsonArray{QJsonObject{{"key", "target"},
                                                                  {"type", "source"},
                                                                  {"label", "Camera Source"}}}}}}};
            } else {
                answer = {{"ok", true}};
            }
            return QJsonDocument(answer).toJson(QJsonDocument::Compact);
        });
    }
    void TearDown() override { setPluginHostRequest({}); }

    static QJsonObject windowEntry(const QString& title) {
        return {{"instance", 7},
                {"key", "settings"},
                {"type_id", "plugin.demo/sky"},
                {"source", skyNode},
                {"window", QJsonObject{{"title", title},
                                       {"width", 500},
                                       {"height", 300},
                                       {"schema", QJsonObject{{"props", QJsonArray{}}}},
                                       {"values", QJsonObject{}}}}};
    }

    CoreClient client;
    QWidget main;
    QJsonArray windows;
    QJsonArray commits;
    QList<QJsonObject> sent;
};

TEST_F(PluginWindowsTest, AWindowOpensOnceFollowsItsTitleAndClosesWhenThePluginDropsIt) {
    QStringList notices;
    PluginWindows plugins(client, &main, [&](const QString& text, int) { notices << text; });
    windows = {windowEntry("Look")};
    plugins.poll();
    QPointer<QDialog> dialog = plugins.dialog("7:settings");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Sky \u2014 Look"));
    EXPECT_TRUE(dialog->isVisible());
    windows = {windowEntry("Colours")};
    plugins.poll();
    EXPECT_EQ(plugins.dialog("7:settings"), dialog) << "the same window, not a second one";
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Sky \u2014 Colours"));
    sent.clear();
    windows = {};
    plugins.poll();
    ASSERT_TRUE(testing_support::eventually([&] { return dialog.isNull(); }));
    bool told = false;
    for (const QJsonObject& asked : sent) {
        told = told || (asked.value("op") == "window_event" && asked.value("kind").toInt() == 2 &&
                        asked.value("instance").toInt() == 7 &&
                        asked.value("window").toString() == "settings");
    }
    EXPECT_TRUE(told) << "the plug-in hears its window closed";
    EXPECT_EQ(plugins.dialog("7:settings"), nullptr);
}

TEST_F(PluginWindowsTest, ACommitIsOneUndoableStepAndAMissingSourceIsNamedInANotice) {
    QStringList notices;
    PluginWindows plugins(client, &main, [&](const QString& text, int) { notices << text; });
    commits = {
        QJsonObject{{"source", skyNode},
                    {"type_id", "plugin.demo/sky"},
                    {"values", QJsonObject{{"speed", QJsonObject{{"t", "float"}, {"v", 2.5}}},
                                           {"target", nodeRef("elsewhere", "Far Cam")}}}}};
    plugins.poll();
    const QJsonObject values =
        client.readers().source(skyNode).value("props").toObject().value("values").toObject();
    EXPECT_EQ(values.value("speed").toObject().value("v").toDouble(), 2.5);
    EXPECT_FALSE(values.contains("target")) << "left as it was";
    EXPECT_EQ(client.undoLabel(), "Change Sky");
    EXPECT_EQ(notices, (QStringList{"Sky: no source named \"Far Cam\" here, so its camera source "
                                    "was left as it was."}));
    // Delivered once: the next poll sends nothing; one undo takes the whole commit back.
    QSignalSpy committed(&client, &CoreClient::committed);
    plugins.poll();
    EXPECT_EQ(committed.count(), 0);
    ASSERT_TRUE(client.undo());
    EXPECT_FALSE(client.readers()
                     .source(skyNode)
                     .value("props")
                     .toObject()
                     .value("values")
                     .toObject()
                     .contains("speed"));
}

TEST_F(PluginWindowsTest, AWideWindowShowsItsPictureBesideTheSettingsAndSendsThePointer) {
    PluginWindows plugins(client, &main, {});
    QJsonObject entry = windowEntry("Look");
    QJsonObject description = entry.value("window").toObject();
    description.insert("width", 1200);
    description.insert(
        "schema",
        QJsonObject{{"props", QJsonArray{QJsonObject{{"key", "look"}, {"type", "preview"}},
                                         QJsonObject{{"key", "more"}, {"type", "preview"}}}}});
    entry.insert("window", description);
    windows = {entry};
    plugins.poll();
    QDialog* dialog = plugins.dialog("7:settings");
    ASSERT_NE(dialog, nullptr);
    auto* split = dialog->findChild<QSplitter*>();
    ASSERT_NE(split, nullptr);
    QList<QWidget*> pictures;
    for (QWidget* widget : dialog->findChildren<QWidget*>()) {
        if (widget->accessibleName() == "Live preview") {
            pictures.append(widget);
        }
    }
    ASSERT_EQ(pictures.size(), 2) << "the first in the column, the second in a row";
    auto* section = dialog->findChild<PluginSection*>();
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->control("look"), nullptr) << "the column's picture has no row";
    QWidget* picture = section->control("more");
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(pictures.contains(picture));
    pictures.removeOne(picture);
    EXPECT_TRUE(split->widget(0)->isAncestorOf(pictures.front())) << "the first, in the column";
    EXPECT_TRUE(split->widget(1)->isAncestorOf(picture));
    sent.clear();
    const auto pointer = [&](QEvent::Type type, QPointF at, Qt::MouseButtons held) {
        QMouseEvent event(type, at, picture->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(picture, &event);
    };
    pointer(QEvent::MouseMove, {10, 10}, Qt::NoButton);
    EXPECT_TRUE(sent.isEmpty()) << "a move without a button sends nothing";
    pointer(QEvent::MouseButtonPress, {picture->width() / 2.0, 0}, Qt::LeftButton);
    pointer(QEvent::MouseMove, {-40, picture->height() * 2.0}, Qt::LeftButton);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent.at(0).value("kind").toInt(), 3);
    EXPECT_EQ(sent.at(0).value("x").toDouble(), 0.5);
    EXPECT_EQ(sent.at(0).value("key").toString(), "more");
    EXPECT_EQ(sent.at(0).value("instance").toInt(), 7);
    EXPECT_EQ(sent.at(1).value("kind").toInt(), 4);
    EXPECT_EQ(sent.at(1).value("x").toDouble(), 0.0) << "a drag off the left edge reports 0";
    EXPECT_EQ(sent.at(1).value("y").toDouble(), 1.0);
    EXPECT_EQ(sent.at(1).value("buttons").toInt(), 1);
}

}  // namespace
}  // namespace tandra
