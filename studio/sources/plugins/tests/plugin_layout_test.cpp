// How the plug-in section lays a schema out: which keys are variants of which enum option, group
// headers (plain in the inspector, foldable in a window, the fold shared by the plug-in type),
// and rows an enum shows or hides, over the real core and a stand-in plug-in host.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "core/core_client.h"
#include "sources/plugin_types.h"
#include "sources/plugins/plugin_links.h"
#include "sources/plugins/plugin_section.h"
#include "testing/studio_fixture.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

const QString laidOut = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000f0a7");

QJsonObject option(const QString& value) {
    return {{"value", value}, {"label", value}};
}

QJsonObject enumProp(const QString& key, const QStringList& options, const QString& fallback) {
    QJsonArray list;
    for (const QString& value : options) {
        list.append(option(value));
    }
    return {
        {"key", key}, {"type", "enum"}, {"label", key}, {"options", list}, {"default", fallback}};
}

QJsonObject plainProp(const QString& key, const QString& type) {
    return {{"key", key}, {"type", type}, {"label", key}};
}

// Two groups: "Sky" with its mode, its colour and a variant of its speed; "Extra" with a switch.
QJsonArray layoutProps() {
    return {QJsonObject{
                {"type", "group"},
                {"key", "sky"},
                {"label", "Sky"},
                {"props", QJsonArray{enumProp("mode", {"day", "night", "custom"}, "day"),
                                     plainProp("mode_color", "color"), plainProp("speed", "float"),
                                     plainProp("night_speed", "float")}}},
            QJsonObject{{"type", "group"},
                        {"key", "extra"},
                        {"label", "Extra"},
                        {"props", QJsonArray{plainProp("grid", "bool")}}}};
}

QHash<QString, QJsonObject> byKey(const QJsonArray& props) {
    QHash<QString, QJsonObject> keyed;
    for (const QJsonValue& value : props) {
        keyed.insert(value.toObject().value("key").toString(), value.toObject());
    }
    return keyed;
}

TEST(PluginLinks, VariantsNeedTheirBaseOfTheSameTypeAndAnotherEnumsOption) {
    const QHash<QString, QJsonObject> props =
        byKey({enumProp("mode", {"night", "a"}, "night"), plainProp("speed", "float"),
               plainProp("night_speed", "float"), plainProp("night_size", "float"),
               plainProp("size", "int"), plainProp("_speed", "float"), plainProp("speed_", "float"),
               plainProp("b_c", "float"), plainProp("a_b_c", "float")});
    const QList<OptionVariant> records = optionVariantRecords(props);
    EXPECT_EQ(records, (QList<OptionVariant>{{"a_b_c", "b_c", "mode", "a"},
                                             {"night_speed", "speed", "mode", "night"}}));
    struct {
        QString key;
        QString value;
        bool shown;
    } const cases[] = {
        {"night_speed", "night", true}, {"night_speed", "a", false}, {"speed", "night", false},
        {"speed", "a", true},           {"size", "night", true},     {"a_b_c", "a", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(optionVariantVisible(records, c.key, "mode", c.value), c.shown)
            << qPrintable(c.key + " " + c.value);
    }
    EXPECT_EQ(customColorEnum(byKey(layoutProps().at(0).toObject().value("props").toArray()),
                              "mode_color"),
              "mode");
    EXPECT_EQ(customColorEnum(props, "speed"), QString());
}

class PluginLayoutTest : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::openTwoScenes(client);
        ASSERT_TRUE(client.transact("Sky", QJsonArray{QJsonObject{{"cmd", "create_source"},
                                                                  {"id", laidOut},
                                                                  {"type_id", "plugin.demo/sky"},
                                                                  {"name", "Sky"}}}));
        setPluginHostRequest([](const QByteArray& request) {
            const QJsonObject asked = QJsonDocument::fromJson(request).object();
            const QJsonObject answer =
                asked.value("op") == QLatin1String("schema")
                    ? QJsonObject{{"name", "Sky"},
                                  {"plugin", QJsonObject{{"name", "Demo"}, {"version", "1"}}},
                                  {"schema", QJsonObject{{"props", layoutProps()}}}}
                    : QJsonObject{{"ok", true}};
            return QJsonDocument(answer).toJson(QJsonDocument::Compact);
        });
    }
    void TearDown() override { setPluginHostRequest({}); }

    static QJsonObject windowOf(const QString& typeId, const QJsonObject& values,
                                const QJsonArray& props = layoutProps()) {
        return {
            {"instance", 1},
            {"key", "main"},
            {"source", laidOut},
            {"type_id", typeId},
            {"window", QJsonObject{{"schema", QJsonObject{{"props", props}}}, {"values", values}}}};
    }
    static QFormLayout* formOf(const PluginSection& section, const QString& key) {
        return qobject_cast<QFormLayout*>(section.control(key)->parentWidget()->layout());
    }
    static bool shown(const PluginSection& section, const QString& key) {
        return formOf(section, key)->isRowVisible(section.control(key));
    }

    CoreClient client;
};

TEST_F(PluginLayoutTest, TheInspectorShowsPlainTitlesAndSpansASwitchAcrossTheRow) {
    PluginSection section(client, laidOut, "plugin.demo/sky");
    ASSERT_NE(section.control("grid"), nullptr);
    EXPECT_TRUE(section.findChildren<QToolButton*>("GroupFold").isEmpty());
    QList<QLabel*> titles = section.findChildren<QLabel*>("SectionLabel");
    ASSERT_EQ(titles.size(), 2);
    EXPECT_EQ(titles.at(0)->text(), "SKY");
    // The first header sits close to the top, a later one further from the rows above.
    EXPECT_EQ(titles.at(0)->parentWidget()->layout()->contentsMargins().top(), 2);
    EXPECT_EQ(titles.at(1)->parentWidget()->layout()->contentsMargins().top(), 14);
    QTest::mouseClick(titles.at(0), Qt::LeftButton);
    EXPECT_TRUE(shown(section, "speed")) << "no fold in the inspector";
    int row = -1;
    QFormLayout::ItemRole role = QFormLayout::LabelRole;
    formOf(section, "grid")->getWidgetPosition(section.control("grid"), &row, &role);
    EXPECT_EQ(role, QFormLayout::SpanningRole);
}

TEST_F(PluginLayoutTest, AnEnumShowsItsCustomColourAndItsOptionsVariants) {
    struct {
        QString mode;
        bool colour;
        bool speed;
        bool nightSpeed;
    } const cases[] = {
        {"day", false, true, false},
        {"night", false, false, true},
        {"custom", true, true, false},
    };
    PluginSection section(client, laidOut, "plugin.demo/sky", nullptr,
                          windowOf("plugin.demo/sky", {}));
    for (const auto& c : cases) {
        section.setWindow(
            windowOf("plugin.demo/sky", {{"mode", QJsonObject{{"t", "enum"}, {"v", c.mode}}}}));
        EXPECT_EQ(shown(section, "mode_color"), c.colour) << qPrintable(c.mode);
        EXPECT_EQ(shown(section, "speed"), c.speed) << qPrintable(c.mode);
        EXPECT_EQ(shown(section, "night_speed"), c.nightSpeed) << qPrintable(c.mode);
    }
    // A switch in a window stands in the field column, beside an empty label.
    int row = -1;
    QFormLayout::ItemRole role = QFormLayout::SpanningRole;
    formOf(section, "grid")->getWidgetPosition(section.control("grid"), &row, &role);
    EXPECT_EQ(role, QFormLayout::FieldRole);
}

TEST_F(PluginLayoutTest, AFoldedGroupStaysFoldedInTheNextWindowOfItsTypeOnly) {
    const QJsonObject day{{"mode", QJsonObject{{"t", "enum"}, {"v", "day"}}}};
    {
        PluginSection first(client, laidOut, "plugin.demo/sky", nullptr,
                            windowOf("plugin.demo/sky", day));
        QToolButton* chevron = first.findChildren<QToolButton*>("GroupFold").value(0);
        ASSERT_NE(chevron, nullptr);
        EXPECT_EQ(chevron->toolTip(), "Hide these settings");
        chevron->click();
        EXPECT_EQ(chevron->toolTip(), "Show these settings");
        EXPECT_FALSE(shown(first, "mode"));
        EXPECT_FALSE(shown(first, "speed"));
        EXPECT_TRUE(shown(first, "grid")) << "the other group stays open";
    }
    PluginSection again(client, laidOut, "plugin.demo/sky", nullptr,
                        windowOf("plugin.demo/sky", day));
    EXPECT_FALSE(shown(again, "speed"));
    PluginSection other(client, laidOut, "plugin.other/sky", nullptr,
                        windowOf("plugin.other/sky", day));
    EXPECT_TRUE(shown(other, "speed")) << "another plug-in type keeps its own folds";
    // Unfolding by the title brings the rows back, but not the colour its mode does not ask for.
    QLabel* title = again.findChildren<QLabel*>("SectionLabel").value(0);
    ASSERT_NE(title, nullptr);
    QTest::mouseClick(title, Qt::LeftButton);
    EXPECT_TRUE(shown(again, "speed"));
    EXPECT_FALSE(shown(again, "mode_color"));
    EXPECT_FALSE(shown(again, "night_speed"));
}

// New colours of the theme re-tint a window's fold chevrons, its copy-look button and chevron, and
// a button's icon on the widgets there are: nothing is built again, and a row its option hides
// stays hidden.
TEST_F(PluginLayoutTest, NewThemeColoursRetintTheIconsWithoutRebuilding) {
    const QString token = QStringLiteral("color.text.secondary");
    ThemeManager& theme = ThemeManager::instance();
    const QColor kept = theme.color(token);
    QJsonArray props = layoutProps();
    props.append(
        QJsonObject{{"key", "tone"}, {"type", "float"}, {"label", "Tone"}, {"look", true}});
    props.append(QJsonObject{
        {"key", "reset"}, {"type", "button"}, {"label", "Reset"}, {"icon", "keyboard"}});
    PluginSection section(
        client, laidOut, "plugin.demo/tint", nullptr,
        windowOf("plugin.demo/tint", {{"mode", QJsonObject{{"t", "enum"}, {"v", "day"}}}}, props));
    QToolButton* fold = section.findChildren<QToolButton*>("GroupFold").value(0);
    QPushButton* copy = section.lookButton();
    auto* reset = qobject_cast<QPushButton*>(section.control("reset"));
    ASSERT_TRUE(fold && copy && reset);
    QLabel* copyChevron = copy->findChild<QLabel*>("MenuChevron");
    ASSERT_NE(copyChevron, nullptr);
    const auto images = [&] {
        return QList<QImage>{fold->icon().pixmap(14, 14).toImage(),
                             copy->icon().pixmap(16, 16).toImage(), copyChevron->pixmap().toImage(),
                             reset->icon().pixmap(16, 16).toImage()};
    };
    const QList<QImage> before = images();
    for (const QImage& image : before) {
        ASSERT_FALSE(image.isNull());
    }
    QWidget* speed = section.control("speed");
    ASSERT_FALSE(shown(section, "mode_color"));

    theme.setColours({{token, QColor("#ff3300")}});
    const QList<QImage> after = images();
    theme.setColours({{token, kept}});
    const char* names[] = {"fold chevron", "copy button", "copy chevron", "button"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NE(after.at(i), before.at(i)) << names[i];
    }
    EXPECT_EQ(section.control("speed"), speed) << "the form was kept";
    EXPECT_FALSE(shown(section, "mode_color")) << "the day mode still hides the custom colour";
    EXPECT_TRUE(shown(section, "speed"));
}

// A window hides the running state, yet a press the plug-in refuses says why under the form.
TEST_F(PluginLayoutTest, AWindowSaysWhyAPressWasRefused) {
    setPluginHostRequest([](const QByteArray& request) {
        const QJsonObject asked = QJsonDocument::fromJson(request).object();
        const QJsonObject answer = asked.value("op") == QLatin1String("window_event")
                                       ? QJsonObject{{"error", "the window is closing"}}
                                       : QJsonObject{{"ok", true}};
        return QJsonDocument(answer).toJson(QJsonDocument::Compact);
    });
    QJsonArray props = layoutProps();
    props.append(QJsonObject{{"key", "reset"}, {"type", "button"}, {"label", "Reset"}});
    PluginSection section(client, laidOut, "plugin.demo/sky", nullptr,
                          windowOf("plugin.demo/sky", {}, props));
    auto* reset = qobject_cast<QPushButton*>(section.control("reset"));
    ASSERT_NE(reset, nullptr);
    reset->click();
    EXPECT_EQ(section.runStateText(), "the window is closing");
    bool seen = false;
    for (const QLabel* label : section.findChildren<QLabel*>()) {
        seen = seen || (label->text() == "the window is closing" && label->isVisibleTo(&section));
    }
    EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace tandra
