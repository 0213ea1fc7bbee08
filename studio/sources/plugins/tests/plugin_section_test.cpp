// The plug-in section over a stand-in plug-in host and the real core: the schema asked again
// while the plug-in starts, the error state, the controls by kind, edits as coalesced undoable
// steps, and a window that refuses an edit.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>

#include "core/core_client.h"
#include "sources/plugin_types.h"
#include "sources/plugins/plugin_section.h"
#include "sources/plugins/plugin_values.h"
#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"
#include "testing/studio_fixture.h"

namespace tandra {
namespace {

using testing_support::eventually;

const QString wave = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000f001");

QJsonArray props() {
    return {QJsonObject{{"key", "grid"}, {"type", "bool"}, {"label", "Show Grid & Marks"}},
            QJsonObject{{"key", "count"}, {"type", "int"}, {"label", "Count"}, {"max", 1e12},
                        {"step", 0}, {"default", 4}},
            QJsonObject{{"key", "speed"}, {"type", "float"}, {"label", "Speed"}, {"min", 0},
                        {"max", 10}, {"step", 0.05}, {"unit", "seconds"}},
            QJsonObject{{"type", "group"}, {"label", "Look"},
                        {"props", QJsonArray{QJsonObject{
                                      {"key", "style"}, {"type", "enum"}, {"label", "Style"},
                                      {"options", QJsonArray{QJsonObject{{"value", "calm"}, {"label", "Calm"}},
                                                             QJsonObject{{"value", "wild"}, {"label", "Wild"}}}},
                                      {"default", "wild"}}}}},
            QJsonObject{{"key", "title"}, {"type", "string"}, {"label", "Title"}},
            QJsonObject{{"key", "fps"}, {"type", "readout"}, {"label", "Frames"}},
            QJsonObject{{"key", "odd"}, {"type", "hologram"}, {"label", "Odd"}, {"default", "x"}}};
}

class PluginSectionTest : public testing::Test {
protected:
    void SetUp() override {
        testing_support::openTwoScenes(client);
        ASSERT_TRUE(client.transact(
            "Wave", QJsonArray{QJsonObject{{"cmd", "create_source"}, {"id", wave},
                                           {"type_id", "plugin.demo/wave"}, {"name", "Wave"}}}));
        setPluginHostRequest([this](const QByteArray& request) {
            const QJsonObject asked = QJsonDocument::fromJson(request).object();
            requests.append(asked);
            return QJsonDocument(answer(asked)).toJson(QJsonDocument::Compact);
        });
    }
    void TearDown() override { setPluginHostRequest({}); }

    CoreClient client;
    QList<QJsonObject> requests;
    std::function<QJsonObject(const QJsonObject&)> answer = [](const QJsonObject&) {
        return QJsonObject{{"name", "Wave"},
                           {"plugin", QJsonObject{{"name", "Demo"}, {"version", "1.0"}}},
                           {"schema", QJsonObject{{"props", props()}}}};
    };
};

TEST_F(PluginSectionTest, AStartingPluginIsAskedAgainUntilItsSchemaComes) {
    int loading = 3;
    const auto ready = answer;
    answer = [&, ready](const QJsonObject& asked) {
        if (asked.value("op") != QLatin1String("schema")) {
            return QJsonObject{};
        }
        return loading-- > 0 ? QJsonObject{{"loading", true}} : ready(asked);
    };
    PluginSection section(client, wave, "plugin.demo/wave");
    EXPECT_EQ(section.statusText(), QStringLiteral("Starting its plugin\u2026"));
    EXPECT_EQ(section.control("grid"), nullptr);
    ASSERT_TRUE(eventually([&] { return section.statusText() == "Wave 1.0, from Demo"; }));
    EXPECT_EQ(section.loadAttempts(), 3);
    EXPECT_NE(section.control("grid"), nullptr);
}

TEST_F(PluginSectionTest, AnErrorKeepsTheSettingsAndSaysSo) {
    answer = [](const QJsonObject&) { return QJsonObject{{"error", "no plugin host is running"}}; };
    PluginSection section(client, wave, "plugin.demo/wave");
    EXPECT_EQ(section.statusText(),
              QStringLiteral("no plugin host is running\nThis layer keeps its settings; they "
                             "come back when the plugin does."));
    EXPECT_FALSE(section.retrying());
}

TEST_F(PluginSectionTest, EachKindGetsItsControlShowingTheDefault) {
    PluginSection section(client, wave, "plugin.demo/wave");
    auto* grid = qobject_cast<QCheckBox*>(section.control("grid"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->text(), QStringLiteral("Show Grid && Marks"));
    auto* count = qobject_cast<QSpinBox*>(section.control("count"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->maximum(), 2147483647);
    EXPECT_EQ(count->singleStep(), 1);
    EXPECT_EQ(count->value(), 4);
    auto* speed = qobject_cast<QDoubleSpinBox*>(section.control("speed"));
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->decimals(), 2);
    EXPECT_EQ(speed->suffix(), QStringLiteral(" s"));
    auto* style = qobject_cast<QComboBox*>(section.control("style"));
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->currentText(), QStringLiteral("Wild"));
    auto* fps = qobject_cast<QLabel*>(section.control("fps"));
    ASSERT_NE(fps, nullptr);
    EXPECT_EQ(fps->text(), QStringLiteral("\u2014"));
    EXPECT_EQ(section.control("odd"), nullptr);
    EXPECT_EQ(section.propsByKey().value("odd").value("default_value").toObject(),
              (QJsonObject{{"t", "text"}, {"v", "x"}}));
}

TEST_F(PluginSectionTest, EditsAreUndoableStepsOneForEachControl) {
    PluginSection section(client, wave, "plugin.demo/wave");
    auto* count = qobject_cast<QSpinBox*>(section.control("count"));
    count->setValue(5);
    count->setValue(6);
    EXPECT_EQ(client.readers().source(wave).value("props").toObject().value("values").toObject()
                  .value("count").toObject().value("v").toInt(), 6);
    EXPECT_EQ(client.undoLabel(), QStringLiteral("Change count"));
    EXPECT_EQ(lastLiveEdit().node, wave);
    EXPECT_EQ(lastLiveEdit().key, QStringLiteral("count"));
    // The two edits of one control are one step: undoing it goes back to no value at all.
    ASSERT_TRUE(client.undo());
    EXPECT_TRUE(client.readers().source(wave).value("props").toObject().value("values").toObject()
                    .value("count").isUndefined());
    qobject_cast<QCheckBox*>(section.control("grid"))->setChecked(true);
    EXPECT_EQ(client.undoLabel(), QStringLiteral("Change show grid & marks"));
    // A stored value shows once the owner refreshes the section.
    section.refresh();
    EXPECT_TRUE(qobject_cast<QCheckBox*>(section.control("grid"))->isChecked());
}

TEST_F(PluginSectionTest, AWindowThatRefusesAnEditSendsNothingToTheCore) {
    const QJsonObject context{{"instance", 7}, {"key", "main"}, {"source", wave},
                              {"type_id", "plugin.demo/wave"},
                              {"window", QJsonObject{{"schema", QJsonObject{{"props", props()}}},
                                                     {"values", QJsonObject{}}}}};
    bool accept = false;
    answer = [&](const QJsonObject& asked) {
        return asked.value("op") == QLatin1String("window_values") ? QJsonObject{{"ok", accept}}
                                                                    : QJsonObject{};
    };
    PluginSection section(client, wave, "plugin.demo/wave", nullptr, context);
    for (const QJsonObject& asked : requests) {  // a window asks for no schema
        EXPECT_NE(asked.value("op").toString(), QStringLiteral("schema"));
    }
    const QString before = client.undoLabel();
    qobject_cast<QSpinBox*>(section.control("count"))->setValue(9);
    EXPECT_EQ(client.undoLabel(), before);
    accept = true;
    qobject_cast<QSpinBox*>(section.control("count"))->setValue(10);
    EXPECT_EQ(client.undoLabel(), QStringLiteral("Change count"));
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_EQ(requests.last().value("values").toObject().value("count").toObject().value("v").toInt(), 10);
    // The stored value is pushed to the window once; nothing changed, nothing is sent again.
    requests.clear();
    section.syncWindowValues();
    ASSERT_EQ(requests.size(), 1);
    section.syncWindowValues();
    EXPECT_EQ(requests.size(), 1);
}

TEST_F(PluginSectionTest, PickersListWhatMayBeChosenAndWriteTheChoice) {
    answer = [](const QJsonObject&) {
        return QJsonObject{
            {"name", "Wave"},
            {"plugin", QJsonObject{{"name", "Demo"}, {"version", "1.0"}}},
            {"schema",
             QJsonObject{{"props",
                          QJsonArray{QJsonObject{{"key", "follow"}, {"type", "noderef"}, {"label", "Follow"},
                                                 {"kinds", QJsonArray{"scene", "source"}}},
                                     QJsonObject{{"key", "mic"}, {"type", "deviceref"}, {"label", "Mic"}},
                                     QJsonObject{{"key", "folder"}, {"type", "path"}, {"label", "Folder"},
                                                 {"path_kind", "directory"}},
                                     QJsonObject{{"key", "words"}, {"type", "list"}, {"label", "Words"}}}}}}};
    };
    ASSERT_TRUE(client.transact(
        "Values", QJsonArray{QJsonObject{{"cmd", "set_property"}, {"node", wave}, {"key", "mic"},
                                         {"value", QJsonObject{{"t", "text"}, {"v", "usb-mic-9"}}}},
                             QJsonObject{{"cmd", "set_property"}, {"node", wave}, {"key", "words"},
                                         {"value", QJsonObject{{"t", "opaque"}, {"v", QJsonArray{"a", "b"}}}}}}));
    // Two more sources named in lower case, to sort among "Red" and "Blue".
    ASSERT_TRUE(client.transact(
        "More", QJsonArray{testing_support::colourSource("0192f3a0-7a5e-7000-8000-00000000f0b1",
                                                         "cherry", 1, 0, 1),
                           testing_support::colourSource("0192f3a0-7a5e-7000-8000-00000000f0b2",
                                                         "apple", 0, 1, 0)}));
    PluginSection section(client, wave, "plugin.demo/wave");
    auto* follow = qobject_cast<QComboBox*>(section.control("follow"));
    ASSERT_NE(follow, nullptr);
    QStringList shown;
    for (int i = 0; i < follow->count(); ++i) {
        shown.append(follow->itemText(i));
    }
    // Sources by name whatever the case, not in the collection's order; not itself.
    EXPECT_EQ(shown,
              (QStringList{"None", "Scene: One", "Scene: Two", "apple", "Blue", "cherry", "Red"}));
    follow->setCurrentIndex(1);
    emit follow->activated(1);
    EXPECT_EQ(client.readers().source(wave).value("props").toObject().value("values").toObject()
                  .value("follow").toObject().value("v").toString(),
              follow->itemData(1).toString());
    auto* mic = qobject_cast<QComboBox*>(section.control("mic"));
    ASSERT_NE(mic, nullptr);
    EXPECT_EQ(mic->itemText(0), QStringLiteral("Default input"));
    EXPECT_EQ(mic->currentText(), QStringLiteral("usb-mic-9 (not connected)"));
    auto* words = section.control("words")->findChild<QListWidget*>();
    ASSERT_NE(words, nullptr);
    ASSERT_EQ(words->count(), 2);
    words->item(1)->setText("c");
    EXPECT_EQ(client.readers().source(wave).value("props").toObject().value("values").toObject()
                  .value("words").toObject().value("v").toArray(),
              (QJsonArray{"a", "c"}));
    // "Remove" with no row current still sends the list as it stands.
    QPushButton* remove = nullptr;
    for (QPushButton* button : section.control("words")->findChildren<QPushButton*>()) {
        remove = button->text() == "Remove" ? button : remove;
    }
    ASSERT_NE(remove, nullptr);
    words->setCurrentRow(-1);
    QSignalSpy commits(&client, &CoreClient::committed);
    remove->click();
    ASSERT_EQ(commits.size(), 1);
    EXPECT_EQ(commits.at(0).at(0).toJsonArray().at(0).toObject().value("value").toObject(),
              (QJsonObject{{"t", "opaque"}, {"v", QJsonArray{"a", "c"}}}));
    EXPECT_EQ(words->count(), 2);
    EXPECT_EQ(section.control("words")->findChild<QLabel*>("EmptyState")->text(), "None yet");
    EXPECT_NE(section.control("folder")->findChild<QLineEdit*>(), nullptr);
}

TEST_F(PluginSectionTest, ASecretIsKeptByTheCoreAndTheCollectionHoldsItsHandle) {
    bool saved = false;
    answer = [&](const QJsonObject& asked) {
        const QString op = asked.value("op").toString();
        if (op == QLatin1String("secret_set")) {
            saved = !asked.value("value").toString().isEmpty();
            return QJsonObject{{"handle", "h-1"}};
        }
        if (op == QLatin1String("secret_saved")) {
            return QJsonObject{{"saved", saved}};
        }
        if (op == QLatin1String("press")) {
            return QJsonObject{{"error", "the plugin isn't running"}};
        }
        return QJsonObject{
            {"name", "Wave"},
            {"plugin", QJsonObject{{"name", "Demo"}, {"version", "1.0"}}},
            {"schema", QJsonObject{{"props", QJsonArray{QJsonObject{{"key", "token"}, {"type", "secret"}, {"label", "Token"}},
                                                        QJsonObject{{"key", "go"}, {"type", "button"}, {"label", "Go & See"}}}}}}};
    };
    PluginSection section(client, wave, "plugin.demo/wave");
    auto* field = section.control("token")->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->placeholderText(), QStringLiteral("Not set"));
    emit field->editingFinished();  // empty: nothing is sent
    for (const QJsonObject& asked : requests) {
        EXPECT_NE(asked.value("op").toString(), QStringLiteral("secret_set"));
    }
    field->setText("s3cret");
    emit field->editingFinished();
    EXPECT_TRUE(field->text().isEmpty());
    const QJsonObject stored = client.readers().source(wave).value("props").toObject().value("values")
                                   .toObject().value("token").toObject();
    EXPECT_EQ(stored, (QJsonObject{{"t", "opaque"}, {"v", QJsonObject{{"secret", "h-1"}}}}));
    EXPECT_FALSE(QJsonDocument(client.readers().source(wave)).toJson().contains("s3cret"));
    EXPECT_EQ(field->placeholderText(), QStringLiteral("Saved in the keychain"));
    auto* go = qobject_cast<QPushButton*>(section.control("go"));
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->text(), QStringLiteral("Go && See"));
    go->click();
    EXPECT_EQ(section.runStateText(), QStringLiteral("the plugin isn't running"));
    EXPECT_EQ(requests.last().value("source").toString(), wave);
}

TEST_F(PluginSectionTest, TheCaptionSaysHowThePluginRuns) {
    QJsonObject status{{"none", true}};
    const auto ready = answer;
    answer = [&, ready](const QJsonObject& asked) {
        return asked.value("op") == QLatin1String("status") ? status : ready(asked);
    };
    PluginSection section(client, wave, "plugin.demo/wave");
    EXPECT_EQ(section.runStateText(), QStringLiteral("Not running: it runs while the layer is in a scene."));
    status = {{"status", QJsonObject{{"phase", QJsonObject{{"state", "running"}}},
                                     {"size", QJsonArray{1280, 720}},
                                     {"stats", QJsonObject{{"frames", 300}, {"late", 2}}},
                                     {"latency_us_mean", 4250},
                                     {"restarts", 1}}}};
    ASSERT_TRUE(eventually([&] { return section.runStateText().startsWith("Running"); }));
    EXPECT_EQ(section.runStateText(),
              QStringLiteral("Running \u00B7 1280\u00D7720 \u00B7 waiting for its textures\n300 frames, 2 late "
                             "\u00B7 4.3 ms from request to ready\nRestarted 1 time(s) this session."));
    PluginSection filter(client, "0192f3a0-7a5e-7000-8000-00000000f0f1", "plugin.demo/wave", nullptr, {}, wave);
    status = {{"status", QJsonObject{{"phase", QJsonObject{{"state", "missing"}, {"why", "gone"}}}}}};
    ASSERT_TRUE(eventually([&] { return filter.runStateText() == "Stopped (gone)."; }));
}

// In a window whose schema marks a look setting: "Copy look from" another layer of the type copies
// it in one step; outside windows there is no such row.
TEST_F(PluginSectionTest, AWindowCopiesTheLookOfAnotherLayerOfItsType) {
    const QString other = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000f002");
    ASSERT_TRUE(client.transact(
        "Other", QJsonArray{QJsonObject{{"cmd", "create_source"}, {"id", other},
                                        {"type_id", "plugin.demo/wave"}, {"name", "Wave & Co"},
                                        {"props", QJsonObject{{"values", QJsonObject{{"speed",
                                            QJsonObject{{"t", "float"}, {"v", 2.5}}}}}}}}}));
    QJsonArray looked = props();
    QJsonObject speed = looked.at(2).toObject();
    speed.insert("look", true);
    looked[2] = speed;
    const QJsonObject context{{"instance", 7}, {"key", "main"}, {"source", wave},
                              {"type_id", "plugin.demo/wave"},
                              {"window", QJsonObject{{"schema", QJsonObject{{"props", looked}}},
                                                     {"values", QJsonObject{}}}}};
    answer = [](const QJsonObject& asked) {
        return asked.value("op") == QLatin1String("window_values") ? QJsonObject{{"ok", true}}
                                                                    : QJsonObject{};
    };
    PluginSection section(client, wave, "plugin.demo/wave", nullptr, context);
    QPushButton* copy = section.lookButton();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->text(), QStringLiteral("Copy look from"));
    EXPECT_TRUE(copy->isEnabled());
    section.copyLookFrom(other, "Wave & Co");
    EXPECT_EQ(client.undoLabel(), QStringLiteral("Copy look from Wave & Co"));
    EXPECT_EQ(client.readers().source(wave).value("props").toObject().value("values").toObject()
                  .value("speed").toObject().value("v").toDouble(), 2.5);
    // The inspector shows no such row.
    PluginSection inspector(client, wave, "plugin.demo/wave");
    EXPECT_EQ(inspector.lookButton(), nullptr);
}

}  // namespace
}  // namespace tandra
