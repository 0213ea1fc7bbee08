// The header bar giving way to its width: the level chosen for a width from the elements'
// widths, the order in which a real bar collapses and expands, the narrowest width it reports,
// the tooltips of collapsed buttons and the refit after a change of text or font.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLayout>
#include <QPixmap>
#include <QToolButton>
#include <QToolTip>

#include "core/core_client.h"
#include "window/header_bar.h"

namespace tandra {
namespace {

// A bar laid out in full: switcher 100 wide, two buttons of each pair 90, 80 and 70 wide with
// text and 30 without, the wordmark 115 and the mark 27; everything else takes 400.
std::vector<HeaderFitEntry> fullBarEntries() {
    return {{1, 100, 0, 100}, {2, 90, 30, 90}, {2, 90, 30, 90}, {3, 80, 30, 80},
            {3, 80, 30, 80},  {4, 70, 30, 70}, {4, 70, 30, 70}, {5, 115, 27, 115}};
}
constexpr int kFullBase = 400 + 100 + 180 + 160 + 140 + 115;  // 1095

TEST(HeaderFit, TakesTheFirstLevelThatFitsTheWidth) {
    const struct {
        int width;
        int level;
    } cases[] = {
        {5000, 0}, {1095, 0}, {1094, 1}, {995, 1}, {994, 2}, {875, 2},
        {874, 3},  {775, 3},  {774, 4},  {695, 4}, {694, 5}, {0, 5},
    };
    for (const auto& c : cases) {
        const HeaderFitChoice choice = chooseHeaderFit(kFullBase, fullBarEntries(), c.width);
        EXPECT_EQ(choice.level, c.level) << c.width;
        // The narrowest bar has everything collapsed; the widest everything in full.
        EXPECT_EQ(choice.minimum, 400 + 0 + 60 + 60 + 60 + 27) << c.width;
        EXPECT_EQ(choice.full, kFullBase) << c.width;
    }
}

TEST(HeaderFit, MeasuresFromTheFormsTheBarIsInNow) {
    // The same bar at level 5: every entry at its collapsed width, so base is the narrowest.
    std::vector<HeaderFitEntry> collapsed = fullBarEntries();
    for (HeaderFitEntry& entry : collapsed) {
        entry.current = entry.collapsed;
    }
    const int base = 400 + 0 + 60 + 60 + 60 + 27;
    EXPECT_EQ(chooseHeaderFit(base, collapsed, 1095).level, 0);
    EXPECT_EQ(chooseHeaderFit(base, collapsed, 1094).level, 1);
    EXPECT_EQ(chooseHeaderFit(base, collapsed, 694).level, 5);
    EXPECT_EQ(chooseHeaderFit(base, collapsed, 0).minimum, base);
    EXPECT_EQ(chooseHeaderFit(base, collapsed, 0).full, 1095);
}

TEST(HeaderFit, HiddenElementsAndNoWorkspacesCountNothing) {
    std::vector<HeaderFitEntry> entries = fullBarEntries();
    entries[0] = {1, 0, 0, 0};  // no workspaces: the switcher is hidden
    entries[6] = {4, 0, 0, 0};  // a hidden button
    const int base = kFullBase - 100 - 70;
    const struct {
        int width;
        int level;
    } cases[] = {{925, 0}, {924, 2}, {805, 2}, {804, 3}, {705, 3}, {704, 4}, {665, 4}, {664, 5}};
    for (const auto& c : cases) {
        EXPECT_EQ(chooseHeaderFit(base, entries, c.width).level, c.level) << c.width;
    }
}

// The forms a level asks for, read off a real bar.
struct BarForms {
    bool switcher;
    bool streamInfo, destinations, camera, replay, record, live;  // with text
    bool mark;
    bool operator==(const BarForms&) const = default;
};

BarForms formsOf(HeaderBar& bar) {
    auto text = [&bar](const char* name) {
        return bar.findChild<QToolButton*>(name)->toolButtonStyle() == Qt::ToolButtonTextBesideIcon;
    };
    return {bar.findChild<QWidget*>("Segmented")->isVisible(),
            text("StreamInfoButton"),
            text("AccountButton"),
            text("CameraButton"),
            text("ReplayButton"),
            text("RecordButton"),
            text("LiveButton"),
            bar.findChild<QLabel*>("AppTitle")->property("kOnly").toBool()};
}

BarForms expectedForms(int level) {
    return {level < 1, level < 2, level < 2, level < 3, level < 3, level < 4, level<4, level> 4};
}

class ShownBar : public testing::Test {
  protected:
    void SetUp() override {
        // The fit is measured without the theme's style sheet that an earlier test's main window
        // left on the application.
        qApp->setStyleSheet(QString());
        // The icon set lives in the program's resources, not in this test's: without an icon a
        // button shows its text in either style.
        QPixmap icon(14, 14);
        icon.fill(Qt::white);
        for (QToolButton* button : bar_.collapsibleButtons()) {
            button->setIcon(icon);
        }
        bar_.setWorkspaces({"Streaming", "Compact"}, "Streaming");
        host_.resize(2400, 48);
        bar_.resize(2400, 48);
        host_.show();
        QApplication::processEvents();
    }
    // The levels the bar passes through while its width goes from `from` to `to` in 8-pixel
    // steps, each level once, checking the forms at every step.
    QList<int> levelsOnTheWay(int from, int to) {
        QList<int> levels;
        const int step = from < to ? 8 : -8;
        for (int width = from; step > 0 ? width <= to : width >= to; width += step) {
            bar_.resize(width, 48);
            if (levels.isEmpty() || levels.last() != bar_.fitLevel()) {
                levels << bar_.fitLevel();
            }
            EXPECT_EQ(formsOf(bar_), expectedForms(bar_.fitLevel())) << width;
        }
        return levels;
    }

    CoreClient client_;
    // A child, as in the window: a window of its own could not be made narrower than its layout.
    QWidget host_;
    HeaderBar bar_{client_, "Show", &host_};
};

TEST_F(ShownBar, NarrowingCollapsesInOrderAndWideningUndoesIt) {
    EXPECT_EQ(bar_.fitLevel(), 0);
    EXPECT_EQ(formsOf(bar_), expectedForms(0));
    EXPECT_EQ(levelsOnTheWay(2400, 200), QList<int>({0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(levelsOnTheWay(200, 2400), QList<int>({5, 4, 3, 2, 1, 0}));
}

TEST_F(ShownBar, ReportsTheFullyCollapsedWidthAsItsMinimum) {
    bar_.resize(200, 48);
    ASSERT_EQ(bar_.fitLevel(), 5);
    // Collapsed, the layout needs exactly what the bar reports.
    EXPECT_EQ(bar_.minimumSizeHint().width(), bar_.layout()->minimumSize().width());
    const int minimum = bar_.minimumSizeHint().width();
    bar_.resize(2400, 48);
    EXPECT_EQ(bar_.fitLevel(), 0);
    EXPECT_EQ(bar_.minimumSizeHint().width(), minimum);
    EXPECT_LT(minimum, bar_.layout()->minimumSize().width());
}

TEST_F(ShownBar, ACollapsedButtonTellsItsTextWithItsTooltip) {
    auto* live = bar_.findChild<QToolButton*>("LiveButton");
    auto hover = [live] {
        QHelpEvent event(QEvent::ToolTip, live->rect().center(),
                         live->mapToGlobal(live->rect().center()));
        QApplication::sendEvent(live, &event);
        return QToolTip::text();
    };
    EXPECT_EQ(hover(), "Go live: choose where in Destinations first");
    bar_.resize(200, 48);
    ASSERT_EQ(live->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_EQ(hover(), "Go live\nGo live: choose where in Destinations first");
    EXPECT_EQ(live->accessibleName(), "Go live");
}

TEST_F(ShownBar, AWiderTextOrFontRefitsOnTheNextPass) {
    const struct {
        const char* change;
        std::function<void(HeaderBar&)> apply;
    } cases[] = {
        {"texts",
         [](HeaderBar& bar) {
             bar.setLive(true, QString(40, QLatin1Char('L')), "On air", false);
             bar.setRecording(true, QString(40, QLatin1Char('R')), "Recording");
             bar.setReplay(true, QString(40, QLatin1Char('P')), "Replay on");
         }},
        {"font",
         [](HeaderBar& bar) {
             // The theme may size the application's font in pixels rather than points.
             QFont big = bar.font();
             if (big.pointSize() > 0) {
                 big.setPointSize(big.pointSize() * 3);
             } else {
                 big.setPixelSize(big.pixelSize() * 3);
             }
             bar.setFont(big);
         }},
    };
    for (const auto& c : cases) {
        bar_.setLive(false, {}, {}, false);
        bar_.setRecording(false, {}, {});
        bar_.setReplay(false, {}, {});
        bar_.setFont(QFont());
        QApplication::processEvents();
        // Just wide enough for everything in full.
        bar_.resize(2400, 48);
        for (int width = 2400; bar_.fitLevel() == 0 && width > 0; width -= 4) {
            bar_.resize(width, 48);
        }
        bar_.resize(bar_.width() + 4, 48);
        ASSERT_EQ(bar_.fitLevel(), 0) << c.change;
        c.apply(bar_);
        EXPECT_TRUE(bar_.fitPending()) << c.change;
        EXPECT_EQ(bar_.fitLevel(), 0) << c.change;
        QApplication::processEvents();
        EXPECT_FALSE(bar_.fitPending()) << c.change;
        EXPECT_GT(bar_.fitLevel(), 0) << c.change;
    }
}

}  // namespace
}  // namespace tandra
