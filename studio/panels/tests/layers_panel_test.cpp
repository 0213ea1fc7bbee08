// The layers dock over a client in memory: the add menu's entries and the batches they send,
// the row buttons, the layer menu and the selection.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWidgetAction>

#include "core/core_client.h"
#include "panels/add_source_lists.h"
#include "panels/add_source_menu.h"
#include "panels/cleanup_dialog.h"
#include "panels/input_overlay_prompt.h"
#include "panels/layers_panel.h"
#include "sources/typed_values.h"
#include "panels/rebuild_counts.h"
#include "panels/rows/layer_row_widget.h"
#include "preview/geometry/scene_geometry.h"
#include "sources/new_source_values.h"
#include "testing/qt_eventually.h"
#include "testing/scene_choice_answer.h"
#include "testing/scratch_settings.h"
#include "testing/studio_fixture.h"
#include "testing/when_modal.h"
#include "theme/reorder_list.h"

namespace tandra {
namespace {

using testing_support::eventually;

// The entry at the end of the path of menu texts; each submenu on the way is shown's fill first.
QAction* entry(QMenu* menu, const QStringList& path) {
    QAction* found = nullptr;
    for (const QString& step : path) {
        found = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text() == step) {
                found = action;
                break;
            }
        }
        if (!found) {
            return nullptr;
        }
        if (found->menu()) {
            menu = found->menu();
            emit menu->aboutToShow();
        }
    }
    return found;
}

AddSourceLists testLists(const QString& folder) {
    AddSourceLists lists;
    lists.displays = [] {
        return QJsonArray{QJsonObject{
            {"id", ":0.0"}, {"name", "Left & right"}, {"width", 1920}, {"height", 1080}}};
    };
    lists.windows = [] {
        return QJsonArray{
            QJsonObject{{"title", "Notes"}, {"exe", "notes"}, {"window", "Notes:n:notes"}}};
    };
    lists.cameras = [] {
        return QJsonArray{QJsonObject{{"id", "/dev/video9"}, {"name", "Desk cam"}}};
    };
    lists.audioDevices = [] {
        return QJsonArray{
            QJsonObject{
                {"id", "usb-mic"}, {"name", "Studio mic"}, {"input", true}, {"output", false}},
            QJsonObject{{"id", "speakers.monitor"},
                        {"name", "Monitor of Speakers"},
                        {"input", true},
                        {"output", false}},
            QJsonObject{
                {"id", "speakers"}, {"name", "Speakers"}, {"input", false}, {"output", true}}};
    };
    lists.openFile = [folder](const QString&, const QString& filter) {
        return filter.contains("*.png") ? folder + "/logo.png" : folder + "/clip.mp4";
    };
    lists.openFiles = [folder](const QString&, const QString&) {
        return QStringList{folder + "/a.png", folder + "/b.png"};
    };
    lists.openFolder = [folder](const QString&) { return folder; };
    lists.askUrl = [] { return QStringLiteral("https://example.org/overlay"); };
    lists.askWebPageSound = [] { return false; };
    return lists;
}

int indexIn(const QJsonArray& items, const QString& id) {
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i).toObject().value("id").toString() == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool hasRow(const LayersPanel& panel, const QString& id) {
    for (const LayerRow& row : panel.rows()) {
        if (row.id == id) {
            return true;
        }
    }
    return false;
}

LayerRowWidget* rowWidget(LayersPanel& panel, const QString& id) {
    for (int i = 0; i < panel.list()->count(); ++i) {
        QListWidgetItem* row = panel.list()->item(i);
        if (row->data(LayersPanel::kIdRole).toString() == id) {
            return qobject_cast<LayerRowWidget*>(panel.list()->itemWidget(row));
        }
    }
    return nullptr;
}

struct Fixture {
    CoreClient client;
    testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    LayersPanel panel{client};
};

TEST(LayersPanel, ShowsTheEditedScenesLayers) {
    Fixture f;
    ASSERT_EQ(f.panel.rows().size(), 1);
    EXPECT_EQ(f.panel.rows().at(0).id, testing_support::redLayer);
    EXPECT_EQ(f.panel.rows().at(0).text, "Red");
    EXPECT_FALSE(f.panel.emptyState()->isVisibleTo(&f.panel));
}

// Each add entry sends one batch: the new source of its kind, then its layer on top of the
// edited scene, under the entry's undo label.
TEST(LayersPanel, EachAddEntrySendsItsBatch) {
    QTemporaryDir folder;
    Fixture f;
    f.panel.addMenu()->setLists(testLists(folder.path()));
    struct Row {
        QStringList path;
        const char* label;
        const char* typeId;
        const char* name;
        const char* value;  // one value key the source must carry
    } rows[] = {
        {{"Text"}, "Add text", "tandra.text", "Text", ""},
        {{"Timer"}, "Add timer", "tandra.timer", "Timer", ""},
        {{"Color"}, "Add color", "tandra.color", "Color", ""},
        {{"Chat overlay"}, "Add chat overlay", "tandra.chat", "Chat", "size_hint"},
        {{"Image…"}, "Add image", "tandra.image", "logo", "file"},
        {{"Video or sound file…"}, "Add clip.mp4", "tandra.media", "clip", "loop"},
        {{"Image slideshow", "From pictures…"},
         "Add slideshow",
         "tandra.slideshow",
         "Slideshow",
         "files"},
        {{"Web page or overlay…"}, "Add web page", "tandra.browser", "Web page", "url"},
        {{"Playlist", "From files…"}, "Add playlist", "tandra.media", "Playlist", "files"},
        {{"Playlist", "From a folder…"}, "Add playlist", "tandra.media", "", "files"},
        {{"Clip wall"}, "Add clip wall", "tandra.clip_wall", "Clip wall", "folder"},
        {{"Display", "Left && right  \u00b7  1920 \u00d7 1080"},
         "Add display",
         "tandra.display_capture",
         "Left & right",
         "display"},
        {{"Window", "Notes  \u00b7  notes"},
         "Add window",
         "tandra.window_capture",
         "Notes",
         "window"},
        {{"Camera or capture card", "Desk cam"},
         "Add Desk cam",
         "tandra.camera",
         "Desk cam",
         "device"},
        {{"Microphone or audio input", "Default microphone"},
         "Add microphone",
         "tandra.audio_input",
         "Microphone",
         "device"},
        {{"Desktop audio", "Default output (follows your system)"},
         "Add desktop audio",
         "tandra.audio_output",
         "Desktop audio",
         "device"},
        {{"Microphone or audio input", "Studio mic"},
         "Add Studio mic",
         "tandra.audio_input",
         "Studio mic",
         "device"},
        {{"Desktop audio", "Speakers"},
         "Add Speakers",
         "tandra.audio_output",
         "Speakers",
         "device"},
        {{"Mirror of", "Red"}, "Add mirror of Red", "tandra.mirror", "Red mirror", "source"},
        {{"Dynamic Source", "By game / category"}, "Add Game logo", "tandra.dynamic", "Game logo",
         "library"},
        {{"Dynamic Source", "By stream title"}, "Add Title art", "tandra.dynamic", "Title art",
         "library"},
        {{"Dynamic Source", "By date && seasons"}, "Add Seasonal banner", "tandra.dynamic",
         "Seasonal banner", "library"},
        {{"Dynamic Source", "By time of day"}, "Add Time of day", "tandra.dynamic", "Time of day",
         "library"},
        {{"Dynamic Source", "By game / category"}, "Add Game logo 2", "tandra.dynamic",
         "Game logo 2", "library"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        QSignalSpy committed(&f.client, &CoreClient::committed);
        QAction* action = entry(f.panel.addMenu(), row.path);
        ASSERT_NE(action, nullptr);
        action->trigger();
        ASSERT_EQ(committed.count(), 1);
        EXPECT_EQ(f.client.undoLabel(), row.label);
        const QJsonArray commands = committed.at(0).at(0).toJsonArray();
        ASSERT_EQ(commands.size(), 2);
        const QJsonObject create = commands.at(0).toObject();
        EXPECT_EQ(create.value("cmd"), "create_source");
        EXPECT_EQ(create.value("type_id"), row.typeId);
        if (*row.name) {
            EXPECT_EQ(create.value("name"), row.name);
        } else {
            // Named after the folder.
            EXPECT_EQ(create.value("name"), QFileInfo(folder.path()).fileName());
        }
        if (*row.value) {
            EXPECT_TRUE(
                create.value("props").toObject().value("values").toObject().contains(row.value));
        }
        const QJsonObject add = commands.at(1).toObject();
        EXPECT_EQ(add.value("cmd"), "add_item");
        EXPECT_EQ(add.value("scene"), f.ids.one);
        EXPECT_EQ(add.value("item").toObject().value("content").toObject().value("source"),
                  create.value("id"));
        // The new layer is on top of the scene's layers (below the pinned full-canvas one) and
        // selected.
        const QJsonArray items = f.client.readers().editItems(f.ids.one);
        const QString layer = add.value("item").toObject().value("id").toString();
        EXPECT_FALSE(add.contains("index"));
        EXPECT_EQ(indexIn(items, layer), items.size() - 2);
        EXPECT_EQ(indexIn(items, testing_support::redLayer), items.size() - 1);
        EXPECT_EQ(f.client.layerSelection(), QStringList{layer});
        ASSERT_TRUE(eventually([&] { return hasRow(f.panel, layer); }));
        EXPECT_EQ(f.panel.rows().at(1).id, layer);
        EXPECT_EQ(f.panel.currentId(), layer);
    }
}

// Numbers as the core keeps them (its colours are single precision) against the ones asked for.
bool sameJson(const QJsonValue& saved, const QJsonValue& asked) {
    if (asked.isDouble() && saved.isDouble()) {
        return std::abs(saved.toDouble() - asked.toDouble()) < 1e-6;
    }
    if (asked.isObject() && saved.isObject()) {
        const QJsonObject a = asked.toObject();
        const QJsonObject b = saved.toObject();
        if (a.keys() != b.keys()) {
            return false;
        }
        for (auto it = a.begin(); it != a.end(); ++it) {
            if (!sameJson(b.value(it.key()), it.value())) {
                return false;
            }
        }
        return true;
    }
    if (asked.isArray() && saved.isArray()) {
        const QJsonArray a = asked.toArray();
        const QJsonArray b = saved.toArray();
        if (a.size() != b.size()) {
            return false;
        }
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (!sameJson(b.at(i), a.at(i))) {
                return false;
            }
        }
        return true;
    }
    return saved == asked;
}

QString jsonText(const QJsonValue& value) {
    return QString::fromUtf8(
        QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
}

// Whatever scenes the question answers, every entry of the add menu makes its source with its
// type's defaults (the entry's own values over them) and places it as every add does: centred,
// a screen capture fitted to the canvas.
TEST(LayersPanel, EveryAddKeepsItsTypesDefaultsOnEveryRoad) {
    QTemporaryDir folder;
    QTemporaryDir settings;
    testing_support::keepSettingsIn(settings.path());
    struct Row {
        QStringList path;
        const char* typeId;
        QStringList ownValues;  // defaults the entry sets itself
    };
    const Row rows[] = {
        {{"Text"}, "tandra.text", {}},
        {{"Timer"}, "tandra.timer", {}},
        {{"Color"}, "tandra.color", {}},
        {{"Aurora"}, "tandra.aurora", {}},
        {{"Audio visualizer"}, "tandra.visualizer", {}},
        {{"Switcher"}, "tandra.switcher", {}},
        {{"Blur box"}, "tandra.blur_box", {}},
        {{"Chat overlay"}, "tandra.chat", {}},
        {{"Image…"}, "tandra.image", {}},
        {{"Video or sound file…"}, "tandra.media", {}},
        {{"Image slideshow", "From pictures…"}, "tandra.slideshow", {"files"}},
        {{"Web page or overlay…"}, "tandra.browser", {}},
        {{"Playlist", "From files…"}, "tandra.media", {}},
        {{"Clip wall"}, "tandra.clip_wall", {}},
        {{"Display", "Left && right  \u00b7  1920 \u00d7 1080"}, "tandra.display_capture", {}},
        {{"Window", "Notes  \u00b7  notes"}, "tandra.window_capture", {}},
        {{"Camera or capture card", "Desk cam"}, "tandra.camera", {}},
        {{"Microphone or audio input", "Default microphone"}, "tandra.audio_input", {}},
        {{"Desktop audio", "Default output (follows your system)"}, "tandra.audio_output", {}},
        {{"Mirror of", "Red"}, "tandra.mirror", {}},
    };
    const struct {
        const char* answer;
        bool one;
        bool two;
    } roads[] = {{"This scene", true, false},
                 {"All scenes", true, true},
                 {"Choose scenes\u2026", false, true}};
    for (const auto& road : roads) {
        Fixture f;
        f.panel.addMenu()->setLists(testLists(folder.path()));
        testing_support::SceneChoiceAnswer answer(QString::fromUtf8(road.answer));
        const double aspect = editCanvasAspect(f.client.readers());
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(road.answer) + " " + row.path.join(" > ").toStdString());
            // The question opens on the scenes chosen the last time: the other scene alone.
            QSettings().setValue(QStringLiteral("addToScenes/%1/mode").arg(row.typeId), "choose");
            QSettings().setValue(
                QStringLiteral("addToScenes/%1/scenes").arg(row.typeId), QStringList{f.ids.two});
            QSet<QString> before;
            for (const QJsonValue& source : f.client.readers().collection().value("sources").toArray()) {
                before.insert(source.toObject().value("id").toString());
            }
            const QJsonObject defaults = newSourceDefaults(f.client, row.typeId);
            QAction* action = entry(f.panel.addMenu(), row.path);
            ASSERT_NE(action, nullptr);
            action->trigger();
            QJsonObject made;
            for (const QJsonValue& source : f.client.readers().collection().value("sources").toArray()) {
                if (!before.contains(source.toObject().value("id").toString())) {
                    made = source.toObject();
                }
            }
            ASSERT_FALSE(made.isEmpty());
            EXPECT_EQ(made.value("type_id"), row.typeId);
            const QJsonObject values = made.value("props").toObject().value("values").toObject();
            for (auto it = defaults.begin(); it != defaults.end(); ++it) {
                if (row.ownValues.contains(it.key())) {
                    EXPECT_TRUE(values.contains(it.key())) << it.key().toStdString();
                    continue;
                }
                EXPECT_TRUE(sameJson(values.value(it.key()), it.value()))
                    << it.key().toStdString() << ": " << jsonText(values.value(it.key())).toStdString()
                    << " instead of " << jsonText(it.value()).toStdString();
            }
            const bool capture = QString::fromLatin1(row.typeId).endsWith("_capture");
            QString layerInOne;
            for (const auto& [scene, wanted] : {std::pair{f.ids.one, road.one},
                                                std::pair{f.ids.two, road.two}}) {
                QJsonObject layer;
                int layers = 0;
                for (const QJsonValue& value : f.client.readers().editItems(scene)) {
                    if (value.toObject().value("content").toObject().value("source") ==
                        made.value("id")) {
                        layer = value.toObject();
                        ++layers;
                    }
                }
                EXPECT_EQ(layers, wanted ? 1 : 0) << scene.toStdString();
                if (scene == f.ids.one) {
                    layerInOne = layer.value("id").toString();
                }
                if (!wanted || layer.isEmpty()) {
                    continue;
                }
                const QJsonObject transform =
                    layer.value("placement").toObject().value("transform").toObject();
                EXPECT_TRUE(sameJson(transform.value("pos"), QJsonArray{aspect * 0.5, 0.5}))
                    << jsonText(transform.value("pos")).toStdString();
                EXPECT_TRUE(sameJson(transform.value("anchor"), QJsonArray{0.5, 0.5}));
                const QJsonObject bounds = transform.value("bounds").toObject();
                if (capture) {
                    EXPECT_EQ(bounds.value("kind"), "fit");
                    EXPECT_TRUE(sameJson(bounds.value("size"), QJsonArray{aspect, 1.0}));
                } else {
                    EXPECT_TRUE(bounds.isEmpty()) << jsonText(transform.value("bounds")).toStdString();
                }
            }
            // The new layer of the edited scene is the one picked.
            if (road.one) {
                EXPECT_EQ(f.client.layerSelection(), QStringList{layerInOne});
            }
        }
    }
}

TEST(LayersPanel, ADynamicSourceChangesByTheRuleItsEntryNames) {
    Fixture f;
    const struct {
        const char* entry;
        const char* changesBy;
        const char* onAir;
    } cases[] = {{"By game / category", "category", "now"},
                 {"By stream title", "title", "now"},
                 {"By date && seasons", "date", "next_scene"},
                 {"By time of day", "time", "next_scene"}};
    QMenu* menu = f.panel.addMenu();
    QMenu* dynamic = menu->findChild<QMenu*>("DynamicSourceMenu");
    ASSERT_NE(dynamic, nullptr);
    EXPECT_EQ(dynamic->title(), "Dynamic Source");
    for (const auto& c : cases) {
        QSignalSpy committed(&f.client, &CoreClient::committed);
        entry(f.panel.addMenu(), {"Dynamic Source", c.entry})->trigger();
        ASSERT_EQ(committed.count(), 1) << c.entry;
        const QJsonObject values = committed.at(0).at(0).toJsonArray().at(0).toObject()
                                       .value("props").toObject().value("values").toObject();
        EXPECT_EQ(values.value("library"),
                  typedOpaque(QJsonObject{{"changes_by", c.changesBy}, {"on_air_change", c.onAir}}))
            << c.entry;
    }
}

// A new Dynamic Source's library opens as it is added, and again on a double click on its
// layer; a double click on any other layer asks for the inspector.
TEST(LayersPanel, ADoubleClickOnADynamicLayerOpensItsLibrary) {
    Fixture f;
    QStringList opened;
    f.panel.setLibraryOpener([&](const QString& sourceId, QWidget*) { opened << sourceId; });
    QSignalSpy inspect(&f.panel, &LayersPanel::inspectRequested);
    entry(f.panel.addMenu(), {"Dynamic Source", "By game / category"})->trigger();
    ASSERT_TRUE(testing_support::eventually([&] { return f.panel.list()->count() == 2; }));
    const StateReaders& state = f.client.readers();
    const QJsonArray layers = state.editItems(state.editScene());
    QString dynamicSource;
    for (int i = 0; i < f.panel.list()->count(); ++i) {
        QListWidgetItem* row = f.panel.list()->item(i);
        const int at = indexIn(layers, row->data(LayersPanel::kIdRole).toString());
        ASSERT_GE(at, 0);
        const QString source =
            layers.at(at).toObject().value("content").toObject().value("source").toString();
        if (state.source(source).value("type_id") == "tandra.dynamic") {
            dynamicSource = source;
        }
        emit f.panel.list()->itemDoubleClicked(row);
    }
    ASSERT_FALSE(dynamicSource.isEmpty());
    EXPECT_EQ(opened, (QStringList{dynamicSource, dynamicSource}));
    EXPECT_EQ(inspect.count(), 1);
}

TEST(LayersPanel, ASceneAndAnExistingSourceBecomeLayers) {
    Fixture f;
    QSignalSpy committed(&f.client, &CoreClient::committed);
    entry(f.panel.addMenu(), {"Scene", "Two"})->trigger();
    ASSERT_EQ(committed.count(), 1);
    EXPECT_EQ(f.client.undoLabel(), "Add Two");
    const QJsonObject add = committed.at(0).at(0).toJsonArray().at(0).toObject();
    EXPECT_EQ(add.value("item").toObject().value("content").toObject(),
              (QJsonObject{{"kind", "scene"}, {"scene", f.ids.two}}));
    entry(f.panel.addMenu(), {"Existing source", "Blue"})->trigger();
    ASSERT_EQ(committed.count(), 2);
    EXPECT_EQ(f.client.undoLabel(), "Add Blue");
    EXPECT_EQ(f.client.readers().editItems(f.ids.one).size(), 3);
    // The edited scene is not offered as a layer of itself.
    EXPECT_EQ(entry(f.panel.addMenu(), {"Scene", "One"}), nullptr);
}

// In a collection of two scenes an add asks which scenes get the layer: all of them in one step,
// or nothing when the question is cancelled.
TEST(LayersPanel, AnAddAsksWhichScenesGetTheLayer) {
    Fixture f;
    {
        testing_support::SceneChoiceAnswer all(QStringLiteral("All scenes"));
        entry(f.panel.addMenu(), {"Text"})->trigger();
        EXPECT_EQ(all.asked(), 1);
        EXPECT_EQ(f.client.undoLabel(), "Add text to 2 scenes");
        for (const QString& scene : {f.ids.one, f.ids.two}) {
            bool shown = false;
            for (const QJsonValue& item : f.client.readers().editItems(scene)) {
                const QString source =
                    item.toObject().value("content").toObject().value("source").toString();
                shown = shown || f.client.readers().source(source).value("type_id") == "tandra.text";
            }
            EXPECT_TRUE(shown) << scene.toStdString();
        }
        entry(f.panel.addMenu(), {"Scene", "Two"})->trigger();
        EXPECT_EQ(all.asked(), 2);
    }
    testing_support::SceneChoiceAnswer cancel(QStringLiteral("Cancel"));
    QSignalSpy committed(&f.client, &CoreClient::committed);
    entry(f.panel.addMenu(), {"Color"})->trigger();
    entry(f.panel.addMenu(), {"Existing source", "Blue"})->trigger();
    EXPECT_EQ(cancel.asked(), 2);
    EXPECT_TRUE(committed.isEmpty());
}

// Sources on some scene come first, then those on none under their heading; the clean-up entry
// offers only those that nothing else mentions by then.
TEST(LayersPanel, ExistingSourcesInNoSceneComeLastUnderTheirHeading) {
    Fixture f;
    const QString spare = CoreClient::newId();
    const QString note = CoreClient::newId();
    QJsonObject noteSource = testing_support::colourSource(note, "Note", 1, 1, 1);
    noteSource["type_id"] = "tandra.text";
    noteSource["props"] = QJsonObject{
        {"values", QJsonObject{{"text", QJsonObject{{"t", "text"}, {"v", spare}}}}}};
    ASSERT_TRUE(f.client.transact(
        "Two more", QJsonArray{testing_support::colourSource(spare, "Spare", 0, 1, 0), noteSource}));
    QAction* existing = entry(f.panel.addMenu(), {"Existing source"});
    ASSERT_NE(existing, nullptr);
    QStringList texts;
    for (QAction* action : existing->menu()->actions()) {
        texts << (action->isSeparator() ? QStringLiteral("--") : action->text());
    }
    EXPECT_EQ(texts, (QStringList{"Red", "Blue", "Not in any scene", "Spare", "Note", "--",
                                  "Sources && Scenes…", "Clean up unused sources…"}));
    auto* heading = qobject_cast<QWidgetAction*>(existing->menu()->actions().at(2));
    ASSERT_NE(heading, nullptr);
    auto* label = qobject_cast<QLabel*>(heading->defaultWidget());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "NOT IN ANY SCENE");
    EXPECT_EQ(label->objectName(), "SectionLabel");

    // Note names Spare: only Note is offered for deletion.
    QStringList offered;
    testing_support::whenModal([&](QDialog* dialog) {
        if (auto* cleanup = qobject_cast<CleanupDialog*>(dialog)) {
            for (int i = 0; i < cleanup->list()->count(); ++i) {
                offered << cleanup->list()->item(i)->text().section(QStringLiteral("  ·  "), 0, 0);
            }
        }
        dialog->reject();
    });
    entry(existing->menu(), {"Clean up unused sources…"})->trigger();
    EXPECT_EQ(offered, QStringList{"Note"});

    // Once every source is on a scene: no heading and no clean-up entry.
    const QString canvas = f.client.readers().mainCanvas().value("id").toString();
    QJsonArray place;
    int sceneItemId = 10;
    for (const QString& source : {spare, note}) {
        QJsonObject add = testing_support::fullLayer(f.ids.two, canvas, CoreClient::newId(), source);
        QJsonObject item = add.value("item").toObject();
        item["scene_item_id"] = ++sceneItemId;
        add["item"] = item;
        place.append(add);
    }
    QSignalSpy rejected(&f.client, &CoreClient::commitRejected);
    ASSERT_TRUE(f.client.transact("Place", place)) << rejected.value(0).value(0).toString().toStdString();
    emit existing->menu()->aboutToShow();
    texts.clear();
    for (QAction* action : existing->menu()->actions()) {
        texts << (action->isSeparator() ? QStringLiteral("--") : action->text());
    }
    EXPECT_EQ(texts, (QStringList{"Red", "Blue", "Spare", "Note", "--", "Sources && Scenes…"}));
}

// The eye's click sends the edit; the row (and the button being clicked) lives on until the
// rebuild, which comes after the click's handler has returned.
TEST(LayersPanel, ARowButtonIsNotDestroyedInItsOwnClick) {
    Fixture f;
    LayerRowWidget* row = rowWidget(f.panel, testing_support::redLayer);
    ASSERT_NE(row, nullptr);
    QPointer<QToolButton> eye = row->eyeButton();
    const int builds = f.panel.rebuildCount();
    bool aliveAfterClick = false;
    QObject::connect(eye, &QToolButton::clicked, [&] { aliveAfterClick = !eye.isNull(); });
    eye->click();
    EXPECT_TRUE(aliveAfterClick);
    EXPECT_FALSE(eye.isNull());
    EXPECT_EQ(f.panel.rebuildCount(), builds);
    EXPECT_EQ(f.client.undoLabel(), "Hide layer");
    ASSERT_TRUE(eventually([&] { return f.panel.rebuildCount() == builds + 1; }));
    EXPECT_FALSE(f.panel.rows().at(0).visible);
}

// A switch to a scene whose rows are of the same kinds keeps the row widgets, filled with the
// new scene's layers; their buttons then act on the layers they show now.
TEST(LayersPanel, ASceneSwitchKeepsTheRowWidgets) {
    Fixture f;
    QPointer<LayerRowWidget> row = rowWidget(f.panel, testing_support::redLayer);
    ASSERT_NE(row, nullptr);
    const int builds = f.panel.rebuildCount();
    ASSERT_TRUE(f.client.transact(
        "Switch", QJsonArray{QJsonObject{{"cmd", "set_program"},
                                         {"canvas", f.client.readers().mainCanvas().value("id")},
                                         {"scene", f.ids.two}}}));
    ASSERT_TRUE(eventually([&] { return f.panel.rebuildCount() > builds; }));
    ASSERT_EQ(f.panel.list()->count(), 1);
    EXPECT_EQ(rowWidget(f.panel, testing_support::blueLayer), row.data());
    ASSERT_FALSE(row.isNull());
    EXPECT_EQ(row->nameLabel()->text(), "Blue");
    row->eyeButton()->click();
    EXPECT_EQ(f.client.undoLabel(), "Hide layer");
    ASSERT_TRUE(eventually([&] { return !f.panel.rows().value(0).visible; }));
    EXPECT_EQ(f.panel.rows().at(0).id, testing_support::blueLayer);
    EXPECT_EQ(row->eyeButton()->toolTip(), "Show");
}

// The window paints what a switch changed once its change is told: the new scene's rows are in
// the list by then, filled and laid out, and not on a later turn of the event loop, which would
// paint the switch twice with the old rows first.
TEST(LayersPanel, ASceneSwitchShowsTheNewRowsInThePaintItBrings) {
    Fixture f;
    f.panel.resize(400, 300);
    f.panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.panel));
    const int builds = f.panel.rebuildCount();
    ASSERT_TRUE(f.client.transact(
        "Switch", QJsonArray{QJsonObject{{"cmd", "set_program"},
                                         {"canvas", f.client.readers().mainCanvas().value("id")},
                                         {"scene", f.ids.two}}}));
    EXPECT_EQ(f.panel.rebuildCount(), builds + 1);
    ASSERT_EQ(f.panel.list()->count(), 1);
    EXPECT_EQ(f.panel.list()->item(0)->data(LayersPanel::kIdRole).toString(),
              testing_support::blueLayer);
    LayerRowWidget* row = rowWidget(f.panel, testing_support::blueLayer);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->nameLabel()->text(), "Blue");
    QTest::qWait(0);
    EXPECT_EQ(f.panel.rebuildCount(), builds + 1);
}

TEST(LayersPanel, ManyChangesGiveOneRebuild) {
    Fixture f;
    const int builds = f.panel.rebuildCount();
    for (bool visible : {false, true, false}) {
        ASSERT_TRUE(
            f.client.transact("Vis", QJsonArray{QJsonObject{{"cmd", "set_item_visible"},
                                                            {"item", testing_support::redLayer},
                                                            {"visible", visible}}}));
    }
    ASSERT_TRUE(eventually([&] { return f.panel.rebuildCount() > builds; }));
    QTest::qWait(0);
    EXPECT_EQ(f.panel.rebuildCount(), builds + 1);
}

// A menu acts on the layer it was opened on, whatever is current when the entry is chosen.
TEST(LayersPanel, TheLayerMenuActsOnTheLayerItWasOpenedOn) {
    Fixture f;
    entry(f.panel.addMenu(), {"Color"})->trigger();
    const QString color = f.client.layerSelection().value(0);
    QMenu menu;
    f.panel.fillLayerMenu(&menu, testing_support::redLayer);
    f.panel.select(color);
    entry(&menu, {"Locked in the preview"})->trigger();
    const QJsonArray items = f.client.readers().editItems(f.ids.one);
    EXPECT_TRUE(
        items.at(indexIn(items, testing_support::redLayer)).toObject().value("locked").toBool());
    EXPECT_FALSE(items.at(indexIn(items, color)).toObject().value("locked").toBool());
    EXPECT_EQ(f.client.undoLabel(), "Lock layer");
}

TEST(LayersPanel, OrderDuplicateAndRemoveFromTheLayerMenu) {
    Fixture f;
    entry(f.panel.addMenu(), {"Text"})->trigger();
    const QString text = f.client.layerSelection().value(0);
    entry(f.panel.addMenu(), {"Timer"})->trigger();
    {
        QMenu menu;
        f.panel.fillLayerMenu(&menu, text);
        EXPECT_FALSE(entry(&menu, {"Order", "Send to back"})->isEnabled());
        entry(&menu, {"Order", "Bring forward"})->trigger();
    }
    EXPECT_EQ(f.client.undoLabel(), "Move layer up");
    EXPECT_EQ(indexIn(f.client.readers().editItems(f.ids.one), text), 1);
    {
        QMenu menu;
        f.panel.fillLayerMenu(&menu, text);
        entry(&menu, {"Duplicate"})->trigger();
    }
    EXPECT_EQ(f.client.undoLabel(), "Duplicate layer");
    const QJsonArray items = f.client.readers().editItems(f.ids.one);
    ASSERT_EQ(items.size(), 4);
    // Just above the layer it copies.
    const QString copy = items.at(2).toObject().value("id").toString();
    EXPECT_EQ(f.client.layerSelection(), QStringList{copy});
    const QString copySource =
        items.at(2).toObject().value("content").toObject().value("source").toString();
    EXPECT_EQ(f.client.readers().source(copySource).value("name"), "Text 2");
    {
        QMenu menu;
        f.panel.fillLayerMenu(&menu, copy);
        entry(&menu, {"Remove"})->trigger();
    }
    EXPECT_EQ(f.client.undoLabel(), "Remove layer");
    EXPECT_EQ(f.client.readers().editItems(f.ids.one).size(), 3);
    // The removed layer's own source goes with it.
    EXPECT_TRUE(f.client.readers().source(copySource).isEmpty());
}

// A rename being typed is not lost to a change made meanwhile; the name goes to the layer the
// rename was asked on.
TEST(LayersPanel, ARenameSurvivesAChangeWhileTyping) {
    Fixture f;
    entry(f.panel.addMenu(), {"Text"})->trigger();
    f.panel.setNameAsker([&](const QString& title, const QString&, const QString& start, bool* ok) {
        EXPECT_EQ(title, "Rename");
        EXPECT_EQ(start, "Red");
        // Another window adds a layer while the name is typed.
        entry(f.panel.addMenu(), {"Timer"})->trigger();
        QTest::qWait(0);
        *ok = true;
        return QStringLiteral("Crimson");
    });
    f.panel.renameLayer(testing_support::redLayer);
    EXPECT_EQ(f.client.readers().displayName(testing_support::redSource), "Crimson");
    EXPECT_EQ(f.client.undoLabel(), "Rename");
}

TEST(LayersPanel, EscapeAndDeleteWorkOnTheSelection) {
    Fixture f;
    entry(f.panel.addMenu(), {"Text"})->trigger();
    const QString text = f.client.layerSelection().value(0);
    f.client.setLayerSelection({text, testing_support::redLayer});
    QTest::keyClick(f.panel.list(), Qt::Key_Escape);
    EXPECT_EQ(f.client.layerSelection(), QStringList{text});
    QSignalSpy selected(&f.panel, &LayersPanel::selectionChanged);
    QTest::keyClick(f.panel.list(), Qt::Key_Escape);
    EXPECT_TRUE(f.client.layerSelection().isEmpty());
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toString(), QString());
    f.panel.select(text);
    f.panel.removeSelected();
    EXPECT_EQ(f.client.undoLabel(), "Remove layer");
    EXPECT_EQ(f.client.readers().editItems(f.ids.one).size(), 1);
}

TEST(LayersPanel, ADividerGoesAboveTheCurrentRow) {
    Fixture f;
    QSignalSpy committed(&f.client, &CoreClient::committed);
    f.panel.list()->setCurrentRow(0);
    entry(f.panel.addMenu(), {"Divider"})->trigger();
    ASSERT_EQ(committed.count(), 1);
    EXPECT_EQ(f.client.undoLabel(), "Add divider");
    const QJsonObject add = committed.at(0).at(0).toJsonArray().at(0).toObject();
    EXPECT_EQ(add.value("index"), 1);
    const QJsonArray items = f.client.readers().editItems(f.ids.one);
    ASSERT_EQ(items.size(), 2);
    const QString divider = add.value("item").toObject().value("id").toString();
    EXPECT_EQ(
        items.at(indexIn(items, divider)).toObject().value("content").toObject().value("kind"),
        "divider");
}

TEST(LayersPanel, ExpandingASceneLayerShowsItsLayersAfterTheClick) {
    Fixture f;
    entry(f.panel.addMenu(), {"Scene", "Two"})->trigger();
    const QString nest = f.client.layerSelection().value(0);
    ASSERT_TRUE(eventually([&] { return rowWidget(f.panel, nest) != nullptr; }));
    QSignalSpy expanded(&f.panel, &LayersPanel::expandedChanged);
    rowWidget(f.panel, nest)->expandButton()->click();
    EXPECT_EQ(expanded.count(), 1);
    ASSERT_TRUE(eventually([&] { return f.panel.rows().size() == 3; }));
    EXPECT_EQ(f.panel.rows().at(1).id, nest);
    EXPECT_EQ(f.panel.rows().at(2).id, testing_support::blueLayer);
    EXPECT_EQ(f.panel.rows().at(2).depth, 1);
    EXPECT_EQ(f.panel.rows().at(2).path, QStringList{nest});
}

// A row dropped above another in the list reorders the layers; the rows follow from the
// snapshot.
TEST(LayersPanel, ADroppedRowReordersItsScene) {
    Fixture f;
    entry(f.panel.addMenu(), {"Text"})->trigger();
    const QString text = f.client.layerSelection().value(0);
    entry(f.panel.addMenu(), {"Timer"})->trigger();
    const QString timer = f.client.layerSelection().value(0);
    // Bottom first: text, timer, red (pinned on top).
    f.panel.onDropped(text, timer, 1);
    EXPECT_EQ(f.client.undoLabel(), "Reorder layers");
    const QJsonArray items = f.client.readers().editItems(f.ids.one);
    EXPECT_EQ(indexIn(items, timer), 0);
    EXPECT_EQ(indexIn(items, text), 1);
    ASSERT_TRUE(eventually([&] { return f.panel.rows().value(1).id == text; }));
    // Onto another scene's rows nothing moves.
    QSignalSpy committed(&f.client, &CoreClient::committed);
    f.panel.onDropped(text, testing_support::blueLayer, 1);
    EXPECT_EQ(committed.count(), 0);
}

// The transform entries act on the layer the menu was opened on, one undo step each; the
// clipboard entries select the layer and hand it to the window.
TEST(LayersPanel, TheTransformEntries) {
    Fixture f;
    entry(f.panel.addMenu(), {"Color"})->trigger();
    const QString color = f.client.layerSelection().value(0);
    QMenu menu;
    f.panel.fillLayerMenu(&menu, color);
    f.panel.select(testing_support::redLayer);
    QSignalSpy copied(&f.panel, &LayersPanel::copyTransformRequested);
    entry(&menu, {"Transform", "Copy transform"})->trigger();
    ASSERT_EQ(copied.count(), 1);
    EXPECT_EQ(copied.at(0).at(0).toString(), color);
    EXPECT_EQ(f.client.layerSelection(), QStringList{color});
    QSignalSpy committed(&f.client, &CoreClient::committed);
    entry(&menu, {"Transform", "Fit to canvas"})->trigger();
    EXPECT_EQ(f.client.undoLabel(), "Fit layer to canvas");
    entry(&menu, {"Transform", "Center"})->trigger();
    EXPECT_EQ(f.client.undoLabel(), "Center layer");
    entry(&menu, {"Transform", "Reset size, rotation and skew"})->trigger();
    EXPECT_EQ(f.client.undoLabel(), "Reset layer size");
    ASSERT_EQ(committed.count(), 3);
    for (const QList<QVariant>& batch : committed) {
        const QJsonArray commands = batch.at(0).toJsonArray();
        ASSERT_EQ(commands.size(), 1);
        EXPECT_EQ(commands.at(0).toObject().value("cmd"), "set_transform");
        EXPECT_EQ(commands.at(0).toObject().value("item"), color);
    }
    // The full-canvas layer has no placement entries.
    QMenu full;
    f.panel.fillLayerMenu(&full, testing_support::redLayer);
    EXPECT_EQ(entry(&full, {"Transform", "Center"}), nullptr);
}

TEST(LayersPanel, AShowTransitionFromTheLayerMenu) {
    Fixture f;
    QMenu menu;
    f.panel.fillLayerMenu(&menu, testing_support::redLayer);
    entry(&menu, {"Show transition", "Slide"})->trigger();
    EXPECT_EQ(f.client.undoLabel(), "Show transition: Slide");
    const QJsonObject item = f.client.readers().editItems(f.ids.one).at(0).toObject();
    EXPECT_EQ(item.value("transitions").toObject().value("show").toObject().value("effect"),
              "slide");
    QMenu again;
    f.panel.fillLayerMenu(&again, testing_support::redLayer);
    EXPECT_TRUE(entry(&again, {"Show transition", "Slide"})->isChecked());
    entry(&again, {"Show transition", "Appears at once"})->trigger();
    EXPECT_EQ(f.client.undoLabel(), "Show at once");
}

// A layer dropped onto a scene layer goes into that scene; dropped beside a row of the edited
// scene it comes out again. A scene layer never goes into itself.
TEST(LayersPanel, DropsMoveLayersIntoAndOutOfScenes) {
    Fixture f;
    entry(f.panel.addMenu(), {"Text"})->trigger();
    const QString text = f.client.layerSelection().value(0);
    entry(f.panel.addMenu(), {"Scene", "Two"})->trigger();
    const QString nest = f.client.layerSelection().value(0);
    f.panel.toggleExpanded(nest);
    ASSERT_TRUE(eventually([&] { return f.panel.rows().size() == 4; }));
    f.panel.onDropped(text, nest, 0);
    EXPECT_EQ(f.client.undoLabel(), "Move layer into scene");
    EXPECT_EQ(indexIn(f.client.readers().editItems(f.ids.one), text), -1);
    const QJsonArray inTwo = f.client.readers().mainItems(f.ids.two);
    EXPECT_EQ(inTwo.size(), 2);
    EXPECT_NE(indexIn(inTwo, text), -1);
    ASSERT_TRUE(eventually([&] {
        for (const LayerRow& row : f.panel.rows()) {
            if (row.id == text) {
                return row.depth == 1;
            }
        }
        return false;
    }));
    f.panel.onDropped(text, testing_support::redLayer, 2);
    EXPECT_EQ(f.client.undoLabel(), "Move layer out of scene");
    EXPECT_NE(indexIn(f.client.readers().editItems(f.ids.one), text), -1);
    EXPECT_EQ(f.client.readers().mainItems(f.ids.two).size(), 1);
    QSignalSpy committed(&f.client, &CoreClient::committed);
    f.panel.onDropped(nest, nest, 0);
    EXPECT_EQ(committed.count(), 0);
    // One undo puts the layer back into the scene it came out of.
    ASSERT_TRUE(f.client.undo());
    EXPECT_EQ(f.client.readers().mainItems(f.ids.two).size(), 2);
}

int selectedRows(const LayersPanel& panel) {
    return static_cast<int>(panel.list()->selectedItems().size());
}

// Dragging one of several selected rows moves them all in one undoable batch, in their order.
TEST(LayersPanel, SeveralSelectedLayersMoveTogether) {
    Fixture f;
    entry(f.panel.addMenu(), {"Text"})->trigger();
    const QString text = f.client.layerSelection().value(0);
    entry(f.panel.addMenu(), {"Timer"})->trigger();
    const QString timer = f.client.layerSelection().value(0);
    entry(f.panel.addMenu(), {"Color"})->trigger();
    const QString color = f.client.layerSelection().value(0);
    // Bottom first: text, timer, color, red (pinned on top).
    ASSERT_TRUE(eventually([&] { return f.panel.rows().size() == 4; }));
    f.client.setLayerSelection({color, text});
    ASSERT_TRUE(eventually([&] { return selectedRows(f.panel) == 2; }));
    QSignalSpy committed(&f.client, &CoreClient::committed);
    f.panel.onDropped(color, timer, ReorderList::Below);
    ASSERT_EQ(committed.count(), 1);
    EXPECT_EQ(f.client.undoLabel(), "Move 2 layers");
    QJsonArray items = f.client.readers().editItems(f.ids.one);
    EXPECT_EQ(indexIn(items, text), 0);
    EXPECT_EQ(indexIn(items, color), 1);
    EXPECT_EQ(indexIn(items, timer), 2);
    // Dropped onto one of the moving rows nothing moves.
    f.panel.onDropped(color, text, ReorderList::Above);
    EXPECT_EQ(committed.count(), 1);
    // One undo puts both back.
    ASSERT_TRUE(f.client.undo());
    items = f.client.readers().editItems(f.ids.one);
    EXPECT_EQ(indexIn(items, text), 0);
    EXPECT_EQ(indexIn(items, timer), 1);
    EXPECT_EQ(indexIn(items, color), 2);
}

// Several selected layers dropped onto a scene layer go into that scene together, on top of its
// layers, and the scene layer opens to show them.
TEST(LayersPanel, SeveralSelectedLayersGoIntoASceneTogether) {
    Fixture f;
    entry(f.panel.addMenu(), {"Text"})->trigger();
    const QString text = f.client.layerSelection().value(0);
    entry(f.panel.addMenu(), {"Timer"})->trigger();
    const QString timer = f.client.layerSelection().value(0);
    entry(f.panel.addMenu(), {"Scene", "Two"})->trigger();
    const QString nest = f.client.layerSelection().value(0);
    ASSERT_TRUE(eventually([&] { return f.panel.rows().size() == 4; }));
    f.client.setLayerSelection({timer, text});
    ASSERT_TRUE(eventually([&] { return selectedRows(f.panel) == 2; }));
    QSignalSpy expanded(&f.panel, &LayersPanel::expandedChanged);
    f.panel.onDropped(text, nest, ReorderList::Onto);
    EXPECT_EQ(f.client.undoLabel(), "Move 2 layers");
    EXPECT_EQ(indexIn(f.client.readers().editItems(f.ids.one), text), -1);
    EXPECT_EQ(indexIn(f.client.readers().editItems(f.ids.one), timer), -1);
    const QJsonArray inTwo = f.client.readers().mainItems(f.ids.two);
    ASSERT_EQ(inTwo.size(), 3);
    // In their order on top; the blue layer is pinned and stays above them.
    EXPECT_EQ(indexIn(inTwo, text), 0);
    EXPECT_EQ(indexIn(inTwo, timer), 1);
    EXPECT_EQ(indexIn(inTwo, testing_support::blueLayer), 2);
    ASSERT_EQ(expanded.count(), 1);
    EXPECT_TRUE(expanded.at(0).at(0).value<QSet<QString>>().contains(nest));
    // The scene layer with its own layers selected: it never goes inside itself.
    ASSERT_TRUE(eventually([&] { return f.panel.rows().size() == 5; }));
    f.client.setLayerSelection({nest, text});
    ASSERT_TRUE(eventually([&] { return selectedRows(f.panel) == 2; }));
    QSignalSpy committed(&f.client, &CoreClient::committed);
    f.panel.onDropped(nest, timer, ReorderList::Above);
    EXPECT_EQ(committed.count(), 0);
}

// A scene layer's row takes drops (a drop onto its middle goes into the scene), other rows only
// between them; one layer dropped onto a closed scene layer opens it, as several do.
TEST(LayersPanel, OneLayerDroppedOntoAClosedSceneLayerGoesInAndOpensIt) {
    Fixture f;
    entry(f.panel.addMenu(), {"Text"})->trigger();
    const QString text = f.client.layerSelection().value(0);
    entry(f.panel.addMenu(), {"Scene", "Two"})->trigger();
    const QString nest = f.client.layerSelection().value(0);
    ASSERT_TRUE(eventually([&] { return f.panel.rows().size() == 3; }));
    for (int i = 0; i < f.panel.list()->count(); ++i) {
        const QListWidgetItem* row = f.panel.list()->item(i);
        EXPECT_EQ(row->flags().testFlag(Qt::ItemIsDropEnabled), row->data(LayersPanel::kIdRole).toString() == nest)
            << row->data(LayersPanel::kIdRole).toString().toStdString();
    }
    ASSERT_FALSE(f.panel.expandedScenes().contains(nest));
    QSignalSpy expanded(&f.panel, &LayersPanel::expandedChanged);
    f.panel.onDropped(text, nest, ReorderList::Onto);
    EXPECT_EQ(indexIn(f.client.readers().editItems(f.ids.one), text), -1);
    EXPECT_GE(indexIn(f.client.readers().mainItems(f.ids.two), text), 0);
    ASSERT_EQ(expanded.count(), 1);
    EXPECT_TRUE(expanded.at(0).at(0).value<QSet<QString>>().contains(nest));
    EXPECT_TRUE(f.panel.expandedScenes().contains(nest));
}

// Alt+Down on the list moves the current layer one row down, as one undoable step.
TEST(LayersPanel, AltArrowsMoveTheCurrentLayer) {
    Fixture f;
    entry(f.panel.addMenu(), {"Text"})->trigger();
    const QString text = f.client.layerSelection().value(0);
    entry(f.panel.addMenu(), {"Timer"})->trigger();
    const QString timer = f.client.layerSelection().value(0);
    ASSERT_TRUE(eventually([&] { return f.panel.rows().size() == 3; }));
    ASSERT_TRUE(eventually([&] { return f.panel.list()->currentItem() != nullptr; }));
    ASSERT_EQ(f.panel.list()->currentItem()->data(LayersPanel::kIdRole).toString(), timer);
    QTest::keyClick(f.panel.list(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(f.client.undoLabel(), "Reorder layers");
    const QJsonArray items = f.client.readers().editItems(f.ids.one);
    EXPECT_EQ(indexIn(items, timer), 0);
    EXPECT_EQ(indexIn(items, text), 1);
    ASSERT_TRUE(eventually([&] { return f.panel.rows().value(2).id == timer; }));
}

// Where the layer's box centre lies on the canvas, through the scene layers of its path.
QPointF canvasCentre(CoreClient& client, const QString& scene, const QStringList& path,
                     const QJsonObject& item) {
    const SceneGeometry geometry(client.readers(), 0);
    QSizeF size;
    QTransform toCanvas;
    if (!geometry.itemTransform(scene, path, &size, &toCanvas, nullptr)) {
        return {-1000, -1000};
    }
    const LayerPlacement placed = geometry.placementTransform(item, size);
    return (placed.flatTransform * toCanvas)
        .map(QPointF(placed.contentSize.width() / 2, placed.contentSize.height() / 2));
}

// A layer dropped into a scene layer drawn at half size keeps its place on the canvas.
TEST(LayersPanel, ALayerMovedIntoAScaledSceneKeepsItsPlace) {
    Fixture f;
    entry(f.panel.addMenu(), {"Text"})->trigger();
    const QString text = f.client.layerSelection().value(0);
    entry(f.panel.addMenu(), {"Scene", "Two"})->trigger();
    const QString nest = f.client.layerSelection().value(0);
    QJsonObject nestTransform = f.client.readers()
                                    .editItems(f.ids.one)
                                    .at(indexIn(f.client.readers().editItems(f.ids.one), nest))
                                    .toObject()
                                    .value("placement")
                                    .toObject()
                                    .value("transform")
                                    .toObject();
    nestTransform.insert("pos", QJsonArray{0.4, 0.2});
    nestTransform.insert("scale", QJsonArray{0.5, 0.5});
    ASSERT_TRUE(f.client.transact(
        "Scale",
        {QJsonObject{{"cmd", "set_transform"}, {"item", nest}, {"transform", nestTransform}}}));
    const QJsonArray items = f.client.readers().editItems(f.ids.one);
    const QPointF before =
        canvasCentre(f.client, f.ids.one, {}, items.at(indexIn(items, text)).toObject());
    ASSERT_TRUE(eventually([&] { return f.panel.rows().size() == 3; }));
    f.panel.onDropped(text, nest, ReorderList::Onto);
    EXPECT_EQ(f.client.undoLabel(), "Move layer into scene");
    const QJsonArray inTwo = f.client.readers().mainItems(f.ids.two);
    ASSERT_NE(indexIn(inTwo, text), -1);
    const QJsonObject moved = inTwo.at(indexIn(inTwo, text)).toObject();
    EXPECT_NEAR(moved.value("placement")
                    .toObject()
                    .value("transform")
                    .toObject()
                    .value("scale")
                    .toArray()
                    .at(0)
                    .toDouble(),
                2, 1e-9);
    const QPointF after = canvasCentre(f.client, f.ids.one, {nest}, moved);
    EXPECT_NEAR(before.x(), after.x(), 1e-6);
    EXPECT_NEAR(before.y(), after.y(), 1e-6);
}

// The scene's layout on the vertical canvas, copied from the main one (its layers linked).
bool copyToVertical(CoreClient& client, const QString& scene) {
    return client.transact(
        "Vertical layout",
        {QJsonObject{
            {"cmd", "create_layout"},
            {"scene", scene},
            {"canvas", testing_support::verticalCanvasId},
            {"from", QJsonObject{{"kind", "copy_from"},
                                 {"canvas", client.readers().mainCanvas().value("id")}}}}});
}

QString linkOf(const QJsonArray& items, const QString& id) {
    return items.at(indexIn(items, id)).toObject().value("linked_item").toString();
}

// A layer moved into a scene layer takes its linked twin on the vertical canvas along when that
// scene has a vertical layout too; otherwise the two are unlinked and the twin stays.
TEST(LayersPanel, ALinkedTwinFollowsIntoTheScene) {
    for (const bool twoHasVertical : {true, false}) {
        SCOPED_TRACE(twoHasVertical);
        Fixture f;
        entry(f.panel.addMenu(), {"Text"})->trigger();
        const QString text = f.client.layerSelection().value(0);
        entry(f.panel.addMenu(), {"Scene", "Two"})->trigger();
        const QString nest = f.client.layerSelection().value(0);
        ASSERT_TRUE(testing_support::addVerticalCanvas(f.client));
        ASSERT_TRUE(copyToVertical(f.client, f.ids.one));
        if (twoHasVertical) {
            ASSERT_TRUE(copyToVertical(f.client, f.ids.two));
        }
        const QString vertical = testing_support::verticalCanvasId;
        ASSERT_EQ(f.client.readers().editCanvas().value("id"),
                  f.client.readers().mainCanvas().value("id"));
        const QString twin = linkOf(f.client.readers().mainItems(f.ids.one), text);
        ASSERT_FALSE(twin.isEmpty());
        ASSERT_TRUE(eventually([&] { return f.panel.rows().size() == 3; }));
        QSignalSpy committed(&f.client, &CoreClient::committed);
        f.panel.onDropped(text, nest, ReorderList::Onto);
        ASSERT_EQ(committed.count(), 1);
        EXPECT_EQ(f.client.undoLabel(), "Move layer into scene");
        const StateReaders& state = f.client.readers();
        EXPECT_NE(indexIn(state.mainItems(f.ids.two), text), -1);
        const QJsonArray oneVertical = state.layoutItems(vertical, f.ids.one);
        if (twoHasVertical) {
            EXPECT_EQ(indexIn(oneVertical, twin), -1);
            const QJsonArray twoVertical = state.layoutItems(vertical, f.ids.two);
            ASSERT_NE(indexIn(twoVertical, twin), -1);
            EXPECT_EQ(linkOf(state.mainItems(f.ids.two), text), twin);
            EXPECT_EQ(linkOf(twoVertical, twin), text);
        } else {
            ASSERT_NE(indexIn(oneVertical, twin), -1);
            EXPECT_TRUE(linkOf(oneVertical, twin).isEmpty());
            EXPECT_TRUE(linkOf(state.mainItems(f.ids.two), text).isEmpty());
        }
        // One undo puts both back, linked.
        ASSERT_TRUE(f.client.undo());
        EXPECT_EQ(linkOf(f.client.readers().mainItems(f.ids.one), text), twin);
        EXPECT_EQ(linkOf(f.client.readers().layoutItems(vertical, f.ids.one), twin), text);
    }
}

// The process-wide rebuild table: a new key starts at one; the layers dock counts under
// "layers", once per rebuild and not at all while idle.
TEST(LayersPanel, RebuildsAreCountedByKey) {
    countRebuild("rebuild-count-test");
    EXPECT_EQ(rebuildCounts().value("rebuild-count-test"), 1);
    countRebuild("rebuild-count-test");
    EXPECT_EQ(rebuildCounts().value("rebuild-count-test"), 2);
    Fixture f;
    ASSERT_TRUE(eventually([&] { return f.panel.rows().size() == 1; }));
    const int before = rebuildCounts().value("layers");
    f.panel.rebuild();
    EXPECT_EQ(rebuildCounts().value("layers"), before + 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(rebuildCounts().value("layers"), before + 1);
}

// The audio pickers list each input and output the system has; an output's monitor is not
// offered as a microphone.
TEST(LayersPanel, TheAudioPickersListTheDevices) {
    const QJsonArray devices = testLists(QString()).audioDevices();
    EXPECT_EQ(microphoneList(devices), (QList<AudioDeviceEntry>{{"usb-mic", "Studio mic"}}));
    EXPECT_EQ(outputDeviceList(devices), (QList<AudioDeviceEntry>{{"speakers", "Speakers"}}));
    EXPECT_TRUE(
        microphoneList(QJsonArray{QJsonObject{{"name", "no id"}, {"input", true}}}).isEmpty());
    // A device without a name shows its id.
    EXPECT_EQ(outputDeviceList(QJsonArray{QJsonObject{{"id", "hdmi"}, {"output", true}}}),
              (QList<AudioDeviceEntry>{{"hdmi", "hdmi"}}));
    Fixture f;
    f.panel.addMenu()->setLists(testLists(QString()));
    EXPECT_EQ(entry(f.panel.addMenu(), {"Microphone or audio input", "Monitor of Speakers"}),
              nullptr);
    QSignalSpy committed(&f.client, &CoreClient::committed);
    entry(f.panel.addMenu(), {"Microphone or audio input", "Studio mic"})->trigger();
    ASSERT_EQ(committed.count(), 1);
    const QJsonObject values = committed.at(0)
                                   .at(0)
                                   .toJsonArray()
                                   .at(0)
                                   .toObject()
                                   .value("props")
                                   .toObject()
                                   .value("values")
                                   .toObject();
    EXPECT_EQ(values.value("device").toObject().value("v"), "usb-mic");
}

// A source's filters copied from one layer's menu and pasted from another's: one undo step, and
// the user is told each time.
TEST(LayersPanel, FiltersCopiedFromOneLayerPasteOntoAnother) {
    Fixture f;
    entry(f.panel.addMenu(), {"Text"})->trigger();
    const QString text = f.client.layerSelection().value(0);
    QMenu bare;
    f.panel.fillLayerMenu(&bare, text);
    ASSERT_NE(entry(&bare, {"Copy filters"}), nullptr);
    EXPECT_FALSE(entry(&bare, {"Copy filters"})->isEnabled());
    EXPECT_EQ(entry(&bare, {"Copy filters"})->toolTip(), "This has no filters to copy");
    ASSERT_TRUE(
        f.client.transact("Blur", {QJsonObject{{"cmd", "add_filter"},
                                               {"source", testing_support::redSource},
                                               {"id", "0192f3a0-7a5e-7000-8000-0000000000f1"},
                                               {"type_id", "tandra.filter.blur"},
                                               {"name", "Blur"}}}));
    QSignalSpy notices(&f.client, &CoreClient::notice);
    QMenu red;
    f.panel.fillLayerMenu(&red, testing_support::redLayer);
    ASSERT_TRUE(entry(&red, {"Copy filters"})->isEnabled());
    entry(&red, {"Copy filters"})->trigger();
    ASSERT_EQ(notices.count(), 1);
    EXPECT_EQ(notices.at(0).at(0).toString(), "Copied Red's filters");
    // Its own layer alone cannot take them again.
    QMenu again;
    f.panel.fillLayerMenu(&again, testing_support::redLayer);
    EXPECT_FALSE(entry(&again, {"Paste filters"})->isEnabled());
    QMenu onto;
    f.panel.fillLayerMenu(&onto, text);
    QAction* paste = entry(&onto, {"Paste filters"});
    ASSERT_TRUE(paste->isEnabled());
    EXPECT_EQ(paste->toolTip(), "Add Red's filters after this one's own (one undo step)");
    paste->trigger();
    EXPECT_EQ(f.client.undoLabel(), "Paste filters");
    ASSERT_EQ(notices.count(), 2);
    EXPECT_EQ(notices.at(1).at(0).toString(), "Pasted 1 filter");
    const QJsonArray items = f.client.readers().editItems(f.ids.one);
    const QString textSource = items.at(indexIn(items, text))
                                   .toObject()
                                   .value("content")
                                   .toObject()
                                   .value("source")
                                   .toString();
    EXPECT_EQ(f.client.readers().source(textSource).value("filters").toArray().size(), 1);
}

// "Input overlay…": the layout, its picture beside it, one batch; a layout the core cannot
// read is a warning and adds nothing.
TEST(LayersPanel, AnInputOverlayFromItsLayout) {
    QTemporaryDir folder;
    for (const char* name : {"pad.json", "pad.png"}) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    Fixture f;
    AddSourceLists lists = testLists(folder.path());
    lists.openFile = [&](const QString&, const QString&) { return folder.filePath("pad.json"); };
    QJsonObject answer{{"keys", 4}, {"mouse", false}};
    lists.inputOverlayLayout = [&](const QString&) { return answer; };
    QStringList warnings;
    lists.warn = [&](const QString& title, const QString& text) {
        warnings.append(title + ": " + text);
    };
    f.panel.addMenu()->setLists(lists);
    QSignalSpy committed(&f.client, &CoreClient::committed);
    entry(f.panel.addMenu(), {"Input overlay…"})->trigger();
    ASSERT_EQ(committed.count(), 1);
    EXPECT_EQ(f.client.undoLabel(), "Add input overlay");
    const QJsonObject create = committed.at(0).at(0).toJsonArray().at(0).toObject();
    EXPECT_EQ(create.value("type_id"), "tandra.input_overlay");
    EXPECT_EQ(create.value("props").toObject().value("values").toObject().value("texture"),
              (QJsonObject{{"t", "path"}, {"v", folder.filePath("pad.png")}}));
    answer = QJsonObject{{"error", "Can't read pad.json: broken"}};
    entry(f.panel.addMenu(), {"Input overlay…"})->trigger();
    EXPECT_EQ(committed.count(), 1);
    EXPECT_EQ(warnings, QStringList{"Add input overlay: Can't read pad.json: broken"});
}

// An overlay of keys or the mouse that this system doesn't let the studio read yet: once it was
// added, the user is told; one that shows neither, or one the system allows, says nothing.
TEST(LayersPanel, AnInputOverlayThatNeedsInputPermission) {
    QTemporaryDir folder;
    for (const char* name : {"pad.json", "pad.png"}) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    Fixture f;
    AddSourceLists lists = testLists(folder.path());
    lists.openFile = [&](const QString&, const QString&) { return folder.filePath("pad.json"); };
    QJsonObject answer;
    lists.inputOverlayLayout = [&](const QString&) { return answer; };
    QJsonObject status{{"keyboard", "needs_permission"}, {"mouse", "ok"}};
    lists.inputStatus = [&] { return status; };
    QStringList told;
    lists.inform = [&](const QString& title, const QString& text) {
        told.append(title + ": " + text.left(30));
    };
    f.panel.addMenu()->setLists(lists);
    QSignalSpy committed(&f.client, &CoreClient::committed);
    const struct {
        QJsonObject layout;
        bool told;
    } rows[] = {
        {{{"keys", 0}, {"mouse", false}}, false},
        {{{"keys", 0}, {"mouse", true}}, false},
        {{{"keys", 4}, {"mouse", false}}, true},
    };
    for (const auto& row : rows) {
        answer = row.layout;
        told.clear();
        const qsizetype before = committed.count();
        entry(f.panel.addMenu(), {"Input overlay…"})->trigger();
        EXPECT_EQ(committed.count(), before + 1);
        EXPECT_EQ(told, row.told ? QStringList{"Input overlay: This overlay shows the keys an"}
                                 : QStringList{});
    }
    // Not added (its texture not chosen): nothing to tell.
    QFile::remove(folder.filePath("pad.png"));
    lists.openFile = [&](const QString&, const QString& filter) {
        return filter.contains("*.json") ? folder.filePath("pad.json") : QString();
    };
    f.panel.addMenu()->setLists(lists);
    told.clear();
    const qsizetype before = committed.count();
    entry(f.panel.addMenu(), {"Input overlay…"})->trigger();
    EXPECT_EQ(committed.count(), before);
    EXPECT_TRUE(told.isEmpty());
}

TEST(LayersPanel, TheInputOverlayNote) {
    const QJsonObject keys{{"keys", 3}, {"mouse", false}};
    const QJsonObject mouse{{"keys", 0}, {"mouse", true}};
    const QJsonObject blocked{{"keyboard", "needs_permission"}, {"mouse", "needs_permission"}};
    const QJsonObject missing{
        {"keyboard", "unavailable"}, {"keyboard_note", "no keyboard found"}, {"mouse", "ok"}};
    EXPECT_TRUE(inputOverlayPermissionText(keys, blocked).contains("\"input\" group"));
    EXPECT_TRUE(inputOverlayPermissionText(mouse, blocked).contains("\"input\" group"));
    EXPECT_TRUE(inputOverlayPermissionText(keys, missing).endsWith(": no keyboard found"));
    EXPECT_TRUE(inputOverlayPermissionText(mouse, missing).isEmpty());
    EXPECT_TRUE(inputOverlayPermissionText(QJsonObject{{"keys", 0}}, blocked).isEmpty());
    EXPECT_TRUE(inputOverlayPermissionText(keys, QJsonObject{}).isEmpty());
}

TEST(LayersPanel, TheAddMenuSaysWhatThisSystemLacks) {
    Fixture f;
    QAction* ndi = entry(f.panel.addMenu(), {"NDI® source: not available on this system"});
    ASSERT_NE(ndi, nullptr);
    EXPECT_FALSE(ndi->isEnabled());
    QAction* game = entry(f.panel.addMenu(), {"Game"});
    ASSERT_NE(game, nullptr);
    ASSERT_FALSE(game->menu()->actions().isEmpty());
    for (const QAction* line : game->menu()->actions()) {
        EXPECT_FALSE(line->isEnabled()) << line->text().toStdString();
    }
    // Picture sharing (Spout) is not offered at all.
    for (QAction* action : f.panel.addMenu()->actions()) {
        EXPECT_FALSE(action->text().contains("Spout")) << action->text().toStdString();
    }
    AddSourceLists none;
    f.panel.addMenu()->setLists(none);
    EXPECT_FALSE(entry(f.panel.addMenu(), {"Display", "No displays found"})->isEnabled());
    EXPECT_FALSE(entry(f.panel.addMenu(), {"Window", "No windows to capture"})->isEnabled());
}

// A scene without a layout of its own on the vertical canvas being edited says so, and how to
// make one; any other empty scene says how to add a layer.
TEST(LayersPanel, TheEmptyStateSaysWhenTheSceneHasNoVerticalLayoutYet) {
    Fixture f;
    const QString noVertical =
        QStringLiteral("No vertical layout yet.\nMake one from the vertical preview,\nor use + to start with a new layer.");
    const QString noLayers = QStringLiteral("No layers yet.\nUse + to add text, an image or a color.");
    EXPECT_EQ(layersEmptyStateText(f.client.readers(), f.ids.two), noLayers);
    ASSERT_TRUE(testing_support::addVerticalCanvas(f.client));
    EXPECT_EQ(layersEmptyStateText(f.client.readers(), f.ids.one), noLayers);
    f.client.setEditingVertical(true);
    ASSERT_TRUE(eventually([&] { return f.panel.rows().isEmpty(); }));
    EXPECT_EQ(f.panel.emptyState()->text(), noVertical);
    EXPECT_TRUE(f.panel.emptyState()->isVisibleTo(&f.panel));
    ASSERT_TRUE(copyToVertical(f.client, f.ids.one));
    EXPECT_EQ(layersEmptyStateText(f.client.readers(), f.ids.one), noLayers);
    ASSERT_TRUE(eventually([&] { return f.panel.rows().size() == 1; }));
    EXPECT_FALSE(f.panel.emptyState()->isVisibleTo(&f.panel));
    f.client.setEditingVertical(false);
    EXPECT_EQ(layersEmptyStateText(f.client.readers(), f.ids.two), noLayers);
}

}  // namespace
}  // namespace tandra
