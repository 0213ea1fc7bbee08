// The slideshow section over a client in memory: defaults, what each control sends, and the
// inspector building it for a slideshow layer.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QJsonArray>
#include <QSignalSpy>

#include "core/core_client.h"
#include "inspector/inspector_panel.h"
#include "inspector/sections/slideshow_section.h"
#include "inspector/tests/inspector_fixture.h"
#include "sources/typed_values.h"
#include "widgets/file_list_editor.h"

namespace tandra {
namespace {

const QString show = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0e1");
const QString showLayer = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d0e1");

class SlideshowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ids = testing_support::openTwoScenes(client);
        ASSERT_TRUE(client.transact(
            "Show", QJsonArray{QJsonObject{{"cmd", "create_source"},
                                           {"id", show},
                                           {"type_id", "tandra.slideshow"},
                                           {"name", "Holiday"}}}));
    }
    QJsonValue stored(const char* key) const {
        return client.readers().source(show).value("props").toObject().value("values")
            .toObject().value(key).toObject().value("v");
    }
    CoreClient client;
    testing_support::TwoScenes ids;
};

TEST_F(SlideshowTest, ANewSlideshowShowsTheDefaults) {
    SlideshowSection section(client, show);
    EXPECT_DOUBLE_EQ(section.intervalSpin()->value(), 5.0);
    EXPECT_EQ(section.changeCombo()->currentData().toString(), "fade");
    EXPECT_DOUBLE_EQ(section.fadeSpin()->value(), 0.7);
    EXPECT_EQ(section.fitCombo()->currentData().toString(), "fit");
    EXPECT_FALSE(section.shuffleCheck()->isChecked());
    EXPECT_TRUE(section.fadeSpin()->isEnabled());
}

TEST_F(SlideshowTest, SteppingTheLengthIsOneUndoStep) {
    SlideshowSection section(client, show);
    QSignalSpy sent(&client, &CoreClient::committed);
    for (int i = 0; i < 3; ++i) {
        section.intervalSpin()->stepUp();
    }
    ASSERT_EQ(sent.count(), 3);
    EXPECT_EQ(sent.last().at(0).toJsonArray(),
              (QJsonArray{QJsonObject{{"cmd", "set_property"},
                                      {"node", show},
                                      {"key", "interval_ms"},
                                      {"value", typedInt(6500)}}}));
    EXPECT_EQ(client.undoLabel(), "Slide length");
    ASSERT_TRUE(client.undo());
    EXPECT_TRUE(stored("interval_ms").isUndefined() || stored("interval_ms").toInt() == 5000);
}

TEST_F(SlideshowTest, CutTurnsTheFadeLengthOffAndTheChoicesAreSentAgain) {
    SlideshowSection section(client, show);
    section.changeCombo()->setCurrentIndex(1);
    emit section.changeCombo()->activated(1);
    EXPECT_EQ(stored("transition").toString(), "cut");
    EXPECT_EQ(client.undoLabel(), "Slide change");
    section.refresh();
    EXPECT_FALSE(section.fadeSpin()->isEnabled());
    QSignalSpy sent(&client, &CoreClient::committed);
    emit section.changeCombo()->activated(1);
    EXPECT_EQ(sent.count(), 1);
    section.shuffleCheck()->setChecked(true);
    EXPECT_TRUE(stored("shuffle").toBool());
    EXPECT_EQ(client.undoLabel(), "Shuffle");
    section.fadeSpin()->setValue(0.3);
    EXPECT_EQ(stored("transition_ms").toInt(), 300);
}

TEST_F(SlideshowTest, AStoredValueOutsideTheRangeShowsClampedAndIsNotSent) {
    ASSERT_TRUE(client.transact("Short", QJsonArray{QJsonObject{{"cmd", "set_property"},
                                                                {"node", show},
                                                                {"key", "interval_ms"},
                                                                {"value", typedInt(100)}}}));
    QSignalSpy sent(&client, &CoreClient::committed);
    SlideshowSection section(client, show);
    EXPECT_DOUBLE_EQ(section.intervalSpin()->value(), 0.5);
    section.refresh();
    EXPECT_EQ(sent.count(), 0);
}

TEST_F(SlideshowTest, TheInspectorBuildsItForASlideshowLayer) {
    ASSERT_TRUE(testing_support::addFreeLayer(client, ids.one, showLayer, show, 5, {0, 0}, 1));
    InspectorPanel panel(client);
    panel.showItem(showLayer);
    ASSERT_NE(panel.sections().slideshow(), nullptr);
}

}  // namespace
}  // namespace tandra
