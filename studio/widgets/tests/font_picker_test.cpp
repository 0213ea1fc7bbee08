// The font picker: the rows of its popup for each query, the recent families, the core's family
// list, the popup's keys and choice, and where the popup opens.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "ffi/tandra_core.h"
#include "testing/scratch_settings.h"
#include "widgets/font_catalog.h"
#include "widgets/font_list_model.h"
#include "widgets/font_picker.h"
#include "widgets/font_popup.h"

namespace tandra {
namespace {

const QStringList catalogue{"Inter", "Arial", "Maria", "Rialto"};

QStringList texts(const QList<FontRow>& rows) {
    QStringList out;
    for (const FontRow& row : rows) {
        out.append(row.header ? "# " + row.text : row.text);
    }
    return out;
}

TEST(FontRows, EachQueryGivesItsRows) {
    const struct {
        bool ready;
        QStringList recent;
        const char* query;
        QStringList rows;
    } cases[] = {
        {false, {}, "", {"# Loading fonts…"}},
        {true, {}, "", {"# All fonts · 4", "Inter", "Arial", "Maria", "Rialto"}},
        {true,
         {"Maria", "gone", "arial"},
         "",
         {"# Recent", "Maria", "# All fonts · 4", "Inter", "Arial", "Maria", "Rialto"}},
        {true, {"Maria"}, "ria", {"Rialto", "Arial", "Maria"}},
        {true, {}, "  RIA ", {"Rialto", "Arial", "Maria"}},
        {true, {}, "zz", {"# No fonts match “zz”"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(texts(fontRows(c.ready, catalogue, c.recent, QString::fromUtf8(c.query))), c.rows)
            << c.query;
    }
}

TEST(FontRows, TheCurrentRowIsTheShownFamilyOrTheFirstMatch) {
    const QList<FontRow> all = fontRows(true, catalogue, {"Arial"}, "");
    EXPECT_EQ(currentFontRow(all, "", "Arial"), 1);
    EXPECT_EQ(currentFontRow(all, "", "Maria"), 5);
    EXPECT_EQ(currentFontRow(all, "", "Nothing"), -1);
    EXPECT_EQ(currentFontRow(fontRows(true, catalogue, {}, "ria"), "ria", "Inter"), 0);
    EXPECT_EQ(currentFontRow(fontRows(true, catalogue, {}, "zz"), "zz", "Inter"), -1);
}

TEST(FontCatalog, TheCoresListStartsWithInterAndNothingReadsAsInter) {
    char* text = core_text_font_families();
    const QStringList families = FontCatalog::parseFamilies(text);
    core_free_string(text);
    ASSERT_FALSE(families.isEmpty());
    EXPECT_EQ(families.first(), "Inter");
    EXPECT_EQ(FontCatalog::parseFamilies(nullptr), QStringList{"Inter"});
    EXPECT_EQ(FontCatalog::parseFamilies("{}"), QStringList{"Inter"});
    EXPECT_EQ(FontCatalog::parseFamilies("[]"), QStringList{"Inter"});
    EXPECT_EQ(FontCatalog::parseFamilies(R"(["A","B"])"), (QStringList{"A", "B"}));
}

class FontPickerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(settings.isValid());
        testing_support::keepSettingsIn(settings.path());
        QSettings().remove("fonts/recent");
        FontCatalog::instance().setFamiliesForTest(catalogue);
    }
    static void press(FontPopup* popup, Qt::Key key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(popup->search(), &event);
    }
    static int current(FontPopup* popup) { return popup->list()->currentIndex().row(); }
    QTemporaryDir settings;
};

TEST_F(FontPickerTest, TheRecentListKeepsEightNewestFirst) {
    FontCatalog::rememberRecent("B");
    FontCatalog::rememberRecent("A");
    FontCatalog::rememberRecent("B");
    EXPECT_EQ(FontCatalog::recentFamilies(), (QStringList{"B", "A"}));
    for (int i = 0; i < 9; ++i) {
        FontCatalog::rememberRecent(QStringLiteral("F%1").arg(i));
    }
    EXPECT_EQ(FontCatalog::recentFamilies().size(), 8);
    EXPECT_EQ(FontCatalog::recentFamilies().first(), "F8");
    EXPECT_EQ(FontCatalog::recentFamilies().last(), "F1");
}

TEST_F(FontPickerTest, AnEmptyFamilyShowsInterAndItsRowIsCurrent) {
    FontPicker picker;
    picker.resize(200, 30);
    QSignalSpy chosen(&picker, &FontPicker::familyChosen);
    picker.setFamily({});
    EXPECT_EQ(picker.family(), "Inter");
    EXPECT_EQ(picker.toolTip(), "Inter");
    EXPECT_EQ(chosen.count(), 0);
    picker.openPopup();
    ASSERT_NE(picker.popup(), nullptr);
    EXPECT_EQ(current(picker.popup()), 1);
    EXPECT_EQ(picker.popup()->width(), 340);
    EXPECT_EQ(picker.popup()->height(), 460);
    picker.popup()->close();
    picker.resize(500, 30);
    picker.openPopup();
    EXPECT_EQ(picker.popup()->width(), 500);
    picker.popup()->close();
}

TEST_F(FontPickerTest, ChoosingTheShownFamilyOnlyRemembersIt) {
    FontPicker picker;
    picker.setFamily("Arial");
    QSignalSpy chosen(&picker, &FontPicker::familyChosen);
    picker.openPopup();
    QPointer<FontPopup> popup = picker.popup();
    press(popup, Qt::Key_Return);
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_EQ(FontCatalog::recentFamilies(), QStringList{"Arial"});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popup.isNull());
}

TEST_F(FontPickerTest, ASearchChoosesItsFirstMatchWithReturn) {
    FontPicker picker;
    picker.setFamily("Inter");
    QSignalSpy chosen(&picker, &FontPicker::familyChosen);
    picker.openPopup();
    picker.popup()->search()->setText(" RIA ");
    EXPECT_EQ(current(picker.popup()), 0);
    press(picker.popup(), Qt::Key_Down);
    EXPECT_EQ(current(picker.popup()), 1);
    press(picker.popup(), Qt::Key_Up);
    press(picker.popup(), Qt::Key_Return);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.first().at(0).toString(), "Rialto");
    EXPECT_EQ(picker.family(), "Rialto");
}

TEST_F(FontPickerTest, KeysStepOverHeadingsAndStopAtTheEnds) {
    FontCatalog::rememberRecent("Maria");
    FontPicker picker;
    picker.setFamily("Maria");
    picker.openPopup();
    FontPopup* popup = picker.popup();
    // Recent: Maria (row 1); all fonts: rows 3 to 6.
    EXPECT_EQ(current(popup), 1);
    press(popup, Qt::Key_Up);
    EXPECT_EQ(current(popup), 1);
    press(popup, Qt::Key_Down);
    EXPECT_EQ(current(popup), 3);
    press(popup, Qt::Key_PageDown);
    EXPECT_EQ(current(popup), 6);
    press(popup, Qt::Key_Down);
    EXPECT_EQ(current(popup), 6);
    press(popup, Qt::Key_PageUp);
    EXPECT_EQ(current(popup), 6);
    popup->search()->setText("zz");
    EXPECT_EQ(current(popup), -1);
    QSignalSpy chosen(&picker, &FontPicker::familyChosen);
    press(popup, Qt::Key_Return);
    EXPECT_EQ(chosen.count(), 0);
    popup->close();
}

TEST_F(FontPickerTest, APopupBeforeTheListArrivesFillsInAndKeepsTheSearch) {
    FontCatalog::instance().setFamiliesForTest({});
    FontPicker picker;
    picker.openPopup();
    FontPopup* popup = picker.popup();
    // A catalogue with no families yet stands for one still loading in this test.
    popup->search()->setText("ria");
    FontCatalog::instance().setFamiliesForTest(catalogue);
    EXPECT_EQ(popup->search()->text(), "ria");
    EXPECT_EQ(popup->model()->rows().size(), 3);
    popup->close();
}

TEST(FontPickerPlace, ThePopupOpensBelowOrAboveAndStaysInside) {
    const QRect area(0, 0, 1920, 1080);
    EXPECT_EQ(FontPicker::popupPosition(QRect(100, 100, 200, 30), QSize(340, 460), area),
              QPoint(100, 134));
    EXPECT_EQ(FontPicker::popupPosition(QRect(100, 900, 200, 30), QSize(340, 460), area),
              QPoint(100, 900 - 460 - 4));
    EXPECT_EQ(FontPicker::popupPosition(QRect(1800, 100, 200, 30), QSize(340, 460), area),
              QPoint(1919 - 340, 134));
}

}  // namespace
}  // namespace tandra
