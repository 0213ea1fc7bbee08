// The entries the layer and scene menus take from elsewhere: a timer's submenu through the
// builder the window installs, the screenshot, hotkey and projector entries, the divider
// entries and "Refresh this scene".

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QRegularExpression>

#include "core/core_client.h"
#include "ffi/tandra_core.h"
#include "panels/layers_panel.h"
#include "panels/menus/layer_menu_hooks.h"
#include "panels/menus/scene_refresh.h"
#include "panels/scenes_panel.h"
#include "preview/projectors/screenshot_actions.h"
#include "testing/popup_menu.h"
#include "testing/studio_fixture.h"

namespace tandra {
namespace {

using testing_support::menuEntry;
using testing_support::menuLines;

QJsonObject timerSource(const QString& id) {
    return {{"cmd", "create_source"},
            {"id", id},
            {"type_id", "tandra.timer"},
            {"name", "Countdown"},
            {"props", QJsonObject{{"values", QJsonObject{}}}}};
}

QJsonObject audioSource(const QString& id) {
    return {{"cmd", "create_source"},
            {"id", id},
            {"type_id", "tandra.audio_input"},
            {"name", "Mic"},
            {"props", QJsonObject{{"values", QJsonObject{}}}}};
}

// A layer over the whole canvas that shows the scene `nested`.
QJsonObject nestedLayer(const QString& scene, const QString& canvas, const QString& item,
                        const QString& nested) {
    QJsonObject add = testing_support::fullLayer(scene, canvas, item, QString());
    QJsonObject record = add.value("item").toObject();
    record.insert("content", QJsonObject{{"kind", "scene"}, {"scene", nested}});
    record.insert("scene_item_id", 7);
    add.insert("item", record);
    return add;
}

// Every hook the tests set is taken down again, so no test sees another's.
class LayerMenuEntries : public ::testing::Test {
  protected:
    void TearDown() override {
        layermenu::setTimerMenuBuilder({});
        screenshots::setHandler({});
        screenshots::setHotkeyEntryBuilder({});
        setWebPageReloader({});
    }
};

TEST_F(LayerMenuEntries, ATimerLayerGetsTheTimerSubmenuOfTheInstalledBuilder) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openTwoScenesOf(
        client, timerSource(testing_support::redSource),
        testing_support::colourSource(testing_support::blueSource, "Blue", 0, 0, 1));
    LayersPanel panel(client);
    {
        QMenu menu;
        panel.fillLayerMenu(&menu, testing_support::redLayer);
        ASSERT_FALSE(menu.isEmpty());
        EXPECT_EQ(menuEntry(&menu, "Timer"), nullptr);
    }
    QStringList asked;
    layermenu::setTimerMenuBuilder(
        [&](QMenu* menu, CoreClient& to, const QString& sourceId, QObject* context) {
            EXPECT_EQ(&to, &client);
            EXPECT_EQ(context, &panel);
            asked << sourceId;
            menu->addMenu("Timer")->addAction("Start or pause");
        });
    QMenu menu;
    panel.fillLayerMenu(&menu, testing_support::redLayer);
    EXPECT_EQ(asked, QStringList{testing_support::redSource});
    // Under "Rename…" and "Replace source…", before the visibility entries.
    const QStringList lines = menuLines(&menu);
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines.at(0), "Rename…");
    EXPECT_EQ(lines.at(1), "Replace source…");
    EXPECT_EQ(lines.at(2), "Timer");
    EXPECT_EQ(lines.at(3), "> Start or pause");
    // A colour layer has none.
    client.readers();
    panel.rebuild();
    ASSERT_TRUE(client.transact(
        "Show", QJsonArray{QJsonObject{{"cmd", "set_program"},
                                       {"canvas", client.readers().mainCanvas().value("id")},
                                       {"scene", ids.two}}}));
    panel.rebuild();
    asked.clear();
    QMenu colour;
    panel.fillLayerMenu(&colour, testing_support::blueLayer);
    ASSERT_FALSE(colour.isEmpty());
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(menuEntry(&colour, "Timer"), nullptr);
}

TEST_F(LayerMenuEntries, ASourceLayerTakesAScreenshotOfItsSource) {
    CoreClient client;
    testing_support::openTwoScenes(client);
    LayersPanel panel(client);
    {
        QMenu menu;
        panel.fillLayerMenu(&menu, testing_support::redLayer);
        QAction* shot = menuEntry(&menu, "Screenshot this source");
        ASSERT_NE(shot, nullptr);
        EXPECT_FALSE(shot->isEnabled());
        // A colour shows no live picture: no projector of its own.
        EXPECT_EQ(menuEntry(&menu, "Windowed projector"), nullptr);
    }
    QList<QJsonObject> taken;
    screenshots::setHandler([&](const QJsonObject& target) { taken << target; });
    QMenu menu;
    panel.fillLayerMenu(&menu, testing_support::redLayer);
    QAction* shot = menuEntry(&menu, "Screenshot this source");
    ASSERT_NE(shot, nullptr);
    ASSERT_TRUE(shot->isEnabled());
    shot->trigger();
    ASSERT_EQ(taken.size(), 1);
    EXPECT_EQ(taken.first(), screenshots::sourceTarget(testing_support::redSource));
}

TEST_F(LayerMenuEntries, ASoundSourceHasNoScreenshot) {
    CoreClient client;
    testing_support::openTwoScenesOf(
        client, audioSource(testing_support::redSource),
        testing_support::colourSource(testing_support::blueSource, "Blue", 0, 0, 1));
    LayersPanel panel(client);
    screenshots::setHandler([](const QJsonObject&) {});
    QMenu menu;
    panel.fillLayerMenu(&menu, testing_support::redLayer);
    ASSERT_FALSE(menu.isEmpty());
    EXPECT_EQ(menuEntry(&menu, "Screenshot this source"), nullptr);
    EXPECT_EQ(menuEntry(&menu, "Screenshot this scene"), nullptr);
}

TEST_F(LayerMenuEntries, ASceneLayerTakesAScreenshotOfItsSceneAndOffersItsProjectors) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    LayersPanel panel(client);
    ASSERT_TRUE(panel.addExisting("Add Two", "scene", ids.two));
    QString nested;
    for (const QJsonValue& item : client.readers().mainItems(ids.one)) {
        if (item.toObject().value("content").toObject().value("kind").toString() == "scene") {
            nested = item.toObject().value("id").toString();
        }
    }
    ASSERT_FALSE(nested.isEmpty());
    panel.rebuild();
    QList<QJsonObject> taken;
    screenshots::setHandler([&](const QJsonObject& target) { taken << target; });
    QMenu menu;
    panel.fillLayerMenu(&menu, nested);
    EXPECT_EQ(menuEntry(&menu, "Screenshot this source"), nullptr);
    QAction* shot = menuEntry(&menu, "Screenshot this scene");
    ASSERT_NE(shot, nullptr);
    EXPECT_NE(menuEntry(&menu, "Fullscreen projector"), nullptr);
    EXPECT_NE(menuEntry(&menu, "Windowed projector"), nullptr);
    shot->trigger();
    ASSERT_EQ(taken.size(), 1);
    EXPECT_EQ(taken.first(), screenshots::sceneTarget(ids.two));
}

TEST_F(LayerMenuEntries, WhichSourcesHaveALivePicture) {
    const struct {
        const char* type;
        bool live;
    } cases[] = {
        {"tandra.camera", true},
        {"tandra.media", true},
        {"tandra.browser", true},
        {"tandra.display_capture", true},
        {"tandra.window_capture", true},
        {"tandra.game_capture", true},
        {"tandra.ndi", true},
        {"tandra.chat", true},
        {"tandra.spout", true},
        {"plugin.example.wave", true},
        {"tandra.color", false},
        {"tandra.text", false},
        {"tandra.image", false},
        {"tandra.audio_input", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(layermenu::isLiveSourceType(c.type), c.live) << c.type;
    }
}

// The scene menu: the screenshot of the scene, its hotkey entry (named after the scene) and its
// projectors, after "Refresh this scene".
TEST_F(LayerMenuEntries, TheSceneMenuTakesAndKeysScreenshotsOfTheScene) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    ScenesPanel panel(client);
    {
        QMenu menu;
        panel.fillSceneMenu(&menu, ids.two);
        ASSERT_NE(menuEntry(&menu, "Screenshot this scene"), nullptr);
        EXPECT_FALSE(menuEntry(&menu, "Screenshot this scene")->isEnabled());
        // Without the window's builder there is no hotkey entry.
        EXPECT_EQ(menuEntry(&menu, "Screenshot hotkey for this scene…"), nullptr);
    }
    QList<QJsonObject> taken;
    screenshots::setHandler([&](const QJsonObject& target) { taken << target; });
    struct Asked {
        QJsonObject target;
        QString label;
        QString rule;
        QWidget* parent = nullptr;
    };
    QList<Asked> asked;
    screenshots::setHotkeyEntryBuilder([&](QMenu* menu, CoreClient&, const QJsonObject& target,
                                           const QString& label, const QString& rule,
                                           QWidget* parent) {
        asked << Asked{target, label, rule, parent};
        menu->addAction(label + "…");
    });
    QMenu menu;
    panel.fillSceneMenu(&menu, ids.two);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().target, screenshots::sceneTarget(ids.two));
    EXPECT_EQ(asked.first().label, "Screenshot hotkey for this scene");
    EXPECT_EQ(asked.first().rule, "Screenshot: Two");
    EXPECT_EQ(asked.first().parent, &panel);
    QAction* hotkey = menuEntry(&menu, "Screenshot hotkey for this scene…");
    ASSERT_NE(hotkey, nullptr);
    EXPECT_FALSE(hotkey->icon().isNull());
    const QStringList lines = menuLines(&menu);
    const qsizetype refresh = lines.indexOf("Refresh this scene");
    ASSERT_GE(refresh, 0);
    EXPECT_EQ(lines.at(refresh + 1), "Screenshot this scene");
    EXPECT_EQ(lines.at(refresh + 2), "Screenshot hotkey for this scene…");
    // (Disabled where no screen is to be had.)
    EXPECT_TRUE(lines.at(refresh + 3).startsWith("Fullscreen projector"))
        << lines.join("\n").toStdString();
    const qsizetype windowed = lines.indexOf(QRegularExpression("^Windowed projector.*"));
    ASSERT_GT(windowed, refresh + 3) << lines.join("\n").toStdString();
    EXPECT_LT(windowed, lines.indexOf("Add to current scene"));
    menuEntry(&menu, "Screenshot this scene")->trigger();
    ASSERT_EQ(taken.size(), 1);
    EXPECT_EQ(taken.first(), screenshots::sceneTarget(ids.two));
}

TEST_F(LayerMenuEntries, TheEmptyListAndADividerRowHaveTheirOwnEntries) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    ScenesPanel panel(client);
    QMenu empty;
    panel.fillSceneMenu(&empty, QString());
    EXPECT_EQ(menuLines(&empty), (QStringList{"Add scene", "Add divider"}));
    menuEntry(&empty, "Add divider")->trigger();
    EXPECT_EQ(client.undoLabel(), "Add divider");
    QStringList order = client.readers().sceneOrder();
    ASSERT_EQ(order.size(), 3);
    const QString divider = order.last();
    EXPECT_TRUE(client.readers().isDivider(divider));

    QMenu row;
    panel.fillSceneMenu(&row, divider);
    EXPECT_EQ(menuLines(&row),
              (QStringList{"Add scene", "Add divider", "Name divider…", "Delete divider"}));
    QStringList prompts;
    QString answer = "  Intro  ";
    panel.setNameAsker(
        [&](const QString& title, const QString& prompt, const QString& start, bool* ok) {
            prompts << title << prompt << start;
            *ok = true;
            return answer;
        });
    menuEntry(&row, "Name divider…")->trigger();
    EXPECT_EQ(prompts, (QStringList{"Name divider", "Name (leave empty for a plain line)", ""}));
    EXPECT_EQ(client.undoLabel(), "Rename divider");
    auto dividerName = [&] {
        for (const QJsonValue& one :
             client.readers().collection().value("scene_dividers").toArray()) {
            if (one.toObject().value("id").toString() == divider) {
                return one.toObject().value("name");
            }
        }
        return QJsonValue(QJsonValue::Undefined);
    };
    EXPECT_EQ(dividerName(), QJsonValue("Intro"));
    // The same name again sends nothing.
    answer = "Intro";
    EXPECT_FALSE(panel.nameDivider(divider));
    // An empty name makes a plain line.
    answer = " ";
    EXPECT_TRUE(panel.nameDivider(divider));
    EXPECT_TRUE(dividerName().isNull() || dividerName().isUndefined());

    // Added after the row the menu was opened on.
    QMenu first;
    panel.fillSceneMenu(&first, ids.one);
    menuEntry(&first, "Add divider")->trigger();
    order = client.readers().sceneOrder();
    ASSERT_EQ(order.size(), 4);
    EXPECT_EQ(order.at(0), ids.one);
    EXPECT_TRUE(client.readers().isDivider(order.at(1)));

    QMenu again;
    panel.fillSceneMenu(&again, divider);
    menuEntry(&again, "Delete divider")->trigger();
    EXPECT_EQ(client.undoLabel(), "Delete divider");
    EXPECT_FALSE(client.readers().sceneOrder().contains(divider));
}

TEST_F(LayerMenuEntries, RefreshingASceneReloadsItsPagesAndReconnectsLostDevicesOnce) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    const QString canvas = client.readers().mainCanvas().value("id").toString();
    const QString page = "0192f3a0-7a5e-7000-8000-00000000c0a1";
    const QString mic = "0192f3a0-7a5e-7000-8000-00000000c0a2";
    ASSERT_TRUE(client.transact(
        "Fill",
        QJsonArray{QJsonObject{{"cmd", "create_source"},
                               {"id", page},
                               {"type_id", "tandra.browser"},
                               {"name", "Alerts"},
                               {"props", QJsonObject{{"values", QJsonObject{}}}}},
                   audioSource(mic),
                   testing_support::fullLayer(ids.two, canvas,
                                              "0192f3a0-7a5e-7000-8000-00000000d0a1", page),
                   testing_support::fullLayer(ids.two, canvas,
                                              "0192f3a0-7a5e-7000-8000-00000000d0a2", page),
                   testing_support::fullLayer(ids.two, canvas,
                                              "0192f3a0-7a5e-7000-8000-00000000d0a3", mic),
                   nestedLayer(ids.one, canvas, "0192f3a0-7a5e-7000-8000-00000000d0a4", ids.two)}));
    QStringList pages;
    QStringList devices;
    sceneSources(client.readers(), ids.one, &pages, &devices);
    EXPECT_EQ(pages, QStringList{page});
    EXPECT_EQ(devices, QStringList{mic});

    ScenesPanel panel(client);
    QStringList reloaded;
    setWebPageReloader([&](const QString& id) {
        reloaded << id;
        return true;
    });
    QStringList askedStatus;
    panel.setDeviceStatusReader([&](const QString& id) {
        askedStatus << id;
        return QStringLiteral("Fine");
    });
    QMenu menu;
    panel.fillSceneMenu(&menu, ids.one);
    menuEntry(&menu, "Refresh this scene")->trigger();
    EXPECT_EQ(reloaded, QStringList{page});
    EXPECT_EQ(askedStatus, QStringList{mic});
}

// The reloader the window installs asks the renderer it is given at each reload, and answers
// what the core answers.
TEST_F(LayerMenuEntries, TheInstalledReloaderReloadsThroughTheRenderersCore) {
    CoreClient client;
    const QJsonObject page{{"cmd", "create_source"},
                           {"id", testing_support::redSource},
                           {"type_id", "tandra.browser"},
                           {"name", "Alerts"},
                           {"props", QJsonObject{{"values", QJsonObject{}}}}};
    testing_support::openTwoScenesOf(
        client, page, testing_support::colourSource(testing_support::blueSource, "Blue", 0, 0, 1));
    TandraRenderer* renderer = core_renderer_new(nullptr);
    ASSERT_NE(renderer, nullptr);
    ASSERT_EQ(core_renderer_want(renderer, client.handle(), 0, 64, 36), 1);
    TandraRenderer* given = renderer;
    installWebPageReloader([&given] { return given; });
    EXPECT_TRUE(webPageReloadAvailable());
    struct Case {
        QString id;
        bool reloaded;
    };
    const Case cases[] = {
        {testing_support::redSource, true},
        {testing_support::redSource.toUpper(), true},
        {QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0ff"), false},
        {QStringLiteral("Alerts"), false},
        {QString(), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reloadWebPage(c.id), c.reloaded) << c.id.toStdString();
    }
    given = nullptr;
    EXPECT_FALSE(reloadWebPage(testing_support::redSource)) << "no renderer, no reload";
    setWebPageReloader({});
    core_renderer_free(renderer);
}

TEST_F(LayerMenuEntries, AStatusThatAsksForAReconnect) {
    EXPECT_TRUE(needsReconnect("Unplugged. Reconnect to use it"));
    EXPECT_TRUE(needsReconnect("Unplugged. Reconnect to use it \n"));
    EXPECT_FALSE(needsReconnect("Reconnect to use it, later"));
    EXPECT_FALSE(needsReconnect(""));
}

}  // namespace
}  // namespace tandra
