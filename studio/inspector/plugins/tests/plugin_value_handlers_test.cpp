// The plug-in settings hosted in the inspector, over a stand-in plug-in host and the core in
// memory: what each control shows of a stored value without sending it back, a field being typed
// in kept through a refresh, the edits each kind sends, and the dialogs and limits that send
// nothing.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QJsonDocument>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "core/core_client.h"
#include "inspector/inspector_panel.h"
#include "inspector/tests/inspector_fixture.h"
#include "sources/plugin_types.h"
#include "sources/plugins/plugin_section.h"
#include "testing/qt_eventually.h"
#include "testing/when_modal.h"
#include "widgets/font_picker.h"
#include "widgets/wrap_check_box.h"

namespace tandra {
namespace {

const QString handledSource = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0f8");
const QString handledLayer = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d0f8");

QJsonArray handledProps() {
    const auto prop = [](const char* key, const char* type, const char* label) {
        return QJsonObject{{"key", key}, {"type", type}, {"label", label}};
    };
    QJsonObject count = prop("count", "int", "Count");
    count.insert("min", -100);
    count.insert("max", 100);
    QJsonObject gain = prop("gain", "float", "Gain");
    gain.insert("max", 10);
    QJsonObject mode = prop("mode", "enum", "Mode");
    mode.insert("options", QJsonArray{QJsonObject{{"value", "calm"}, {"label", "Calm"}},
                                      QJsonObject{{"value", "wild"}, {"label", "Wild"}}});
    QJsonObject follow = prop("follow", "noderef", "Follow");
    follow.insert("kinds", QJsonArray{"source"});
    QJsonObject words = prop("words", "list", "Words");
    words.insert("max_items", 2);
    return {prop("grid", "bool", "Grid & Marks"),
            prop("face", "font", "Face"),
            count,
            gain,
            prop("title", "string", "Title"),
            prop("notes", "text_multiline", "Notes"),
            mode,
            prop("tint", "color", "Tint"),
            follow,
            words};
}

QJsonObject setHandledCommand(const QString& key, const QJsonObject& value) {
    return {{"cmd", "set_property"}, {"node", handledSource}, {"key", key}, {"value", value}};
}

class PluginValueHandlers : public ::testing::Test {
  protected:
    void SetUp() override {
        setPluginHostRequest([](const QByteArray&) {
            const QJsonObject schema{{"name", "Wave"},
                                     {"plugin", QJsonObject{{"name", "Demo"}, {"version", "1.0"}}},
                                     {"schema", QJsonObject{{"props", handledProps()}}}};
            return QJsonDocument(schema).toJson(QJsonDocument::Compact);
        });
        const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
        const QString canvas = client.readers().mainCanvas().value("id").toString();
        QJsonObject layer =
            testing_support::fullLayer(ids.one, canvas, handledLayer, handledSource);
        QJsonObject item = layer.value("item").toObject();
        item.insert("scene_item_id", 2);
        layer.insert("item", item);
        ASSERT_TRUE(client.transact("Wave", QJsonArray{QJsonObject{{"cmd", "create_source"},
                                                                   {"id", handledSource},
                                                                   {"type_id", "plugin.demo/wave"},
                                                                   {"name", "Wave"}},
                                                       layer}));
        panel.show();
        panel.showItem(handledLayer);
        ASSERT_NE(section(), nullptr);
    }
    void TearDown() override { setPluginHostRequest({}); }

    PluginSection* section() { return panel.findChild<PluginSection*>("PluginSection"); }
    template <typename Control>
    Control* control(const QString& key) {
        PluginSection* shown = section();
        return shown ? qobject_cast<Control*>(shown->control(key)) : nullptr;
    }
    QJsonObject stored(const QString& key) const {
        return testing_support::valuesOf(client, handledSource).value(key).toObject();
    }

    CoreClient client;
    InspectorPanel panel{client};
};

TEST_F(PluginValueHandlers, StoredValuesShowInTheirControlsAndNothingIsSentBack) {
    struct Case {
        QJsonObject count;
        int shown;
    };
    const Case cases[] = {
        {QJsonObject{{"t", "float"}, {"v", 7.99}}, 7},
        {QJsonObject{{"t", "float"}, {"v", -0.5}}, 0},
        {QJsonObject{{"t", "float"}, {"v", -2.9}}, -2},
        {QJsonObject{{"t", "int"}, {"v", 42}}, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QJsonDocument(c.count).toJson(QJsonDocument::Compact).toStdString());
        ASSERT_TRUE(client.transact(
            "Stored", QJsonArray{setHandledCommand("count", c.count),
                                 setHandledCommand("grid", QJsonObject{{"t", "bool"}, {"v", true}}),
                                 setHandledCommand("gain", QJsonObject{{"t", "float"}, {"v", 2.5}}),
                                 setHandledCommand("title", QJsonObject{{"t", "text"}, {"v", "Hello"}}),
                                 setHandledCommand("notes", QJsonObject{{"t", "text"}, {"v", "one\ntwo"}}),
                                 setHandledCommand("mode", QJsonObject{{"t", "enum"}, {"v", "calm"}})}));
        ASSERT_TRUE(testing_support::eventually([&] {
            auto* count = control<QSpinBox>("count");
            return count != nullptr && count->value() == c.shown;
        }));
        EXPECT_TRUE(control<QCheckBox>("grid")->isChecked());
        EXPECT_DOUBLE_EQ(control<QDoubleSpinBox>("gain")->value(), 2.5);
        EXPECT_EQ(control<QLineEdit>("title")->text(), "Hello");
        EXPECT_EQ(control<QPlainTextEdit>("notes")->toPlainText(), "one\ntwo");
        EXPECT_EQ(control<QComboBox>("mode")->currentText(), "Calm");
        EXPECT_EQ(client.undoLabel(), "Stored") << "showing a value sends nothing";
        const QTimer* settling = control<QPlainTextEdit>("notes")->findChild<QTimer*>(
            QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(settling, nullptr);
        EXPECT_FALSE(settling->isActive()) << "the multi-line field has nothing to send";
        ASSERT_TRUE(client.undo());
    }
    // A value that is none of the options shows the first, and is left as stored.
    ASSERT_TRUE(client.transact(
        "Odd", QJsonArray{setHandledCommand("mode", QJsonObject{{"t", "enum"}, {"v", "Wild"}})}));
    ASSERT_TRUE(testing_support::eventually(
        [&] { return control<QComboBox>("mode")->currentText() == "Calm"; }));
    EXPECT_EQ(stored("mode").value("v").toString(), "Wild");
    EXPECT_EQ(client.undoLabel(), "Odd");
}

TEST_F(PluginValueHandlers, AFieldBeingTypedInKeepsItsTextThroughARefreshAndSendsItAfter) {
    QApplication::setActiveWindow(&panel);
    auto* title = control<QLineEdit>("title");
    ASSERT_NE(title, nullptr);
    title->setFocus();
    ASSERT_TRUE(testing_support::eventually([&] { return title->hasFocus(); }));
    QTest::keyClicks(title, "Draft");
    // Another edit of the source refreshes the section while the user types.
    ASSERT_TRUE(client.transact(
        "Other", QJsonArray{setHandledCommand("gain", QJsonObject{{"t", "float"}, {"v", 3}})}));
    ASSERT_TRUE(testing_support::eventually(
        [&] { return control<QDoubleSpinBox>("gain")->value() == 3.0; }));
    ASSERT_EQ(control<QLineEdit>("title"), title) << "the section was kept";
    EXPECT_EQ(title->text(), "Draft");
    EXPECT_TRUE(stored("title").isEmpty());
    QTest::keyClick(title, Qt::Key_Return);
    EXPECT_EQ(stored("title"), (QJsonObject{{"t", "text"}, {"v", "Draft"}}));
    EXPECT_EQ(client.undoLabel(), "Change title");

    // The multi-line field sends its whole text once the typing settles.
    auto* notes = control<QPlainTextEdit>("notes");
    ASSERT_NE(notes, nullptr);
    notes->setFocus();
    QTest::keyClicks(notes, "ab");
    QTest::keyClick(notes, Qt::Key_Return);
    QTest::keyClicks(notes, "cd");
    ASSERT_TRUE(testing_support::eventually([&] { return !stored("notes").isEmpty(); }));
    EXPECT_EQ(stored("notes"), (QJsonObject{{"t", "text"}, {"v", "ab\ncd"}}));
    EXPECT_EQ(client.undoLabel(), "Change notes");
}

TEST_F(PluginValueHandlers, ChoicesSendTheirTypedValues) {
    auto* mode = control<QComboBox>("mode");
    ASSERT_NE(mode, nullptr);
    mode->setCurrentIndex(1);
    emit mode->activated(1);
    EXPECT_EQ(stored("mode"), (QJsonObject{{"t", "enum"}, {"v", "wild"}}));
    EXPECT_EQ(client.undoLabel(), "Change mode");

    auto* follow = control<QComboBox>("follow");
    ASSERT_NE(follow, nullptr);
    ASSERT_GT(follow->count(), 1);
    follow->setCurrentIndex(1);
    emit follow->activated(1);
    EXPECT_EQ(stored("follow").value("t").toString(), "node_ref");
    EXPECT_EQ(stored("follow").value("v").toString(), follow->itemData(1).toString());
    // The first choice, nothing, is a reference to nothing.
    follow = control<QComboBox>("follow");
    follow->setCurrentIndex(0);
    emit follow->activated(0);
    EXPECT_TRUE(stored("follow").value("v").isNull())
        << QJsonDocument(stored("follow")).toJson().toStdString();
    EXPECT_EQ(client.undoLabel(), "Change follow");
}

TEST_F(PluginValueHandlers, AListAtItsLimitTakesNoMoreAndACancelledColourSendsNothing) {
    ASSERT_TRUE(client.transact(
        "Stored",
        QJsonArray{
            setHandledCommand("words", QJsonObject{{"t", "opaque"}, {"v", QJsonArray{"a", "b"}}}),
            setHandledCommand("tint",
                       QJsonObject{{"t", "color"},
                                   {"v", QJsonObject{{"r", 1}, {"g", 0}, {"b", 0}, {"a", 1}}}})}));
    QListWidget* list = nullptr;
    ASSERT_TRUE(testing_support::eventually([&] {
        PluginSection* shown = section();
        list = shown ? shown->control("words")->findChild<QListWidget*>() : nullptr;
        return list != nullptr && list->count() == 2;
    }));
    QPushButton* add = nullptr;
    for (QPushButton* button : section()->control("words")->findChildren<QPushButton*>()) {
        add = button->text() == "Add…" ? button : add;
    }
    ASSERT_NE(add, nullptr);
    add->click();
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(client.undoLabel(), "Stored");

    auto* tint = control<QToolButton>("tint");
    ASSERT_NE(tint, nullptr);
    const QImage before = tint->icon().pixmap(22, 22).toImage();
    testing_support::whenModal([](QDialog* dialog) {
        EXPECT_NE(qobject_cast<QColorDialog*>(dialog), nullptr);
        dialog->reject();
    });
    tint->click();
    EXPECT_EQ(tint->icon().pixmap(22, 22).toImage(), before);
    EXPECT_EQ(client.undoLabel(), "Stored");
    EXPECT_EQ(stored("tint").value("v").toObject().value("r").toDouble(), 1.0);
}

// A switch is a check box whose label wraps, a font family the font picker: each shows the stored
// value without sending it and sends the user's change as its typed value.
TEST_F(PluginValueHandlers, SwitchesAndFontsUseTheSharedWidgets) {
    auto* grid = control<WrapCheckBox>("grid");
    auto* face = control<FontPicker>("face");
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(grid->text(), "Grid && Marks");
    EXPECT_EQ(face->family(), "Inter") << "the empty default shows the studio's own family";

    ASSERT_TRUE(client.transact(
        "Stored", QJsonArray{setHandledCommand("grid", QJsonObject{{"t", "bool"}, {"v", true}}),
                             setHandledCommand("face", QJsonObject{{"t", "text"}, {"v", "Noto Serif"}})}));
    ASSERT_TRUE(testing_support::eventually(
        [&] { return control<FontPicker>("face")->family() == "Noto Serif"; }));
    EXPECT_TRUE(control<WrapCheckBox>("grid")->isChecked());
    EXPECT_EQ(client.undoLabel(), "Stored") << "showing the values sends nothing";

    struct {
        const char* key;
        std::function<void()> edit;
        QJsonObject sent;
        const char* undo;
    } const cases[] = {
        {"grid", [&] { control<WrapCheckBox>("grid")->click(); },
         QJsonObject{{"t", "bool"}, {"v", false}}, "Change grid & marks"},
        {"face", [&] { emit control<FontPicker>("face")->familyChosen("Noto Sans"); },
         QJsonObject{{"t", "text"}, {"v", "Noto Sans"}}, "Change face"},
    };
    for (const auto& c : cases) {
        c.edit();
        EXPECT_EQ(stored(c.key), c.sent) << c.key;
        EXPECT_EQ(client.undoLabel(), c.undo);
    }
}

}  // namespace
}  // namespace tandra
