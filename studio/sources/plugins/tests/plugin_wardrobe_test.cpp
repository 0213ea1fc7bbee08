// The avatars plug-in's wardrobe over a stand-in plug-in host and the real core: the layer list
// read from the stored order, adding into the lowest free slot with that slot's defaults, the
// buttons' states and moves, the summary line, the garment chooser in the inspector and in a
// window, the presets row, and a setting's hotkey menu making an automation.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include "core/core_client.h"
#include "settings/screenshot_hotkey.h"
#include "sources/plugin_types.h"
#include "sources/plugins/clothing_layers.h"
#include "sources/plugins/plugin_section.h"
#include "sources/plugins/plugin_wardrobe.h"
#include "testing/qt_printers.h"
#include "testing/studio_fixture.h"
#include "testing/when_modal.h"
#include "testing/file_dialog_choice.h"
#include "theme/reorder_list.h"

namespace tandra {
namespace {

const QString avatar = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000f101");
const QString avatarType = QStringLiteral("plugin.com.dunmere.avatars/avatar");

QJsonObject wardrobeProp(const char* key, const char* type, const char* label,
                         const QJsonValue& fallback = QJsonValue()) {
    QJsonObject prop{{"key", key}, {"type", type}, {"label", label}};
    if (!fallback.isNull()) {
        prop.insert("default", fallback);
    }
    return prop;
}

QJsonObject slotGroup(int slot) {
    const QString key = QStringLiteral("shirt_s%1").arg(slot);
    return {{"key", key},
            {"type", "group"},
            {"label", key},
            {"props", QJsonArray{wardrobeProp(qPrintable(key + "_image"), "path", "Picture"),
                                 wardrobeProp(qPrintable(key + "_tint"), "float", "Tint", 0.5)}}};
}

QJsonArray wardrobeSchema() {
    return {
        QJsonObject{
            {"key", "clothing"},
            {"type", "group"},
            {"label", "Garment"},
            {"props",
             QJsonArray{
                 QJsonObject{{"label", "Shirt"},
                             {"props", QJsonArray{wardrobeProp("clothing_shirt_fabric", "string",
                                                               "Fabric", "original")}}},
                 QJsonObject{{"label", "Hat"},
                             {"props", QJsonArray{wardrobeProp("clothing_hat_fabric", "string",
                                                               "Fabric", "original")}}},
                 QJsonObject{{"label", "Boots"},
                             {"props", QJsonArray{wardrobeProp("clothing_boots_fabric", "string",
                                                               "Fabric", "original")}}}}}},
        QJsonObject{{"key", "clothing_shirt_layers"},
                    {"type", "group"},
                    {"label", "Shirt layers"},
                    {"props", QJsonArray{wardrobeProp("clothing_shirt_order", "opaque", "Order"),
                                         slotGroup(0), slotGroup(1), slotGroup(2)}}},
        wardrobeProp("selected_garment", "int", "Garment shown"),
        QJsonObject{
            {"key", "presets"},
            {"type", "group"},
            {"label", "Presets"},
            {"props", QJsonArray{QJsonObject{{"key", "preset"},
                                             {"type", "enum"},
                                             {"label", "Preset"},
                                             {"options", QJsonArray{QJsonObject{{"value", "a"},
                                                                                {"label", "A"}}}}},
                                 wardrobeProp("preset_apply", "button", "Use"),
                                 wardrobeProp("preset_delete", "button", "Delete"),
                                 wardrobeProp("preset_save", "button", "Save as…")}}},
        QJsonObject{{"key", "outfits"}, {"type", "list"}, {"label", "Outfits"}, {"item", "path"}},
        QJsonObject{{"key", "wave"}, {"type", "bool"}, {"label", "Wave"}, {"automatable", true}},
        QJsonObject{{"key", "height"},
                    {"type", "int"},
                    {"label", "Height"},
                    {"max", 100},
                    {"default", 40},
                    {"automatable", true}},
    };
}

class WardrobeTest : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::openTwoScenes(client);
        ASSERT_TRUE(client.transact(
            "Avatar", QJsonArray{QJsonObject{{"cmd", "create_source"},
                                             {"id", avatar},
                                             {"type_id", avatarType},
                                             {"name", "Avatar"}}}));
        setPluginHostRequest([this](const QByteArray& request) {
            const QJsonObject asked = QJsonDocument::fromJson(request).object();
            requests.append(asked);
            const QString op = asked.value("op").toString();
            QJsonObject answer;
            if (op == QLatin1String("schema")) {
                answer = {{"name", "Avatar"},
                          {"plugin", QJsonObject{{"name", "Avatars"}, {"version", "2.0"}}},
                          {"schema", QJsonObject{{"props", wardrobeSchema()}}}};
            } else if (op == QLatin1String("window_values")) {
                answer = {{"ok", true}};
            } else if (op == QLatin1String("automatable")) {
                answer = {{"settings", QJsonArray{QJsonObject{{"key", "height"},
                                                              {"name", "Avatar height"}}}}};
            }
            return QJsonDocument(answer).toJson(QJsonDocument::Compact);
        });
    }
    void TearDown() override { setPluginHostRequest({}); }

    void store(const QString& key, const QJsonObject& value) {
        ASSERT_TRUE(client.transact("Set", QJsonArray{QJsonObject{{"cmd", "set_property"},
                                                                  {"node", avatar},
                                                                  {"key", key},
                                                                  {"value", value}}}));
    }
    QJsonObject stored(const QString& key) const {
        return client.readers().source(avatar).value("props").toObject().value("values")
            .toObject().value(key).toObject();
    }
    static QJsonObject order(const QJsonArray& numbers) {
        return {{"t", "opaque"}, {"v", numbers}};
    }
    static QStringList rows(const ClothingLayers* layers) {
        QStringList texts;
        for (int i = 0; i < layers->list()->count(); ++i) {
            texts << layers->list()->item(i)->text();
        }
        return texts;
    }

    static QComboBox* garments(const PluginSection& section) {
        for (QComboBox* box : section.findChildren<QComboBox*>()) {
            if (box->count() == 3 && box->itemText(0) == "Shirt") {
                return box;
            }
        }
        return nullptr;
    }
    QList<QJsonObject> windowValueRequests() const {
        QList<QJsonObject> sent;
        for (const QJsonObject& asked : requests) {
            if (asked.value("op") == QLatin1String("window_values")) {
                sent.append(asked.value("values").toObject());
            }
        }
        return sent;
    }

    CoreClient client;
    QList<QJsonObject> requests;
};

TEST_F(WardrobeTest, TheListShowsEachSlotInRangeOnceAndNothingElse) {
    store("shirt_s2_image", {{"t", "path"}, {"v", "/looks/stripes.png"}});
    struct {
        QJsonArray numbers;
        QStringList shown;
    } const cases[] = {
        {{"2", "0", "2", "x", "9"}, {"stripes.png", "Layer 1"}},
        {{0, 1}, {}},
        {{"1"}, {"Layer 2"}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        store("clothing_shirt_order", order(c.numbers));
        PluginSection section(client, avatar, avatarType);
        auto* layers = section.findChild<ClothingLayers*>();
        ASSERT_NE(layers, nullptr);
        EXPECT_EQ(rows(layers), c.shown) << QJsonDocument(c.numbers).toJson().toStdString();
        EXPECT_EQ(layers->pages()->isVisibleTo(layers), !c.shown.isEmpty());
        EXPECT_EQ(layers->addButton()->isEnabled(), c.shown.size() < 3);
    }
}

TEST_F(WardrobeTest, AddingFillsTheLowestFreeSlotFromItsDefaultsInOneStep) {
    QTemporaryDir folder;
    const QString picture = folder.filePath("scarf.png");
    QFile(picture).open(QIODevice::WriteOnly);
    store("clothing_shirt_order", order({"0", "1", "2"}));
    store("shirt_s1_tint", {{"t", "float"}, {"v", 0.9}});
    PluginSection section(client, avatar, avatarType);
    auto* layers = section.findChild<ClothingLayers*>();
    ASSERT_NE(layers, nullptr);
    EXPECT_FALSE(layers->addButton()->isEnabled());
    // The middle layer goes; its slot is the one a new layer takes, its tint back at 0.5.
    layers->list()->setCurrentRow(1);
    layers->removeButton()->click();
    EXPECT_EQ(stored("clothing_shirt_order"), order({"0", "2"}));
    section.refresh();
    ASSERT_TRUE(layers->addButton()->isEnabled());
    testing_support::whenModal([&](QDialog* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        EXPECT_EQ(files->windowTitle(), "Add clothing layer");
        testing_support::chooseFile(files, picture);
        dialog->accept();
    });
    layers->addButton()->click();
    EXPECT_EQ(client.undoLabel(), "Add clothing layer");
    EXPECT_EQ(stored("clothing_shirt_order"), order({"0", "2", "1"}));
    EXPECT_EQ(stored("shirt_s1_image"), (QJsonObject{{"t", "path"}, {"v", picture}}));
    EXPECT_EQ(stored("shirt_s1_tint").value("v").toDouble(), 0.5);
    EXPECT_EQ(rows(layers), (QStringList{"Layer 1", "Layer 3", "scarf.png"}));
    EXPECT_EQ(layers->list()->currentRow(), 2);
    EXPECT_EQ(layers->pages()->currentIndex(), 1);
    // One undo takes the whole add back.
    ASSERT_TRUE(client.undo());
    EXPECT_EQ(stored("clothing_shirt_order"), order({"0", "2"}));
    EXPECT_TRUE(stored("shirt_s1_image").isEmpty());
}

TEST_F(WardrobeTest, TheButtonsMoveTheCurrentLayerAndStopAtTheEnds) {
    store("clothing_shirt_order", order({"0", "1", "2"}));
    PluginSection section(client, avatar, avatarType);
    auto* layers = section.findChild<ClothingLayers*>();
    ASSERT_NE(layers, nullptr);
    EXPECT_EQ(layers->list()->currentRow(), 0);
    EXPECT_FALSE(layers->upButton()->isEnabled());
    EXPECT_TRUE(layers->downButton()->isEnabled());
    layers->move(-1);  // nothing above the first
    EXPECT_EQ(stored("clothing_shirt_order"), order({"0", "1", "2"}));
    layers->downButton()->click();
    EXPECT_EQ(stored("clothing_shirt_order"), order({"1", "0", "2"}));
    EXPECT_EQ(client.undoLabel(), "Change clothing layers");
    EXPECT_EQ(layers->pages()->currentIndex(), 0);
    // A refresh keeps the moved layer current by its slot.
    section.refresh();
    EXPECT_EQ(layers->list()->currentRow(), 1);
    layers->list()->setCurrentRow(2);
    EXPECT_FALSE(layers->downButton()->isEnabled());
    // The list's own move (a drop, Alt+arrow) writes the new order at once, in one edit.
    QSignalSpy commits(&client, &CoreClient::committed);
    QTest::keyClick(layers->list(), Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(stored("clothing_shirt_order"), order({"1", "2", "0"}));
    ASSERT_EQ(commits.size(), 1);
    EXPECT_EQ(commits.at(0).at(0).toJsonArray(),
              (QJsonArray{QJsonObject{{"cmd", "set_property"},
                                      {"node", avatar},
                                      {"key", "clothing_shirt_order"},
                                      {"value", order({"1", "2", "0"})}}}));
    EXPECT_EQ(client.undoLabel(), "Change clothing layers");
    EXPECT_EQ(layers->list()->currentRow(), 1);
    EXPECT_EQ(layers->pages()->currentIndex(), 2);
    EXPECT_TRUE(layers->downButton()->isEnabled());
}

TEST(WardrobeSummary, CountsGarmentsLayersAndChangedFabrics) {
    const auto text = [](const char* t, const QJsonValue& v) { return QJsonObject{{"t", t}, {"v", v}}; };
    struct {
        QJsonObject values;
        QString summary;
    } const cases[] = {
        {{{"clothing_shirt_order", text("opaque", QJsonArray{"0", "1", "2"})},
          {"clothing_hat_fabric", text("text", "wool")}},
         "2 clothing pieces · 3 layers · wool"},
        {{{"clothing_shirt_order", text("opaque", QJsonArray{"0"})},
          {"clothing_shirt_fabric", text("text", "original")},
          {"clothing_hat_order", text("opaque", QJsonArray{})}},
         "1 clothing pieces · 1 layers"},
        {{{"clothing_hat_fabric", text("text", "silk")},
          {"clothing_shirt_fabric", text("text", "silk")},
          {"clothing_sock_fabric", text("text", "")}},
         "2 clothing pieces · 0 layers · silk"},
        {{}, "0 clothing pieces · 0 layers"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wardrobeSummary(c.values), c.summary);
    }
}

TEST_F(WardrobeTest, TheInspectorShowsTheSummaryAndItsChooserOnlyTurnsPages) {
    store("clothing_shirt_order", order({"0", "1"}));
    PluginSection section(client, avatar, avatarType);
    QStringList captions;
    for (const QLabel* label : section.findChildren<QLabel*>()) {
        captions << label->text();
    }
    EXPECT_TRUE(captions.contains("1 clothing pieces · 2 layers")) << captions.join(" | ").toStdString();
    QComboBox* chooser = garments(section);
    ASSERT_NE(chooser, nullptr);
    auto* pages = qobject_cast<QStackedWidget*>(
        qobject_cast<QWidget*>(section.control("clothing_hat_fabric"))->parentWidget()->parentWidget());
    ASSERT_NE(pages, nullptr);
    const QString before = client.undoLabel();
    chooser->setCurrentIndex(1);
    emit chooser->activated(1);
    EXPECT_EQ(pages->currentIndex(), 1);
    EXPECT_EQ(client.undoLabel(), before);
    // The inspector keeps a control for the garment shown.
    EXPECT_NE(section.control("selected_garment"), nullptr);
}

// In a window the chooser stands for "selected_garment": every choice sends it, also the garment
// already shown, and the stored index shows its page without coming back as an edit.
TEST_F(WardrobeTest, AWindowsChooserWritesTheGarmentShown) {
    const auto contextShowing = [](int garment) {
        return QJsonObject{
            {"instance", 3},
            {"key", "wardrobe"},
            {"source", avatar},
            {"type_id", avatarType},
            {"window",
             QJsonObject{{"schema", QJsonObject{{"props", wardrobeSchema()}}},
                         {"values", QJsonObject{{"selected_garment",
                                                 QJsonObject{{"t", "int"}, {"v", garment}}}}}}}};
    };
    PluginSection section(client, avatar, avatarType, nullptr, contextShowing(1));
    EXPECT_EQ(section.control("selected_garment"), nullptr);
    QComboBox* chooser = garments(section);
    ASSERT_NE(chooser, nullptr);
    auto* pages =
        qobject_cast<QStackedWidget*>(qobject_cast<QWidget*>(section.control("clothing_hat_fabric"))
                                          ->parentWidget()
                                          ->parentWidget());
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(chooser->currentIndex(), 1);
    EXPECT_EQ(pages->currentIndex(), 1);

    struct {
        int chosen;
        const char* why;
    } const choices[] = {{1, "the garment already shown"}, {0, "another garment"}};
    for (const auto& c : choices) {
        requests.clear();
        chooser->setCurrentIndex(c.chosen);
        emit chooser->activated(c.chosen);
        const QJsonObject sent{{"t", "int"}, {"v", c.chosen}};
        EXPECT_EQ(windowValueRequests(), (QList<QJsonObject>{{{"selected_garment", sent}}}))
            << c.why;
        EXPECT_EQ(stored("selected_garment"), sent) << c.why;
        EXPECT_EQ(client.undoLabel(), "Change selected garment");
    }

    // The plug-in's window now shows the third garment: its page comes up and nothing is sent.
    requests.clear();
    const QString before = client.undoLabel();
    const QJsonObject storedBefore = stored("selected_garment");
    section.setWindow(contextShowing(2));
    EXPECT_EQ(chooser->currentIndex(), 2);
    EXPECT_EQ(pages->currentIndex(), 2);
    EXPECT_TRUE(windowValueRequests().isEmpty());
    EXPECT_EQ(stored("selected_garment"), storedBefore);
    EXPECT_EQ(client.undoLabel(), before);
}

TEST_F(WardrobeTest, TheOutfitsListSaysWhatItHolds) {
    PluginSection section(client, avatar, avatarType);
    auto* empty = section.control("outfits")->findChild<QLabel*>("EmptyState");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), "No outfit images yet");
}

TEST_F(WardrobeTest, ThePresetsRowHoldsTheSelectorApplyAndAnIconOnlyDelete) {
    PluginSection section(client, avatar, avatarType);
    auto* apply = qobject_cast<QPushButton*>(section.control("preset_apply"));
    auto* remove = qobject_cast<QPushButton*>(section.control("preset_delete"));
    auto* save = qobject_cast<QPushButton*>(section.control("preset_save"));
    QWidget* selector = section.control("preset");
    ASSERT_TRUE(apply && remove && save && selector);
    EXPECT_EQ(apply->text(), "Apply");
    EXPECT_TRUE(remove->text().isEmpty());
    EXPECT_EQ(remove->accessibleName(), "Delete preset");
    EXPECT_EQ(save->text(), "Save as…");
    EXPECT_EQ(selector->parentWidget(), apply->parentWidget());
    EXPECT_EQ(remove->parentWidget(), apply->parentWidget());
    EXPECT_NE(save->parentWidget(), apply->parentWidget());
}

TEST_F(WardrobeTest, ASettingsHotkeyMenuMakesItsAutomation) {
    PluginSection section(client, avatar, avatarType);
    for (const char* key : {"wave", "height"}) {
        EXPECT_EQ(section.control(key)->contextMenuPolicy(), Qt::CustomContextMenu) << key;
    }
    EXPECT_NE(section.control("preset")->contextMenuPolicy(), Qt::CustomContextMenu);
    const QJsonObject toggle = section.automationRule(section.propsByKey().value("wave"));
    EXPECT_EQ(toggle.value("name").toString(), "Avatar: Wave");
    EXPECT_EQ(toggle.value("steps").toArray().at(0).toObject(),
              (QJsonObject{{"kind", "set_plugin_setting"}, {"source", avatar}, {"key", "wave"},
                           {"switch", "toggle"}}));
    const QJsonObject press = section.automationRule(section.propsByKey().value("preset_apply"));
    EXPECT_EQ(press.value("steps").toArray().at(0).toObject().value("kind"), "trigger_plugin_action");

    testing_support::whenModal([](QDialog* dialog) {
        auto* hotkey = qobject_cast<ScreenshotHotkeyDialog*>(dialog);
        ASSERT_NE(hotkey, nullptr);
        hotkey->hotkeyEdit()->setKeySequence(QKeySequence(QStringLiteral("Ctrl+Shift+H")));
        dialog->accept();
    });
    section.makeAutomation(section.propsByKey().value("height"));
    EXPECT_EQ(client.undoLabel(), "New automation");
    QJsonObject rule;
    for (const QJsonValue& value : client.readers().collection().value("rules").toArray()) {
        if (value.toObject().value("name").toString() == "Avatar: Avatar height") {
            rule = value.toObject();
        }
    }
    ASSERT_FALSE(rule.isEmpty());
    EXPECT_EQ(rule.value("hotkey").toString(), "Ctrl+Shift+H");
    EXPECT_EQ(rule.value("steps").toArray().at(0).toObject().value("value").toObject(),
              (QJsonObject{{"t", "int"}, {"v", 40}}));
}

}  // namespace
}  // namespace tandra
