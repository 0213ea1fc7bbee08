// The blur box section over a client in memory: its rows by kind, what each control sends, live
// slider edits settled on release, and the tint.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QColorDialog>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>

#include "core/core_client.h"
#include "inspector/sections/blur_box_section.h"
#include "inspector/tests/inspector_fixture.h"
#include "preview/geometry/source_kinds.h"
#include "sources/typed_values.h"
#include "testing/when_modal.h"
#include "widgets/color_swatch.h"

namespace tandra {
namespace {

const QString blurSource = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0b1");

class BlurBoxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_support::openTwoScenes(client);
        ASSERT_TRUE(client.transact(
            "Blur", QJsonArray{QJsonObject{{"cmd", "create_source"},
                                           {"id", blurSource},
                                           {"type_id", "tandra.blur_box"},
                                           {"name", "Frost"}}}));
    }
    bool set(const QString& key, const QJsonObject& value) {
        return client.transact("Set", QJsonArray{QJsonObject{{"cmd", "set_property"},
                                                             {"node", blurSource},
                                                             {"key", key},
                                                             {"value", value}}});
    }
    QJsonValue stored(const QString& key) const {
        return client.readers().source(blurSource).value("props").toObject().value("values")
            .toObject().value(key).toObject().value("v");
    }

    CoreClient client;
};

TEST_F(BlurBoxTest, TheRowsFollowTheKind) {
    ASSERT_TRUE(set("kind", typedEnum("sideways")));
    BlurBoxSection section(client, blurSource);
    section.show();
    EXPECT_EQ(section.kindCombo()->currentData().toString(), "soft");
    EXPECT_FALSE(section.slider("radius")->slider->isHidden());
    EXPECT_TRUE(section.slider("block")->slider->isHidden());
    EXPECT_TRUE(section.angleSpin()->isHidden());
    QSignalSpy sent(&client, &CoreClient::committed);
    section.kindCombo()->setCurrentIndex(5);
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.first().at(0).toJsonArray(),
              (QJsonArray{QJsonObject{{"cmd", "set_property"},
                                      {"node", blurSource},
                                      {"key", "kind"},
                                      {"value", typedEnum("pixelate")}}}));
    EXPECT_EQ(client.undoLabel(), "Blur kind");
    section.refresh();
    EXPECT_TRUE(section.slider("radius")->slider->isHidden());
    EXPECT_FALSE(section.slider("block")->slider->isHidden());
    section.kindCombo()->setCurrentIndex(2);
    section.refresh();
    EXPECT_FALSE(section.angleSpin()->isHidden());
}

TEST_F(BlurBoxTest, StoredValuesShowClampedAndRoundedWithoutBeingSentBack) {
    ASSERT_TRUE(set("radius", typedFloat(1000)));
    ASSERT_TRUE(set("brightness", typedFloat(-0.333)));
    QSignalSpy sent(&client, &CoreClient::committed);
    BlurBoxSection section(client, blurSource);
    EXPECT_EQ(section.slider("radius")->slider->value(), 400);
    EXPECT_EQ(section.slider("radius")->label->text(), "400 px");
    EXPECT_EQ(section.slider("brightness")->slider->value(), -33);
    EXPECT_EQ(section.slider("brightness")->label->text(), "-33 %");
    EXPECT_EQ(section.slider("opacity")->slider->value(), 100);
    EXPECT_EQ(sent.count(), 0);
}

TEST_F(BlurBoxTest, AHeldSliderEditsLiveAndSettlesIntoOneUndoStep) {
    BlurBoxSection section(client, blurSource);
    QSlider* strength = section.slider("radius")->slider;
    ASSERT_EQ(strength->value(), 24);
    strength->setSliderDown(true);
    for (int v = 30; v <= 80; v += 10) {
        strength->setValue(v);
    }
    // A refresh during the drag leaves the held slider alone.
    section.refresh();
    EXPECT_EQ(strength->value(), 80);
    strength->setSliderDown(false);
    EXPECT_DOUBLE_EQ(stored("radius").toDouble(), 80);
    EXPECT_EQ(client.undoLabel(), "Strength");
    ASSERT_TRUE(client.undo());
    EXPECT_TRUE(stored("radius").isUndefined() || stored("radius").toDouble() == 24);
    // The keyboard sends ordinary edits.
    strength->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(client.undoLabel(), "Strength");
}

TEST_F(BlurBoxTest, ATintWithoutAmountGivesTwoStepsAndKeepsTheSwatchWhenUnchanged) {
    BlurBoxSection section(client, blurSource);
    QPointer<ColorSwatch> first = section.tintSwatch();
    ASSERT_FALSE(first.isNull());
    section.refresh();
    EXPECT_EQ(section.tintSwatch(), first.data());
    testing_support::whenModal([](QDialog* dialog) {
        auto* picker = qobject_cast<QColorDialog*>(dialog);
        ASSERT_NE(picker, nullptr);
        picker->setCurrentColor(QColor(0, 128, 255));
        picker->accept();
    });
    emit first->changeRequested();
    EXPECT_EQ(valueColor(client.readers().source(blurSource), "tint", Qt::white),
              QColor(0, 128, 255));
    EXPECT_DOUBLE_EQ(stored("tint_amount").toDouble(), 0.2);
    EXPECT_EQ(client.undoLabel(), "Blur box tint");
    ASSERT_TRUE(client.undo());
    EXPECT_EQ(client.undoLabel(), "Blur box tint");
    ASSERT_TRUE(client.redo());
    section.refresh();
    EXPECT_NE(section.tintSwatch(), first.data());
    EXPECT_EQ(section.slider("tint_amount")->slider->value(), 20);
    // Cancelled: nothing.
    QSignalSpy sent(&client, &CoreClient::committed);
    testing_support::whenModal([](QDialog* dialog) { dialog->reject(); });
    emit section.tintSwatch()->changeRequested();
    EXPECT_EQ(sent.count(), 0);
}

}  // namespace
}  // namespace tandra
