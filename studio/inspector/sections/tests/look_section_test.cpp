// The corners and border section over a client in memory: each control's exact batch, several
// layers at once, the libraries' dialogs, and a swatch kept alive under its own colour dialog.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "core/core_client.h"
#include "inspector/sections/look_record.h"
#include "inspector/sections/look_section.h"
#include "inspector/tests/inspector_fixture.h"
#include "looks/border_library_dialog.h"
#include "looks/gradient_library_dialog.h"
#include "testing/qt_eventually.h"
#include "testing/when_modal.h"
#include "widgets/color_swatch.h"
#include "widgets/swatch_row.h"

namespace tandra {
namespace {

using testing_support::redLayer;
using testing_support::textLayer;
using testing_support::whenModal;

const QString thirdLayer = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d0f3");

QJsonObject json(const char* text) {
    return QJsonDocument::fromJson(text).object();
}

class LookSectionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        qputenv("XDG_CONFIG_HOME", home_.path().toUtf8());
        ids_ = testing_support::openWithText(client);
        ASSERT_TRUE(testing_support::addFreeLayer(client, ids_.one, thirdLayer,
                                                  testing_support::blueSource, 3, {10, 10}, 0.5));
    }
    void TearDown() override { qunsetenv("XDG_CONFIG_HOME"); }

    bool setLook(const QString& item, const QJsonObject& look) {
        return client.transact("Set look", QJsonArray{look::lookCommand(item, look)});
    }
    QJsonObject lookOf(const QString& item) {
        return testing_support::layerOf(client, ids_.one, item).value("look").toObject();
    }
    // The commands of every batch sent while `act` runs.
    QList<QJsonArray> batches(const std::function<void()>& act) {
        QSignalSpy spy(&client, &CoreClient::committed);
        act();
        QList<QJsonArray> sent;
        for (const QList<QVariant>& args : spy) {
            sent.append(args.at(0).toJsonArray());
        }
        return sent;
    }

    CoreClient client;
    testing_support::TwoScenes ids_;
    QTemporaryDir home_;
};

TEST_F(LookSectionTest, SquareSetsAZeroRadiusAndShowsChecked) {
    ASSERT_TRUE(setLook(redLayer, json(R"({"radius": 12})")));
    LookSection section(client, redLayer);
    EXPECT_TRUE(section.shapeButtons().at(1)->isChecked());
    const QList<QJsonArray> sent = batches([&] { section.shapeButtons().at(0)->click(); });
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first(), (QJsonArray{QJsonObject{
                                {"cmd", "set_item_look"}, {"item", redLayer}, {"look", QJsonValue()}}}));
    EXPECT_EQ(client.undoLabel(), "Shape");
    section.refresh();
    EXPECT_TRUE(section.shapeButtons().at(0)->isChecked());
    EXPECT_FALSE(section.shapeButtons().at(1)->isChecked());
    // Square again changes nothing and sends nothing; the button stays checked.
    EXPECT_TRUE(batches([&] { section.shapeButtons().at(0)->click(); }).isEmpty());
    EXPECT_TRUE(section.shapeButtons().at(0)->isChecked());
}

TEST_F(LookSectionTest, ACornerOfItsOwnStoresFourRadii) {
    ASSERT_TRUE(setLook(redLayer, json(R"({"radius": 12})")));
    LookSection section(client, redLayer);
    section.linkButton()->click();
    EXPECT_EQ(client.undoLabel(), "Unlink corners");
    section.refresh();
    EXPECT_FALSE(section.linkButton()->isChecked());
    EXPECT_FALSE(section.cornersBox()->isHidden());
    EXPECT_FALSE(section.radiusSpin()->isEnabled());
    EXPECT_EQ(section.radiusSpin()->text(), "Mixed");
    section.cornerSpin(2)->setValue(30);
    EXPECT_EQ(client.undoLabel(), "Round corner");
    const QJsonArray radii = lookOf(redLayer).value("radii").toArray();
    EXPECT_EQ(radii, (QJsonArray{12, 12, 30, 12}));
}

TEST_F(LookSectionTest, AWidthDragIsOneUndoStepAndOnlyBorderedLayersChange) {
    ASSERT_TRUE(setLook(redLayer, json(R"({"border": {"width": 6, "colors": [{"r": 1, "g": 0,
                                          "b": 0, "a": 1}]}})")));
    LookSection section(client, redLayer);
    section.setSelection({redLayer, textLayer, thirdLayer, textLayer});
    EXPECT_EQ(section.borderCheck()->checkState(), Qt::PartiallyChecked);
    const QList<QJsonArray> sent = batches([&] {
        for (int width : {7, 8, 9}) {
            section.widthSpin()->setValue(width);
        }
    });
    ASSERT_EQ(sent.size(), 3);
    for (const QJsonArray& batch : sent) {
        ASSERT_EQ(batch.size(), 1);
        EXPECT_EQ(batch.at(0).toObject().value("item").toString(), redLayer);
    }
    EXPECT_EQ(sent.last().at(0).toObject().value("look").toObject().value("border")
                  .toObject().value("width").toDouble(), 9);
    EXPECT_EQ(client.undoLabel(), "Border width (3 layers)");
    ASSERT_TRUE(client.undo());
    EXPECT_EQ(lookOf(redLayer).value("border").toObject().value("width").toDouble(), 6);
    EXPECT_FALSE(lookOf(textLayer).contains("border"));
}

TEST_F(LookSectionTest, AddBorderGivesEveryLayerTheDefaultOrThePrimarysBorder) {
    LookSection section(client, redLayer);
    section.setSelection({redLayer, textLayer});
    EXPECT_TRUE(section.borderBox()->isHidden());
    const QList<QJsonArray> sent = batches([&] { section.borderCheck()->click(); });
    ASSERT_EQ(sent.size(), 1);
    const QJsonObject expected{{"border", look::newBorder()}};
    EXPECT_EQ(sent.first(), (QJsonArray{look::lookCommand(redLayer, expected),
                                        look::lookCommand(textLayer, expected)}));
    EXPECT_EQ(client.undoLabel(), "Add border (2 layers)");
    section.refresh();
    EXPECT_FALSE(section.borderBox()->isHidden());
    ASSERT_EQ(section.swatches()->colors(), QList<QColor>{QColor(140, 240, 255)});
    EXPECT_FALSE(section.swatches()->swatch(0)->removable());
    // Off again: a plain look goes as null.
    const QList<QJsonArray> off = batches([&] {
        section.setSelection({});
        section.borderCheck()->click();
    });
    ASSERT_EQ(off.size(), 1);
    section.refresh();
    EXPECT_TRUE(section.borderBox()->isHidden());
    EXPECT_EQ(off.first(), (QJsonArray{look::lookCommand(redLayer, {})}));
    EXPECT_TRUE(off.first().at(0).toObject().value("look").isNull());
}

TEST_F(LookSectionTest, PositionOutsideRemovesAlign) {
    ASSERT_TRUE(setLook(redLayer, json(R"({"border": {"width": 6, "align": "inside",
                                          "colors": [{"r": 1, "g": 1, "b": 1, "a": 1}]}})")));
    LookSection section(client, redLayer);
    EXPECT_EQ(section.positionCombo()->currentData().toString(), "inside");
    section.positionCombo()->setCurrentIndex(0);
    emit section.positionCombo()->activated(0);
    EXPECT_FALSE(lookOf(redLayer).value("border").toObject().contains("align"));
    EXPECT_EQ(client.undoLabel(), "Border position");
}

TEST_F(LookSectionTest, TheGradientLibraryMakesABorderWithTheGradientsColours) {
    LookSection section(client, redLayer);
    whenModal([](QDialog* dialog) {
        auto* library = qobject_cast<GradientLibraryDialog*>(dialog);
        ASSERT_NE(library, nullptr);
        library->list()->setCurrentRow(2);
        library->applyButton()->click();
    });
    const QList<QJsonArray> sent = batches([&] { section.gradientButton()->click(); });
    ASSERT_EQ(sent.size(), 1);
    const QJsonObject expected =
        look::withGradient({}, {QColor("#00C6FB"), QColor("#005BEA")});
    EXPECT_EQ(sent.first(), (QJsonArray{look::lookCommand(redLayer, expected)}));
    EXPECT_EQ(client.undoLabel(), "Gradient Ocean");
}

TEST_F(LookSectionTest, ABorderPresetReplacesShapeRadiiAndBorder) {
    ASSERT_TRUE(setLook(redLayer, json(R"({"radius": 4, "radii": [1, 2, 3, 4]})")));
    LookSection section(client, redLayer);
    whenModal([](QDialog* dialog) {
        auto* library = qobject_cast<BorderLibraryDialog*>(dialog);
        ASSERT_NE(library, nullptr);
        library->list()->setCurrentRow(3);
        library->applyButton()->click();
    });
    section.applyPresetAction()->trigger();
    const QJsonObject stored = lookOf(redLayer);
    EXPECT_EQ(stored.value("shape").toString(), "circle");
    EXPECT_FALSE(stored.contains("radii"));
    EXPECT_EQ(stored.value("border").toObject().value("glow").toDouble(), 8);
    EXPECT_EQ(client.undoLabel(), "Border preset Camera circle");
}

TEST_F(LookSectionTest, SavingTheColoursUnderABuiltInNameIsRefused) {
    ASSERT_TRUE(setLook(redLayer, json(R"({"border": {"width": 6,
                                          "colors": [{"r": 1, "g": 0, "b": 0, "a": 1}]}})")));
    LookSection section(client, redLayer);
    QString message;
    whenModal([&](QDialog* dialog) {
        qobject_cast<QInputDialog*>(dialog)->setTextValue(" sunset ");
        whenModal([&](QDialog* box) {
            message = qobject_cast<QMessageBox*>(box)->text();
            box->accept();
        });
        dialog->accept();
    });
    EXPECT_TRUE(batches([&] { section.saveGradientButton()->click(); }).isEmpty());
    EXPECT_EQ(message, QString::fromUtf8("“sunset” is a built-in gradient's name; pick another."));
    whenModal([&](QDialog* dialog) {
        qobject_cast<QInputDialog*>(dialog)->setTextValue("Red line");
        dialog->accept();
    });
    section.savePresetAction()->trigger();
    ASSERT_EQ(borders::saved().size(), 1);
    EXPECT_EQ(borders::saved().first().name, "Red line");
}

// The swatch's colour changes under its own colour dialog (an undo elsewhere): the swatch lives
// on until its handler has returned, and the pick goes to the colour it was made for.
TEST_F(LookSectionTest, ASwatchOutlivesAChangeUnderItsColourDialog) {
    ASSERT_TRUE(setLook(redLayer, json(R"({"border": {"width": 6, "colors": [
        {"r": 1, "g": 0, "b": 0, "a": 1}, {"r": 0, "g": 1, "b": 0, "a": 1}]}})")));
    LookSection section(client, redLayer);
    QPointer<ColorSwatch> green = section.swatches()->swatch(1);
    whenModal([&](QDialog* dialog) {
        auto* picker = qobject_cast<QColorDialog*>(dialog);
        ASSERT_NE(picker, nullptr);
        // Meanwhile the second colour changes and the section refreshes.
        ASSERT_TRUE(setLook(redLayer, json(R"({"border": {"width": 6, "colors": [
            {"r": 1, "g": 0, "b": 0, "a": 1}, {"r": 0, "g": 0, "b": 1, "a": 1}]}})")));
        section.refresh();
        QTest::qWait(30);
        EXPECT_FALSE(green.isNull());
        picker->setCurrentColor(QColor(255, 255, 0));
        picker->accept();
    });
    QTest::mouseClick(green, Qt::LeftButton, {}, QPoint(8, 18));
    EXPECT_EQ(client.undoLabel(), "Border color");
    const QJsonArray colors = lookOf(redLayer).value("border").toObject().value("colors").toArray();
    ASSERT_EQ(colors.size(), 2);
    EXPECT_EQ(look::colorFromJson(colors.at(1)), QColor(255, 255, 0));
    ASSERT_TRUE(testing_support::eventually([&] {
        section.refresh();
        return section.swatches()->colors() ==
               QList<QColor>{QColor(255, 0, 0), QColor(255, 255, 0)};
    }));
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

const char* const kTubeBorder = R"({"border": {"width": 6, "style": "tube",
    "colors": [{"r": 1, "g": 0, "b": 1, "a": 1}]}})";

TEST_F(LookSectionTest, TheTubeRowsShowAndWriteTheTubesMembers) {
    ASSERT_TRUE(setLook(redLayer, json(kTubeBorder)));
    LookSection section(client, redLayer);
    EXPECT_FALSE(section.tubeBox()->isHidden());
    EXPECT_EQ(section.coreSpin()->value(), 70);
    EXPECT_DOUBLE_EQ(section.thicknessSpin()->value(), 3.0);
    section.coreSpin()->setValue(85);
    EXPECT_EQ(client.undoLabel(), "Tube core brightness");
    EXPECT_DOUBLE_EQ(lookOf(redLayer).value("border").toObject().value("core").toDouble(), 0.85);
    section.refresh();
    section.coreSpin()->setValue(70);
    EXPECT_FALSE(lookOf(redLayer).value("border").toObject().contains("core"));
    section.refresh();
    section.twinCheck()->click();
    EXPECT_EQ(client.undoLabel(), "Twin tube lines");
    EXPECT_TRUE(lookOf(redLayer).value("border").toObject().value("twin").toBool());
    section.styleCombo()->setCurrentIndex(0);
    emit section.styleCombo()->activated(0);
    EXPECT_EQ(client.undoLabel(), "Border style");
    const QJsonObject border = lookOf(redLayer).value("border").toObject();
    EXPECT_FALSE(border.contains("style"));
    EXPECT_TRUE(border.value("twin").toBool());
    section.refresh();
    EXPECT_TRUE(section.tubeBox()->isHidden());
}

TEST_F(LookSectionTest, TypingAnAmountSendsOneBatchPerDigitFoldedIntoOneUndoStep) {
    ASSERT_TRUE(setLook(redLayer, json(kTubeBorder)));
    LookSection section(client, redLayer);
    EXPECT_TRUE(section.soundBox()->isHidden());
    section.followSoundCheck()->click();
    EXPECT_EQ(client.undoLabel(), "Glow follows sound");
    EXPECT_EQ(lookOf(redLayer).value("border").toObject().value("audio").toObject().value("max")
                  .toDouble(), 64);
    section.refresh();
    EXPECT_FALSE(section.soundBox()->isHidden());
    EXPECT_EQ(section.followCombo()->currentText(), "Everything on air");
    const QList<QJsonArray> sent = batches([&] {
        section.amountSpin()->findChild<QLineEdit*>()->selectAll();
        QTest::keyClicks(section.amountSpin(), "250");
    });
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(client.undoLabel(), "Sound glow amount");
    EXPECT_EQ(lookOf(redLayer).value("border").toObject().value("audio").toObject()
                  .value("amount").toDouble(), 250);
    ASSERT_TRUE(client.undo());
    EXPECT_EQ(lookOf(redLayer).value("border").toObject().value("audio").toObject()
                  .value("amount").toDouble(), 24);
}

TEST_F(LookSectionTest, StillMotionTurnsTheSpeedOffAndNoAmbientTurnsItsSourceOff) {
    ASSERT_TRUE(setLook(redLayer, json(R"({"border": {"width": 6, "motion": "pulse",
        "period_ms": 1500, "ambient": 0.4, "ambient_from": "0192f3a0-7a5e-7000-8000-00000000ffff",
        "colors": [{"r": 1, "g": 0, "b": 1, "a": 1}]}})")));
    LookSection section(client, redLayer);
    EXPECT_TRUE(section.speedSpin()->isEnabled());
    EXPECT_DOUBLE_EQ(section.speedSpin()->value(), 1.5);
    EXPECT_EQ(section.ambientSpin()->value(), 40);
    EXPECT_EQ(section.ambientFromCombo()->currentText(), "Missing source");
    EXPECT_TRUE(section.ambientFromCombo()->isEnabled());
    section.motionCombo()->setCurrentIndex(0);
    emit section.motionCombo()->activated(0);
    EXPECT_EQ(lookOf(redLayer).value("border").toObject().value("motion").toString(), "still");
    section.ambientSpin()->setValue(0);
    const QJsonObject border = lookOf(redLayer).value("border").toObject();
    EXPECT_FALSE(border.contains("ambient"));
    EXPECT_EQ(border.value("ambient_from").toString(), "0192f3a0-7a5e-7000-8000-00000000ffff");
    section.refresh();
    EXPECT_FALSE(section.speedSpin()->isEnabled());
    EXPECT_FALSE(section.ambientFromCombo()->isEnabled());
    EXPECT_EQ(section.ambientSpin()->text(), "None");
}

}  // namespace
}  // namespace tandra
