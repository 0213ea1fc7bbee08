// A freely placed layer's skew, 3D turn and aspect link: the descriptions as tables, and each
// edit through the inspector seen in the core's state as one step.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QJsonDocument>
#include <QJsonArray>
#include <QPushButton>
#include <QToolButton>

#include "core/core_client.h"
#include "inspector/field_row.h"
#include "inspector/inspector_panel.h"
#include "inspector/placement_form.h"
#include "inspector/tests/inspector_fixture.h"

namespace tandra {
namespace {

QJsonObject itemWith(const QJsonObject& transform) {
    return {{"id", "a"}, {"placement", QJsonObject{{"kind", "free"}, {"transform", transform}}}};
}

TEST(TurnForm, ShowsSkewAndTheTurnWithTheirNeutralsWhenMissing) {
    const QJsonObject plain{{"pos", QJsonArray{0, 0}}, {"scale", QJsonArray{1, 1}}};
    struct Row {
        const char* key;
        double shown;
        double minimum;
        double maximum;
        int decimals;
    };
    const Row expected[] = {{"skew", 0, -89, 89, 1},
                            {"yaw", 0, -360, 360, 1},
                            {"pitch", 0, -360, 360, 1},
                            {"roll", 0, -360, 360, 1},
                            {"fov", 45, 1, 170, 0}};
    const QList<FormField> form = turnForm(itemWith(plain));
    ASSERT_EQ(form.size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(form[i].key, expected[i].key);
        EXPECT_DOUBLE_EQ(form[i].shown.toDouble(), expected[i].shown) << expected[i].key;
        EXPECT_DOUBLE_EQ(form[i].minimum, expected[i].minimum) << expected[i].key;
        EXPECT_DOUBLE_EQ(form[i].maximum, expected[i].maximum) << expected[i].key;
        EXPECT_EQ(form[i].decimals, expected[i].decimals) << expected[i].key;
        EXPECT_EQ(form[i].suffix, "°");
        EXPECT_FALSE(form[i].tooltip.isEmpty());
    }
    QJsonObject turned = plain;
    turned.insert("skew", 12.5);
    turned.insert("three_d", QJsonObject{{"yaw", 30}, {"fov", 90}});
    const QList<FormField> shown = turnForm(itemWith(turned));
    EXPECT_DOUBLE_EQ(shown[0].shown.toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(shown[1].shown.toDouble(), 30);
    EXPECT_DOUBLE_EQ(shown[4].shown.toDouble(), 90);
    EXPECT_TRUE(turnForm({{"placement", QJsonObject{{"kind", "full_canvas"}}}}).isEmpty());
}

TEST(TurnForm, NeutralValuesAreRemovedAndAnEmptyTurnGoes) {
    struct Case {
        const char* key;
        double value;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"skew", 5, R"({})", R"({"skew":5})"},
        {"skew", 0, R"({"skew":5})", R"({})"},
        {"yaw", 20, R"({})", R"({"three_d":{"yaw":20}})"},
        {"yaw", 0, R"({"three_d":{"yaw":20}})", R"({})"},
        {"fov", 45, R"({"three_d":{"fov":60,"roll":3}})", R"({"three_d":{"roll":3}})"},
        {"fov", 60, R"({"three_d":{"roll":3}})", R"({"three_d":{"fov":60,"roll":3}})"},
        {"pitch", -10, R"({"three_d":{"depth":2}})", R"({"three_d":{"depth":2,"pitch":-10}})"},
    };
    for (const Case& one : cases) {
        QJsonObject transform = QJsonDocument::fromJson(one.before).object();
        transform.insert("pos", QJsonArray{0, 0});
        ASSERT_TRUE(editTurn(transform, one.key, one.value)) << one.key;
        transform.remove("pos");
        EXPECT_EQ(transform, QJsonDocument::fromJson(one.after).object()) << one.key << one.value;
    }
    QJsonObject flat{{"pos", QJsonArray{0, 0}}};
    EXPECT_FALSE(editTurn(flat, "rotation", 3));
    QJsonObject empty;
    EXPECT_FALSE(editTurn(empty, "yaw", 3));
    EXPECT_FALSE(resetTurn(flat));
    QJsonObject deep{{"three_d", QJsonObject{{"depth", 3}, {"yaw", 10}}}};
    EXPECT_TRUE(resetTurn(deep));
    EXPECT_FALSE(deep.contains("three_d"));
}

struct Placed {
    CoreClient client;
    QString layer = CoreClient::newId();
    QJsonObject transform() const {
        const QJsonObject item = testing_support::layerOf(client, scene, layer);
        return item.value("placement").toObject().value("transform").toObject();
    }
    QString scene;
};

TEST(TurnRows, SkewAndTheTurnAreEachOneStepAndResetLaysItFlat) {
    Placed placed;
    const testing_support::TwoScenes ids = testing_support::openWithText(placed.client);
    placed.scene = ids.one;
    ASSERT_TRUE(testing_support::addFreeLayer(placed.client, ids.one, placed.layer,
                                              testing_support::redSource, 7, {0.1, 0.1}, 0.5));
    InspectorPanel panel(placed.client);
    panel.showItem(placed.layer);
    FieldRow* skew = panel.placementRow("skew");
    FieldRow* yaw = panel.placementRow("yaw");
    FieldRow* fov = panel.placementRow("fov");
    ASSERT_NE(skew, nullptr);
    ASSERT_NE(yaw, nullptr);
    ASSERT_NE(fov, nullptr);
    EXPECT_EQ(yaw->numberBox()->prefix(), "Yaw ");
    EXPECT_EQ(fov->numberBox()->prefix(), "Persp. ");
    EXPECT_EQ(fov->numberBox()->accessibleName(), "Perspective");
    EXPECT_DOUBLE_EQ(fov->numberBox()->value(), 45);
    ASSERT_NE(panel.resetTurnButton(), nullptr);
    EXPECT_FALSE(panel.resetTurnButton()->isEnabled());

    skew->numberBox()->setValue(10);
    EXPECT_DOUBLE_EQ(placed.transform().value("skew").toDouble(), 10);
    EXPECT_EQ(placed.client.undoLabel(), "Edit layout");
    panel.placementRow("yaw")->numberBox()->setValue(30);
    panel.placementRow("fov")->numberBox()->setValue(80);
    EXPECT_EQ(placed.transform().value("three_d").toObject(),
              (QJsonObject{{"yaw", 30}, {"fov", 80}}));
    EXPECT_TRUE(panel.resetTurnButton()->isEnabled());
    panel.resetTurnButton()->click();
    EXPECT_FALSE(placed.transform().contains("three_d"));
    EXPECT_EQ(placed.client.undoLabel(), "Reset 3D");
    EXPECT_FALSE(panel.resetTurnButton()->isEnabled());
    EXPECT_DOUBLE_EQ(panel.placementRow("yaw")->numberBox()->value(), 0);
    EXPECT_DOUBLE_EQ(panel.placementRow("fov")->numberBox()->value(), 45);
    ASSERT_TRUE(placed.client.undo());
    EXPECT_EQ(placed.transform().value("three_d").toObject(),
              (QJsonObject{{"yaw", 30}, {"fov", 80}}));
    EXPECT_DOUBLE_EQ(panel.placementRow("yaw")->numberBox()->value(), 30);
    panel.placementRow("skew")->numberBox()->setValue(0);
    EXPECT_FALSE(placed.transform().contains("skew"));
}

TEST(TurnRows, TheAspectLinkSendsItsStateAndARefreshSendsNothing) {
    Placed placed;
    const testing_support::TwoScenes ids = testing_support::openWithText(placed.client);
    placed.scene = ids.one;
    ASSERT_TRUE(testing_support::addFreeLayer(placed.client, ids.one, placed.layer,
                                              testing_support::redSource, 7, {0.1, 0.1}, 0.5));
    InspectorPanel panel(placed.client);
    panel.showItem(placed.layer);
    QToolButton* link = panel.aspectLink();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->toolTip(), "Keep the aspect ratio");
    EXPECT_EQ(panel.placementRow("width")->numberBox()->prefix(), "W ");
    EXPECT_EQ(panel.placementRow("height")->numberBox()->prefix(), "H ");
    const bool kept = link->isChecked();
    const QString before = placed.client.undoLabel();
    link->click();
    const QJsonObject item = testing_support::layerOf(placed.client, ids.one, placed.layer);
    EXPECT_EQ(item.value("keep_aspect").toBool(kept), !kept);
    EXPECT_EQ(placed.client.undoLabel(),
              kept ? "Free the aspect ratio" : "Keep the aspect ratio");
    EXPECT_EQ(panel.aspectLink()->isChecked(), !kept);
    ASSERT_TRUE(placed.client.undo());
    // The refresh puts the link back quietly: nothing more is sent.
    EXPECT_EQ(panel.aspectLink()->isChecked(), kept);
    EXPECT_EQ(placed.client.undoLabel(), before);
}

// The label of the form row that holds the widget (directly or in a row of boxes).
QString rowLabelOf(QWidget* widget) {
    for (QWidget* at = widget; at != nullptr; at = at->parentWidget()) {
        QWidget* block = at->parentWidget();
        if (auto* form = block != nullptr ? qobject_cast<QFormLayout*>(block->layout()) : nullptr) {
            if (auto* label = qobject_cast<QLabel*>(form->labelForField(at))) {
                return label->text();
            }
        }
    }
    return {};
}

TEST(TurnRows, AcrossAndDownShareARowUnderTheirNames) {
    Placed placed;
    const testing_support::TwoScenes ids = testing_support::openWithText(placed.client);
    placed.scene = ids.one;
    ASSERT_TRUE(testing_support::addFreeLayer(placed.client, ids.one, placed.layer,
                                              testing_support::redSource, 7, {0.1, 0.1}, 0.5));
    InspectorPanel panel(placed.client);
    panel.showItem(placed.layer);
    struct Row {
        const char* key;
        const char* label;
        const char* name;
        const char* prefix;
    };
    const Row rows[] = {{"x", "Position", "Position across", ""},
                        {"y", "Position", "Position down", ""},
                        {"width", "Size", "Width", "W "},
                        {"height", "Size", "Height", "H "},
                        {"scale_x", "Scale", "Scale across", "W "},
                        {"scale_y", "Scale", "Scale down", "H "},
                        {"rotation", "Rotation", "", ""},
                        {"skew", "Skew", "", ""},
                        {"yaw", "3D", "Yaw", "Yaw "}};
    for (const Row& row : rows) {
        FieldRow* field = panel.placementRow(row.key);
        ASSERT_NE(field, nullptr) << row.key;
        EXPECT_EQ(rowLabelOf(field->widget()), row.label) << row.key;
        EXPECT_EQ(field->numberBox()->accessibleName(), row.name) << row.key;
        EXPECT_EQ(field->numberBox()->prefix(), row.prefix) << row.key;
    }
}

}  // namespace
}  // namespace tandra
