// The stinger and layer-by-layer dialogs on the offscreen platform: what they show for a
// transition, which rows the track matte brings and hides, when Ok can be pressed, and what an
// accepted or cancelled run leaves in the object.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "preview/transitions/transition_dialogs.h"
#include "testing/qt_printers.h"
#include "testing/when_modal.h"

namespace tandra {
namespace {

QJsonObject json(const char* text) {
    return QJsonDocument::fromJson(text).object();
}

std::string compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

using testing_support::whenModal;

void pressOk(QDialog* dialog) {
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}

const char* const kStinger =
    R"({"type":"stinger","path":"/videos/Ink Splash.webm","name":"Ink","duration_ms":0})";

TEST(StingerDialog, TheTrackMatteBringsItsRowsAndTakesTheKeepRow) {
    StingerDialog dialog(json(kStinger));
    dialog.show();
    EXPECT_TRUE(dialog.keepRowShown());
    EXPECT_FALSE(dialog.matteFileRowShown());
    EXPECT_FALSE(dialog.layoutBox()->isEnabled());
    EXPECT_FALSE(dialog.invertBox()->isEnabled());
    EXPECT_EQ(dialog.pointNote()->text(),
              "When the scenes switch underneath the video, usually when it covers the whole "
              "screen.");

    dialog.matteBox()->setChecked(true);
    EXPECT_FALSE(dialog.keepRowShown());
    EXPECT_TRUE(dialog.layoutBox()->isEnabled());
    EXPECT_TRUE(dialog.invertBox()->isEnabled());
    EXPECT_FALSE(dialog.matteFileRowShown());
    EXPECT_EQ(dialog.pointNote()->text(),
              "With a track matte, the matte decides what shows: this only times when the "
              "scenes' sound changes over.");
    dialog.layoutBox()->setCurrentIndex(dialog.layoutBox()->findData("file"));
    EXPECT_EQ(dialog.layoutBox()->currentText(), "Separate file");
    EXPECT_TRUE(dialog.matteFileRowShown());

    dialog.matteBox()->setChecked(false);
    EXPECT_TRUE(dialog.keepRowShown());
    EXPECT_FALSE(dialog.matteFileRowShown());
}

TEST(StingerDialog, OkWaitsForANameAVideoAndASeparateMatte) {
    StingerDialog dialog(json(kStinger));
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    dialog.nameEdit()->setText("   ");
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    dialog.nameEdit()->setText("Ink");
    dialog.pathEdit()->setText("");
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    dialog.pathEdit()->setText("/videos/ink.webm");
    dialog.matteBox()->setChecked(true);
    dialog.layoutBox()->setCurrentIndex(dialog.layoutBox()->findData("file"));
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    dialog.matteEdit()->setText("/videos/ink matte.webm");
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    // The whole video as the matte needs no second file.
    dialog.matteEdit()->setText("");
    dialog.layoutBox()->setCurrentIndex(dialog.layoutBox()->findData("mask"));
    EXPECT_EQ(dialog.layoutBox()->currentText(), "Mask only (the whole video is the matte)");
    EXPECT_TRUE(dialog.okButton()->isEnabled());
}

TEST(StingerDialog, AStingerWithoutANameIsNamedAfterItsVideo) {
    StingerDialog dialog(json(R"({"type":"stinger","path":"/videos/Ink Splash.v2.webm"})"));
    EXPECT_EQ(dialog.nameEdit()->text(), "Ink Splash.v2");
    EXPECT_EQ(dialog.pointBox()->value(), 500);
    EXPECT_EQ(dialog.unitBox()->currentText(), "ms");
}

TEST(StingerDialog, AcceptedWritesTheObjectCancelledLeavesIt) {
    QJsonObject transition = json(kStinger);
    whenModal([](QDialog* dialog) { dialog->reject(); });
    EXPECT_FALSE(stingerDialog(nullptr, transition));
    EXPECT_EQ(compact(transition), compact(json(kStinger)));

    whenModal([](QDialog* shown) {
        auto* dialog = qobject_cast<StingerDialog*>(shown);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Stinger");
        dialog->pointBox()->setValue(24);
        dialog->unitBox()->setCurrentIndex(1);
        dialog->matteBox()->setChecked(true);
        dialog->layoutBox()->setCurrentIndex(dialog->layoutBox()->findData("mask"));
        dialog->matteEdit()->setText("/left/over.webm");
        dialog->soundBox()->setCurrentIndex(1);
        dialog->monitorBox()->setChecked(true);
        pressOk(dialog);
    });
    EXPECT_TRUE(stingerDialog(nullptr, transition));
    EXPECT_EQ(
        compact(transition),
        R"({"audio":"crossfade","duration_ms":0,"matte":{"invert":false,"kind":"mask"},"monitor":true,"name":"Ink","path":"/videos/Ink Splash.webm","point":{"at":24,"unit":"frames"},"type":"stinger"})");
}

TEST(LayerByLayerDialog, AcceptedUnchangedLeavesOnlyWhatDiffersFromTheDefaults) {
    struct Case {
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {R"({})", R"({})"},
        {R"({"order":"top_first","glide":true,"fallback":{"effect":"fade","duration_ms":300}})",
         R"({})"},
        // Only the fade at 300 ms is the default fallback; its other keys stay.
        {R"({"fallback":{"effect":"slide","duration_ms":300}})",
         R"({"fallback":{"duration_ms":300,"effect":"slide"}})"},
        {R"({"fallback":{"effect":"fade","duration_ms":300,"ease":"in"}})",
         R"({"fallback":{"duration_ms":300,"ease":"in","effect":"fade"}})"},
        // The percentage rounds half away from zero, and is written back as shown.
        {R"({"overlap":0.125})", R"({"overlap":0.13})"},
        {R"({"overlap":-0.125})", R"({"overlap":-0.13})"},
        {R"({"overlap":-1,"stagger_ms":150,"order":"bottom_first","glide":false,"nested":true})",
         R"({"glide":false,"nested":true,"order":"bottom_first","overlap":-1,"stagger_ms":150})"},
        {R"({"order":"sideways"})", R"({})"},
    };
    for (const Case& c : cases) {
        QJsonObject transition = json(c.before);
        LayerByLayerDialog(transition).writeInto(transition);
        EXPECT_EQ(compact(transition), c.after) << c.before;
    }
}

TEST(LayerByLayerDialog, TheControlsOpenOnTheTransitionsValues) {
    const LayerByLayerDialog missing(json(R"({"fallback":{"effect":"fade"}})"));
    EXPECT_EQ(missing.fallbackBox()->value(), 0);
    EXPECT_TRUE(missing.glideBox()->isChecked());
    EXPECT_FALSE(missing.nestedBox()->isChecked());
    const LayerByLayerDialog set(
        json(R"({"stagger_ms":75,"order":"bottom_first","overlap":0.5,"glide":false})"));
    EXPECT_EQ(set.staggerBox()->value(), 75);
    EXPECT_EQ(set.orderBox()->currentText(), "Bottom layer first");
    EXPECT_EQ(set.overlapBox()->value(), 50);
    EXPECT_EQ(set.fallbackBox()->value(), 300);
    EXPECT_FALSE(set.glideBox()->isChecked());
}

TEST(LayerByLayerDialog, CancelledLeavesTheObjectAcceptedWritesIt) {
    QJsonObject transition = json(R"({"type":"layer_by_layer","duration_ms":900})");
    whenModal([](QDialog* shown) {
        auto* dialog = qobject_cast<LayerByLayerDialog*>(shown);
        ASSERT_NE(dialog, nullptr);
        dialog->staggerBox()->setValue(100);
        dialog->reject();
    });
    EXPECT_FALSE(layerByLayerDialog(nullptr, transition));
    EXPECT_EQ(compact(transition), R"({"duration_ms":900,"type":"layer_by_layer"})");

    whenModal([](QDialog* shown) {
        auto* dialog = qobject_cast<LayerByLayerDialog*>(shown);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Layer by layer");
        dialog->staggerBox()->setValue(100);
        dialog->overlapBox()->setValue(-100);
        dialog->fallbackBox()->setValue(450);
        dialog->nestedBox()->setChecked(true);
        pressOk(dialog);
    });
    EXPECT_TRUE(layerByLayerDialog(nullptr, transition));
    EXPECT_EQ(
        compact(transition),
        R"({"duration_ms":900,"fallback":{"duration_ms":450,"effect":"fade"},"nested":true,"overlap":-1,"stagger_ms":100,"type":"layer_by_layer"})");
}

}  // namespace
}  // namespace tandra
