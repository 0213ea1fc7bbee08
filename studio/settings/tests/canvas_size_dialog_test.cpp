// The canvas size dialog: where it starts, the rules a size is held to (even sides, 128 to 7680,
// 8K's pixels at most, the encoder warning, the shape text) and the shape lock that sets one side
// from the other.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "settings/canvas_size_dialog.h"

namespace tandra {
namespace {

QSpinBox* field(const CanvasSizeDialog& dialog, const char* name) {
    return dialog.findChild<QSpinBox*>(QString::fromLatin1(name));
}

std::string sizeName(QSize size) {
    return std::to_string(size.width()) + " x " + std::to_string(size.height());
}

QPushButton* setSizeButton(const CanvasSizeDialog& dialog) {
    return dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}

TEST(CanvasSizeRules, SidesAreEvenAndHeldToTheirRange) {
    const struct {
        QSize given;
        QSize normal;
    } cases[] = {{{1920, 1080}, {1920, 1080}},
                 {{1081, 1}, {1082, 128}},
                 {{0, -5}, {128, 128}},
                 {{7681, 9000}, {7680, 7680}},
                 {{2147483647, 127}, {7680, 128}}};
    for (const auto& c : cases) {
        EXPECT_EQ(normalizeCanvasSize(c.given), c.normal) << c.given.width();
    }
    EXPECT_EQ(roundEven(0), 0);
    EXPECT_EQ(roundEven(2147483647), 2147483646);
}

TEST(CanvasSizeRules, ShapeErrorAndWarningTexts) {
    const struct {
        QSize size;
        const char* shape;
        bool warns;
        bool refused;
    } cases[] = {
        {{1920, 1080}, "16:9", false, false},  {{1080, 1920}, "9:16", false, false},
        {{2560, 1080}, "64:27", false, false}, {{3440, 1440}, "43:18", false, false},
        {{1366, 768}, "1.78:1", false, false}, {{768, 1366}, "1:1.78", false, false},
        {{4096, 2304}, "16:9", false, false},  {{4096, 2306}, "1.78:1", true, false},
        {{4098, 200}, "20.49:1", true, false}, {{7680, 4320}, "16:9", true, false},
        {{4320, 7680}, "9:16", true, false},   {{7680, 4322}, "", true, true},
    };
    for (const auto& c : cases) {
        if (*c.shape != '\0') {
            EXPECT_EQ(aspectText(c.size), QString::fromLatin1(c.shape)) << sizeName(c.size);
        }
        EXPECT_EQ(!canvasSizeWarning(c.size).isEmpty(), c.warns) << sizeName(c.size);
        EXPECT_EQ(!canvasSizeError(c.size).isEmpty(), c.refused) << sizeName(c.size);
    }
    EXPECT_EQ(canvasSizeError({7680, 4322}),
              "7680 × 4322 is more than 8K's pixels (7680 × 4320). Make it smaller to set it.");
}

TEST(CanvasSizeDialogTest, StartsAtTheGivenSizeOrFullHdForAnEmptyOne) {
    const struct {
        QSize given;
        QSize shown;
    } cases[] = {{{1920, 1080}, {1920, 1080}},
                 {{0, 0}, {1920, 1080}},
                 {{1280, 0}, {1920, 1080}},
                 {{1000, 50}, {1000, 128}}};
    for (const auto& c : cases) {
        CanvasSizeDialog dialog(c.given, "Canvas size");
        EXPECT_EQ(
            QSize(field(dialog, "CanvasWidth")->value(), field(dialog, "CanvasHeight")->value()),
            c.shown)
            << sizeName(c.given);
        EXPECT_EQ(dialog.size(), c.shown);
    }
    CanvasSizeDialog dialog({1920, 1080}, "Vertical canvas size");
    EXPECT_EQ(dialog.objectName(), "CanvasSizeDialog");
    EXPECT_EQ(dialog.windowTitle(), "Vertical canvas size");
    EXPECT_EQ(dialog.findChild<QLabel*>("DialogTitle")->text(), "Vertical canvas size");
    EXPECT_EQ(dialog.minimumWidth(), 420);
    const QWidget* lockRow = dialog.findChild<QCheckBox*>("CanvasLockAspect")->parentWidget();
    EXPECT_EQ(lockRow->findChild<QLabel*>("Caption")->text(), "16:9");
    EXPECT_EQ(dialog.errorText(), "");
    EXPECT_EQ(dialog.warningText(), "");
    EXPECT_EQ(setSizeButton(dialog)->text(), "Set size");
    EXPECT_TRUE(setSizeButton(dialog)->isEnabled());
}

TEST(CanvasSizeDialogTest, ATypedOddSideIsEvenAtOnceAndInTheFieldWhenTheEditEnds) {
    CanvasSizeDialog dialog({1920, 1080}, "Canvas size");
    dialog.show();
    QSpinBox* width = field(dialog, "CanvasWidth");
    width->setFocus();
    width->selectAll();
    QTest::keyClicks(width, "1081");
    EXPECT_EQ(dialog.size().width(), 1082);
    EXPECT_EQ(width->value(), 1081);
    QTest::keyClick(width, Qt::Key_Return);
    EXPECT_EQ(width->value(), 1082);
}

TEST(CanvasSizeDialogTest, TooManyPixelsAreRefusedAndOkDoesNotClose) {
    CanvasSizeDialog dialog({1920, 1080}, "Canvas size");
    dialog.setSize({7680, 4320});
    EXPECT_FALSE(dialog.warningText().isEmpty());
    EXPECT_EQ(dialog.errorText(), "");
    EXPECT_TRUE(setSizeButton(dialog)->isEnabled());
    dialog.setSize({7680, 4322});
    EXPECT_EQ(dialog.errorText(),
              "7680 × 4322 is more than 8K's pixels (7680 × 4320). Make it smaller to set it.");
    EXPECT_FALSE(setSizeButton(dialog)->isEnabled());
    // The button box's accept cannot end the dialog while the size is refused.
    emit dialog.findChild<QDialogButtonBox*>()->accepted();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    dialog.setSize({3840, 2160});
    emit dialog.findChild<QDialogButtonBox*>()->accepted();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.size(), QSize(3840, 2160));
}

TEST(CanvasSizeDialogTest, TheLockKeepsTheShapeItWasSwitchedOnAt) {
    CanvasSizeDialog dialog({1920, 1080}, "Canvas size");
    QSpinBox* width = field(dialog, "CanvasWidth");
    QSpinBox* height = field(dialog, "CanvasHeight");
    dialog.setLockAspect(true);
    EXPECT_TRUE(dialog.findChild<QCheckBox*>("CanvasLockAspect")->isChecked());
    const struct {
        bool widthSide;
        int typed;
        QSize after;
    } steps[] = {{true, 1280, {1280, 720}},
                 {true, 1000, {1000, 564}},  // 562.5 rounds to 563, then up to even
                 {false, 5000, {7680, 5000}},
                 {false, 720, {1280, 720}}};
    for (const auto& s : steps) {
        (s.widthSide ? width : height)->setValue(s.typed);
        EXPECT_EQ(dialog.size(), s.after) << s.typed;
    }
    dialog.setSize({1280, 1000});
    EXPECT_EQ(dialog.size(), QSize(1280, 720));
    // Off, the sides are free; on again, the shape is taken anew from the fields.
    dialog.setLockAspect(false);
    dialog.setSize({1000, 1000});
    dialog.setLockAspect(true);
    width->setValue(500);
    EXPECT_EQ(dialog.size(), QSize(500, 500));
}

}  // namespace
}  // namespace tandra
