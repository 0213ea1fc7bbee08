// The clip wall section over a client in memory: what a wall without settings shows, what each
// control and button sends, the live wall state, the presets (and the group the angled wall is
// moved into), the folder field and the rare clips of a real folder.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"
#include "testing/when_modal.h"

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>

#include "core/core_client.h"
#include "inspector/inspector_panel.h"
#include "inspector/sections/clip_wall/clip_wall_section.h"
#include "inspector/tests/inspector_fixture.h"
#include "sources/typed_values.h"
#include "widgets/color_swatch.h"
#include "widgets/wrap_check_box.h"

namespace tandra {
namespace {

const QString wall = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0f1");
const QString wallLayer = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d0f1");

QJsonObject setProperty(const QString& key, const QJsonValue& value) {
    return {{"cmd", "set_property"}, {"node", wall}, {"key", key}, {"value", value}};
}

class ClipWallTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ids = testing_support::openTwoScenes(client);
        const QString canvas = client.readers().mainCanvas().value("id").toString();
        QJsonObject layer = testing_support::fullLayer(ids.one, canvas, wallLayer, wall);
        QJsonObject item = layer.value("item").toObject();
        item.insert("scene_item_id", 2);
        layer.insert("item", item);
        ASSERT_TRUE(client.transact(
            "Wall", QJsonArray{QJsonObject{{"cmd", "create_source"},
                                           {"id", wall},
                                           {"type_id", "tandra.clip_wall"},
                                           {"name", "Wall"}},
                               layer}));
    }
    QJsonValue stored(const QString& key) const {
        return testing_support::valuesOf(client, wall).value(key).toObject().value("v");
    }
    void store(const QString& key, const QJsonObject& value) {
        ASSERT_TRUE(client.transact("Set", QJsonArray{setProperty(key, value)}));
    }
    static void choose(QComboBox* box, const QString& data) {
        const int at = box->findData(data);
        ASSERT_GE(at, 0) << data.toStdString();
        box->setCurrentIndex(at);
        emit box->activated(at);
    }
    CoreClient client;
    testing_support::TwoScenes ids;
};

TEST_F(ClipWallTest, AWallWithoutSettingsShowsTheFallbacks) {
    ClipWallSection section(client, wall);
    const std::pair<const char*, double> shown[] = {
        {"gap", 14},         {"radius", 6},         {"bezel_width", 5},  {"tile_dim", 10},
        {"wall_dim", 20},    {"vignette", 60},      {"drift_dir", 180},  {"drift_speed", 36},
        {"push_in", 6},      {"push_period_s", 45}, {"others_dim", 70},  {"highlight_strength", 35},
        {"focus_ms", 1.4},   {"speed", 1},          {"reshuffle_s", 0},  {"rare_gap_s", 60},
        {"stagger", 0},      {"big_share", 0},      {"crop_left", 0},    {"crop_bottom", 0},
    };
    for (const auto& [key, value] : shown) {
        ASSERT_NE(section.spin(key), nullptr) << key;
        EXPECT_DOUBLE_EQ(section.spin(key)->value(), value) << key;
    }
    EXPECT_EQ(section.spin("reshuffle_s")->text(), "Off");
    EXPECT_EQ(section.orderCombo()->currentData().toString(), "name");
    EXPECT_EQ(section.tilingCombo()->currentData().toString(), "auto");
    EXPECT_EQ(section.frameCombo()->currentData().toString(), "thin");
    EXPECT_EQ(section.soundCombo()->currentData().toString(), "none");
    EXPECT_EQ(section.seedSpin()->value(), 1);
    EXPECT_EQ(section.rowsSpin()->value(), 5);
    EXPECT_EQ(section.colsSpin()->value(), 6);
    EXPECT_FALSE(section.seedSpin()->isEnabled());
    EXPECT_FALSE(section.colsSpin()->isEnabled());
    EXPECT_TRUE(section.spin("bezel_width")->isEnabled());
    EXPECT_TRUE(section.proxiesCheck()->isChecked());
    EXPECT_FALSE(section.unswapCheck()->isChecked());
    EXPECT_FALSE(section.randomStartCheck()->isChecked());
    EXPECT_EQ(section.driftButton()->text(), "Pause drift");
    EXPECT_TRUE(section.statusLabel()->isHidden());
    EXPECT_EQ(section.rareCombo()->currentText(), "No videos in the folder yet");
    EXPECT_FALSE(section.rareCombo()->isEnabled());
    ASSERT_NE(section.swatch("highlight_color"), nullptr);
    EXPECT_EQ(section.swatch("highlight_color")->color(), QColor::fromRgbF(1, 1, 1, 0.9f));
}

TEST_F(ClipWallTest, EachNumberIsStoredInItsUnitWithItsOwnUndoStep) {
    ClipWallSection section(client, wall);
    struct Case {
        const char* key;
        double shown;
        double storedValue;
        const char* label;
    };
    const Case cases[] = {
        {"tile_dim", 35, 35 * 0.01, "Dim clips"},
        {"focus_ms", 0.7, 700, "Focus time"},
        {"stagger", 80, 0.5, "Row stagger"},
        {"crop_right", 4.5, 4.5 * 0.01, "Crop tiles"},
        {"drift_speed", 120, 120, "Drift speed"},
    };
    for (const Case& c : cases) {
        QSignalSpy sent(&client, &CoreClient::committed);
        section.spin(c.key)->setValue(c.shown);
        ASSERT_EQ(sent.count(), 1) << c.key;
        EXPECT_EQ(sent.last().at(0).toJsonArray(),
                  QJsonArray{setProperty(c.key, typedFloat(c.storedValue))})
            << c.key;
        EXPECT_EQ(client.undoLabel(), c.label);
        section.refresh();
    }
    // Steps of one control make one undo step.
    for (int i = 0; i < 3; ++i) {
        section.spin("gap")->stepUp();
    }
    EXPECT_DOUBLE_EQ(stored("gap").toDouble(), 17);
    EXPECT_EQ(client.undoLabel(), "Gap");
    ASSERT_TRUE(client.undo());
    EXPECT_FALSE(stored("gap").isDouble());
}

TEST_F(ClipWallTest, StoredChoicesShowAndEnableTheirRows) {
    store("order", typedEnum("shuffle"));
    store("tiling", typedEnum("grid"));
    store("bezel", typedEnum("look"));
    store("seed", typedInt(42));
    store("focus_ms", typedFloat(2500));
    ClipWallSection section(client, wall);
    EXPECT_TRUE(section.seedSpin()->isEnabled());
    EXPECT_EQ(section.seedSpin()->value(), 42);
    EXPECT_TRUE(section.colsSpin()->isEnabled());
    EXPECT_EQ(section.frameCombo()->currentText(), "A border preset");
    EXPECT_FALSE(section.spin("bezel_width")->isEnabled());
    EXPECT_FALSE(section.swatch("bezel_color")->isEnabled());
    EXPECT_DOUBLE_EQ(section.spin("focus_ms")->value(), 2.5);
    choose(section.frameCombo(), "none");
    EXPECT_EQ(stored("bezel").toString(), "none");
    EXPECT_EQ(client.undoLabel(), "Tile frame");
    choose(section.orderCombo(), "date");
    EXPECT_EQ(stored("order").toString(), "date");
    EXPECT_EQ(client.undoLabel(), "Clip order");
    section.randomStartCheck()->click();
    EXPECT_EQ(stored("random_start").toBool(), true);
    EXPECT_EQ(client.undoLabel(), "Clip starting points");
}

TEST_F(ClipWallTest, ACancelledBorderChoicePutsTheFrameBack) {
    ClipWallSection section(client, wall);
    QSignalSpy sent(&client, &CoreClient::committed);
    testing_support::whenModal([](QDialog* dialog) { dialog->reject(); });
    choose(section.frameCombo(), "look");
    EXPECT_EQ(sent.count(), 0);
    EXPECT_EQ(section.frameCombo()->currentData().toString(), "thin");
}

TEST_F(ClipWallTest, ARefreshMakesASwatchAgainOnlyForANewColour) {
    ClipWallSection section(client, wall);
    ColorSwatch* before = section.swatch("background");
    section.refresh();
    section.refresh();
    EXPECT_EQ(section.swatch("background"), before);
    store("background", typedColor(QColor(Qt::red)));
    section.refresh();
    ASSERT_NE(section.swatch("background"), before);
    EXPECT_EQ(section.swatch("background")->color(), QColor(Qt::red));
}

TEST_F(ClipWallTest, TheButtonsActOnTheRunningWall) {
    ClipWallSection section(client, wall);
    section.tileSpin()->setValue(3);
    struct Case {
        const char* button;
        QJsonObject command;
    };
    const Case cases[] = {
        {"Highlight", {{"op", "highlight"}, {"tile", 3}}},
        {"Focus", {{"op", "focus"}, {"tile", 3}}},
        {"Whole wall", {{"op", "focus"}}},
        {"Pause drift", {{"op", "toggle_drift"}}},
        {"Dim the others", {{"op", "dim_others"}, {"on", true}}},
        {"Reset", {{"op", "reset"}}},
    };
    QSignalSpy rejected(&client, &CoreClient::commitRejected);
    for (const Case& c : cases) {
        QSignalSpy sent(&client, &CoreClient::committed);
        QPushButton* button = section.button(c.button);
        ASSERT_NE(button, nullptr) << c.button;
        button->click();
        QJsonObject command = c.command;
        command.insert("cmd", "clip_wall");
        command.insert("source", wall);
        ASSERT_EQ(sent.count(), 1) << c.button;
        EXPECT_EQ(sent.last().at(0).toJsonArray(), QJsonArray{command}) << c.button;
        section.refresh();
    }
    EXPECT_EQ(rejected.count(), 0);
}

TEST_F(ClipWallTest, TheStatusLineShowsTheLiveWall) {
    store("wall_state", typedOpaque(QJsonObject{
                            {"highlight", 3},
                            {"drift", QJsonObject{{"paused", true}}},
                            {"dim_others", true},
                            {"swaps", QJsonObject{{"12", testing_support::redSource},
                                                  {"3", "0192f3a0-7a5e-7000-8000-0000000000ff"}}}}));
    ClipWallSection section(client, wall);
    EXPECT_EQ(section.statusLabel()->text(),
              "Tile 3 highlighted · Tile 12 shows Red · Tile 3 shows a source that's gone · "
              "Drift paused");
    EXPECT_FALSE(section.statusLabel()->isHidden());
    EXPECT_EQ(section.driftButton()->text(), "Resume drift");
    EXPECT_TRUE(section.dimButton()->isChecked());
    store("wall_state", typedOpaque(QJsonObject{{"highlight", "3"}, {"focus", QJsonObject{}}}));
    section.refresh();
    EXPECT_EQ(section.statusLabel()->text(), "Focused on tile 0");
    EXPECT_EQ(section.driftButton()->text(), "Pause drift");
}

TEST_F(ClipWallTest, SoundGivesTheWallAnAudioRecordInTheSameStep) {
    ClipWallSection section(client, wall);
    const bool hadAudio = !client.readers().source(wall).value("audio").isNull();
    QSignalSpy sent(&client, &CoreClient::committed);
    choose(section.soundCombo(), "focused");
    ASSERT_EQ(sent.count(), 1);
    QJsonArray expected{setProperty("sound", typedEnum("focused"))};
    if (!hadAudio) {
        expected.append(QJsonObject{{"cmd", "add_audio"}, {"source", wall}});
    }
    EXPECT_EQ(sent.last().at(0).toJsonArray(), expected);
    EXPECT_EQ(client.undoLabel(), "Clip wall sound");
    EXPECT_TRUE(client.readers().source(wall).value("audio").isObject());
    choose(section.soundCombo(), "focused");
    EXPECT_EQ(sent.last().at(0).toJsonArray(),
              QJsonArray{setProperty("sound", typedEnum("focused"))});
}

TEST_F(ClipWallTest, TheFolderFieldSendsOnlyAChange) {
    store("folder", typedPath("/videos/wall"));
    ClipWallSection section(client, wall);
    EXPECT_EQ(section.folderField()->text(), "/videos/wall");
    QSignalSpy sent(&client, &CoreClient::committed);
    section.folderField()->setText("  /videos/wall ");
    emit section.folderField()->editingFinished();
    EXPECT_EQ(sent.count(), 0);
    section.folderField()->clear();
    emit section.folderField()->editingFinished();
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.last().at(0).toJsonArray(), QJsonArray{setProperty("folder", QJsonValue::Null)});
    EXPECT_EQ(client.undoLabel(), "Clip wall folder");
}

TEST_F(ClipWallTest, PresetsWriteTheirLooks) {
    store("random_start", typedBool(true));
    ClipWallSection section(client, wall);
    QSignalSpy sent(&client, &CoreClient::committed);
    section.button("Flat grid")->click();
    ASSERT_EQ(sent.count(), 1);
    const QJsonArray flat = sent.last().at(0).toJsonArray();
    EXPECT_EQ(flat.first(), setProperty("rows", typedInt(5)));
    EXPECT_EQ(flat.last(), setProperty("big_share", typedFloat(0)));
    EXPECT_TRUE(stored("random_start").toBool());
    EXPECT_EQ(client.undoLabel(), "Flat grid");
    section.applyPreset("anything else");
    EXPECT_EQ(client.undoLabel(), "Big & small");
    EXPECT_EQ(stored("rows").toInt(), 6);
    EXPECT_DOUBLE_EQ(stored("stagger").toDouble(), 0.25);
    EXPECT_EQ(sent.last().at(0).toJsonArray().last(), setProperty("random_start", typedBool(true)));
}

TEST_F(ClipWallTest, TheAngledWallMovesTheWallIntoAGroupOnceAndTurnsIt) {
    ClipWallSection section(client, wall);
    const QString scene = client.readers().editScene();
    ASSERT_EQ(scene, ids.one);
    QSignalSpy sent(&client, &CoreClient::committed);
    section.button("Angled wall")->click();
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(client.undoLabel(), "Angled wall");
    const QJsonArray items = client.readers().editItems(scene);
    ASSERT_EQ(items.size(), 2);
    const QJsonObject group = items.at(1).toObject();
    const QJsonObject content = group.value("content").toObject();
    ASSERT_EQ(content.value("kind").toString(), "scene");
    const QJsonObject transform = group.value("placement").toObject().value("transform").toObject();
    const QJsonObject canvas = client.readers().mainCanvas();
    const QJsonArray resolution = canvas.value("resolution").toArray();
    const double aspect = resolution.at(0).toDouble() / resolution.at(1).toDouble();
    EXPECT_NEAR(transform.value("pos").toArray().at(0).toDouble(), aspect * 0.5 - 0.15, 1e-9);
    EXPECT_EQ(transform.value("three_d").toObject().value("yaw").toDouble(), 28);
    const QString groupScene = content.value("scene").toString();
    EXPECT_EQ(client.readers().displayName(groupScene), "Wall group");
    const QJsonArray inner = client.readers().editItems(groupScene);
    ASSERT_EQ(inner.size(), 1);
    EXPECT_EQ(inner.at(0).toObject().value("content").toObject().value("source").toString(), wall);
    EXPECT_TRUE(stored("random_start").toBool());

    section.button("Angled wall")->click();
    const QJsonArray again = sent.last().at(0).toJsonArray();
    EXPECT_EQ(again.last().toObject().value("cmd").toString(), "set_transform");
    EXPECT_EQ(again.last().toObject().value("item"), group.value("id"));
    ASSERT_TRUE(client.undo());
    ASSERT_TRUE(client.undo());
    EXPECT_EQ(client.readers().editItems(scene).at(1).toObject().value("id").toString(), wallLayer);
}

// On the vertical canvas the wall is grouped and turned in the vertical layout, for that canvas's
// shape; the main canvas's layout keeps its wall as it was.
TEST_F(ClipWallTest, TheAngledWallOnTheVerticalCanvasStaysThere) {
    ASSERT_TRUE(client.setVerticalCanvas(true));
    client.setEditingVertical(true);
    const QString scene = client.readers().editScene();
    ASSERT_TRUE(client.transact("Layout", client.ensureLayoutCommand(scene)));
    const QString main = client.readers().mainCanvas().value("id").toString();
    const QString vertical = client.readers().editCanvas().value("id").toString();
    ASSERT_NE(vertical, main);
    const QJsonArray mainBefore = client.readers().layoutItems(main, scene);
    ClipWallSection section(client, wall);
    QSignalSpy refused(&client, &CoreClient::commitRejected);
    section.button("Angled wall")->click();
    EXPECT_TRUE(refused.isEmpty()) << refused.value(0).value(0).toString().toStdString();
    EXPECT_EQ(client.undoLabel(), "Angled wall");

    EXPECT_EQ(client.readers().layoutItems(main, scene), mainBefore);
    const QJsonArray items = client.readers().layoutItems(vertical, scene);
    ASSERT_EQ(items.size(), 2);
    const QJsonObject group = items.at(1).toObject();
    const QJsonObject content = group.value("content").toObject();
    ASSERT_EQ(content.value("kind").toString(), "scene");
    const QJsonArray resolution = client.readers().editCanvas().value("resolution").toArray();
    const double aspect = resolution.at(0).toDouble() / resolution.at(1).toDouble();
    ASSERT_LT(aspect, 1.0);
    const QJsonObject transform = group.value("placement").toObject().value("transform").toObject();
    EXPECT_NEAR(transform.value("pos").toArray().at(0).toDouble(), aspect * 0.5 - 0.15, 1e-9);
    const QJsonArray inner = client.readers().layoutItems(vertical, content.value("scene").toString());
    ASSERT_EQ(inner.size(), 1);
    EXPECT_EQ(inner.at(0).toObject().value("content").toObject().value("source").toString(), wall);
}

class ClipWallRareClips : public ClipWallTest {
  protected:
    void SetUp() override {
        ClipWallTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        const QDir root(dir.path());
        ASSERT_TRUE(root.mkdir("specials"));
        for (const char* name : {"b.mp4", "A.MOV", "notes.txt", "specials/x.mp4"}) {
            write(root.filePath(name), "video");
        }
        write(root.filePath("c.mp4"), "");
        store("folder", typedPath(dir.path()));
        saved = ClipWallSection::clock();
        ClipWallSection::clock() = [this] { return now; };
    }
    void TearDown() override { ClipWallSection::clock() = saved; }
    static void write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QStringList texts(QComboBox* box) {
        QStringList all;
        for (int i = 0; i < box->count(); ++i) {
            all.append(box->itemText(i));
        }
        return all;
    }
    QTemporaryDir dir;
    qint64 now = 1'000'000;
    std::function<qint64()> saved;
};

TEST_F(ClipWallRareClips, FoldersAndClipsGetTheirFrequencies) {
    ClipWallSection section(client, wall);
    EXPECT_EQ(texts(section.rareCombo()),
              (QStringList{"specials folder · Not on the wall", "A.MOV · Always in rotation",
                           "b.mp4 · Always in rotation"}));
    EXPECT_EQ(section.oftenCombo()->itemText(0), "Not on the wall");
    EXPECT_EQ(section.oftenCombo()->currentData().toString(), "off");
    choose(section.oftenCombo(), "often");
    EXPECT_EQ(stored("folder_often").toObject(), (QJsonObject{{"specials", "often"}}));
    EXPECT_EQ(client.undoLabel(), "How often (folder)");
    section.refresh();
    EXPECT_EQ(section.rareCombo()->currentText(), "specials folder · Often");
    EXPECT_EQ(texts(section.rareCombo()).last(), "specials/x.mp4 · Often");

    struct Step {
        const char* entry;
        const char* often;
        QJsonObject clipOften;
    };
    const Step steps[] = {
        {"clip:specials/x.mp4", "always", {{"specials/x.mp4", "always"}}},
        {"clip:specials/x.mp4", "often", {}},
        {"clip:b.mp4", "rarely", {{"b.mp4", "rarely"}}},
        {"clip:b.mp4", "always", {}},
    };
    for (const Step& s : steps) {
        choose(section.rareCombo(), s.entry);
        choose(section.oftenCombo(), s.often);
        EXPECT_EQ(stored("clip_often").toObject(), s.clipOften) << s.entry << " " << s.often;
        EXPECT_EQ(client.undoLabel(), "How often");
        section.refresh();
        EXPECT_EQ(section.rareCombo()->currentData().toString(), s.entry);
    }
    choose(section.rareCombo(), "folder:specials");
    choose(section.oftenCombo(), "off");
    EXPECT_EQ(stored("folder_often").toObject(), QJsonObject{});
    section.refresh();
    EXPECT_FALSE(texts(section.rareCombo()).join("|").contains("specials/x.mp4"));
}

TEST_F(ClipWallRareClips, TheFolderIsListedAgainOnlyWhenDueOrChanged) {
    ClipWallSection section(client, wall);
    write(QDir(dir.path()).filePath("d.mp4"), "video");
    now += 3000;
    section.refresh();
    EXPECT_FALSE(texts(section.rareCombo()).join("|").contains("d.mp4"));
    now += 1;
    section.refresh();
    EXPECT_TRUE(texts(section.rareCombo()).join("|").contains("d.mp4 · Always in rotation"));
    QTemporaryDir other;
    write(QDir(other.path()).filePath("e.mp4"), "video");
    store("folder", typedPath(other.path()));
    section.refresh();
    EXPECT_EQ(texts(section.rareCombo()), QStringList{"e.mp4 · Always in rotation"});
    EXPECT_TRUE(section.rareCombo()->isEnabled());
}

TEST_F(ClipWallTest, TheInspectorBuildsItForAClipWallLayer) {
    InspectorPanel panel(client);
    panel.showItem(wallLayer);
    ASSERT_NE(panel.sections().clipWall(), nullptr);
    store("gap", typedFloat(30));
    EXPECT_DOUBLE_EQ(panel.sections().clipWall()->spin("gap")->value(), 30);
}

}  // namespace
}  // namespace tandra
