// A swatch row under its own colour dialog: a rebuild asked for while the dialog runs waits until
// the dialog has closed and the handler has returned, and keeps the swatches whose colour stayed.

#include <gtest/gtest.h>

#include <QDialog>
#include <QPointer>
#include <QTest>

#include "testing/qt_eventually.h"
#include "testing/when_modal.h"
#include "widgets/color_swatch.h"
#include "widgets/modal_hold.h"
#include "widgets/swatch_row.h"

namespace tandra {
namespace {

using testing_support::eventually;
using testing_support::whenModal;

TEST(SwatchRow, KeepsTheSwatchesWhoseColourStayed) {
    SwatchRow row;
    row.setColors({Qt::red, Qt::green, Qt::blue}, true);
    QPointer<ColorSwatch> red = row.swatch(0);
    QPointer<ColorSwatch> green = row.swatch(1);
    row.setColors({Qt::red, Qt::yellow}, true);
    EXPECT_EQ(row.swatch(0), red.data());
    EXPECT_NE(row.swatch(1), green.data());
    EXPECT_EQ(row.count(), 2);
    EXPECT_EQ(row.colors(), (QList<QColor>{Qt::red, Qt::yellow}));
    row.setColors({Qt::red, Qt::yellow}, false);
    EXPECT_NE(row.swatch(0), red.data());
    EXPECT_FALSE(row.swatch(0)->removable());
}

TEST(SwatchRow, SaysWhichSwatchWasClicked) {
    SwatchRow row;
    row.setColors({Qt::red, Qt::green}, true);
    QList<int> changed;
    QObject::connect(&row, &SwatchRow::changeRequested, [&](int at) { changed.append(at); });
    emit row.swatch(1)->changeRequested();
    EXPECT_EQ(changed, QList<int>{1});
}

// The owner opens its dialog from the swatch's own signal; meanwhile the state changes and asks
// for a rebuild that would replace every swatch.
TEST(ModalHold, ARebuildWaitsForTheDialogAndItsHandler) {
    QWidget section;
    auto* row = new SwatchRow(&section);
    row->setColors({Qt::red, Qt::green}, true);
    int rebuilds = 0;
    auto rebuild = [&] {
        ++rebuilds;
        row->setColors({Qt::red, Qt::blue}, true);
    };
    QPointer<ColorSwatch> clicked = row->swatch(1);
    bool aliveAfterDialog = false;
    bool heldDuringDialog = false;
    QObject::connect(row, &SwatchRow::changeRequested, &section, [&](int) {
        ModalHold hold(&section);
        QDialog dialog(&section);
        whenModal([&](QDialog* shown) {
            heldDuringDialog = ModalHold::isHeld(row);
            // Asked twice: it runs once.
            ModalHold::whenFree(row, &section, rebuild);
            ModalHold::whenFree(row, &section, rebuild);
            shown->accept();
        });
        dialog.exec();
        aliveAfterDialog = !clicked.isNull();
    });
    QTest::mouseClick(row->swatch(1), Qt::LeftButton, {}, QPoint(8, 18));
    EXPECT_TRUE(heldDuringDialog);
    EXPECT_TRUE(aliveAfterDialog);
    EXPECT_EQ(rebuilds, 0);
    EXPECT_FALSE(ModalHold::isHeld(row));
    ASSERT_TRUE(eventually([&] { return rebuilds > 0; }));
    QTest::qWait(50);
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(row->colors(), (QList<QColor>{Qt::red, Qt::blue}));
}

TEST(ModalHold, AFreeWidgetRebuildsAtOnce) {
    QWidget section;
    int runs = 0;
    ModalHold::whenFree(&section, &section, [&] { ++runs; });
    EXPECT_EQ(runs, 1);
}

TEST(ModalHold, AnInnerHoldsJobWaitsForTheOuterHold) {
    QWidget section;
    auto* inner = new QWidget(&section);
    int runs = 0;
    {
        ModalHold outer(&section);
        {
            ModalHold held(inner);
            ModalHold::whenFree(inner, inner, [&] { ++runs; });
        }
        QTest::qWait(30);
        EXPECT_EQ(runs, 0);
    }
    ASSERT_TRUE(eventually([&] { return runs == 1; }));
}

TEST(ModalHold, AJobWhoseContextIsGoneNeverRuns) {
    QWidget section;
    int runs = 0;
    {
        ModalHold hold(&section);
        auto* context = new QObject;
        ModalHold::whenFree(&section, context, [&] { ++runs; });
        delete context;
    }
    QTest::qWait(30);
    EXPECT_EQ(runs, 0);
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

// The clicked swatch's colour changes elsewhere while its dialog runs: it is replaced only after.
TEST(ModalHold, ASwatchUnderItsDialogIsReplacedOnlyAfterIt) {
    QWidget section;
    auto* row = new SwatchRow(&section);
    row->setColors({Qt::red, Qt::green}, true);
    QPointer<ColorSwatch> clicked = row->swatch(1);
    bool aliveAfterDialog = false;
    QObject::connect(row, &SwatchRow::changeRequested, &section, [&](int) {
        ModalHold hold(&section);
        QDialog dialog(&section);
        whenModal([&](QDialog* shown) {
            row->setColors({Qt::red, Qt::blue}, true);
            QTest::qWait(30);
            shown->accept();
        });
        dialog.exec();
        aliveAfterDialog = !clicked.isNull() && row->swatch(1) == clicked.data();
    });
    QTest::mouseClick(row->swatch(1), Qt::LeftButton, {}, QPoint(8, 18));
    EXPECT_TRUE(aliveAfterDialog);
    ASSERT_TRUE(eventually([&] { return row->colors() == QList<QColor>{Qt::red, Qt::blue}; }));
    ASSERT_TRUE(eventually([&] { return clicked.isNull(); }));
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

TEST(ModalHold, AContainerKnowsAHoldAnywhereInside) {
    QWidget form;
    auto* section = new QWidget(&form);
    auto* swatch = new QWidget(section);
    EXPECT_EQ(ModalHold::heldWithin(&form), nullptr);
    {
        ModalHold hold(swatch);
        EXPECT_EQ(ModalHold::heldWithin(&form), swatch);
        EXPECT_EQ(ModalHold::heldWithin(section), swatch);
        EXPECT_FALSE(ModalHold::isHeld(&form));
    }
    EXPECT_EQ(ModalHold::heldWithin(&form), nullptr);
    ModalHold outer(&form);
    EXPECT_EQ(ModalHold::heldWithin(swatch), &form);
}

}  // namespace
}  // namespace tandra
