// The hooks' small callables on plain widgets: the right-click hands over the menu its widget
// opens (only the one named, when a name is given), entries are found by their exact text, the
// random draw repeats with its seed and stays below its top, and the green test's bound.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QWidget>

#include "selftest/harness/menu_actions.h"
#include "selftest/harness/menu_read.h"

namespace tandra::selftest {
namespace {

// Opens its menu with exec() at the point asked, as the studio's widgets do.
class WithMenu : public QWidget {
  public:
    explicit WithMenu(const QString& menuName) {
        setContextMenuPolicy(Qt::CustomContextMenu);
        connect(this, &QWidget::customContextMenuRequested, this, [this, menuName](const QPoint& at) {
            asked = at;
            QMenu menu(this);
            menu.setObjectName(menuName);
            menu.addAction("What's on air");
            menu.addAction("Collab cam")->setEnabled(false);
            menu.exec(mapToGlobal(at));
        });
    }
    QPoint asked{-1, -1};
};

TEST(MenuActions, ARightClickAtTheCentreHandsOverTheMenuItOpens) {
    const struct {
        QSize size;
        QPoint centre;
    } sizes[] = {{{101, 31}, {50, 15}}, {{0, 0}, {0, 0}}};
    for (const auto& c : sizes) {
        WithMenu widget("CameraMenu");
        widget.resize(c.size);
        QStringList lines;
        bool called = false;
        rightClickAtCentre(&widget, qApp, [&](QMenu* menu) {
            called = true;
            if (menu) {
                lines = menuLines(menu);
            }
        });
        EXPECT_TRUE(called) << "exec() returned before the callback ran";
        EXPECT_EQ(widget.asked, c.centre);
        EXPECT_EQ(lines, (QStringList{"What's on air", "Collab cam [off]"}));
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the menu stayed open";
    }
}

TEST(MenuActions, AMenuOfAnotherNameIsNotActedOn) {
    WithMenu widget("SomethingElse");
    widget.resize(40, 20);
    QMenu* handed = reinterpret_cast<QMenu*>(&widget);
    bool stillOpen = false;
    // The callback gets nothing; the stray menu is closed by the test, not by the step.
    QTimer::singleShot(700, qApp, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            stillOpen = true;
            popup->close();
        }
    });
    rightClickAtCentre(&widget, qApp, [&](QMenu* menu) { handed = menu; }, "CameraMenu");
    EXPECT_EQ(handed, nullptr);
    EXPECT_TRUE(stillOpen);
}

TEST(MenuActions, AnEntryIsFoundByItsExactTextFirstOneFirst) {
    QWidget widget;
    auto* first = new QAction("Copy", &widget);
    auto* second = new QAction("Copy", &widget);
    widget.addActions({first, second, new QAction("Paste", &widget)});
    EXPECT_EQ(findActionByText(&widget, "Copy"), first);
    EXPECT_EQ(findActionByText(&widget, "copy"), nullptr);
    EXPECT_EQ(findActionByText(nullptr, "Copy"), nullptr);
    EXPECT_EQ(findActionByText(&widget, "Paste")->text(), "Paste");
}

TEST(MenuActions, RandomDrawsRepeatWithTheirSeedAndStayBelowTheTop) {
    QRandomGenerator one(42);
    QRandomGenerator two(42);
    QRandomGenerator top(7);
    for (int i = 0; i < 1000; ++i) {
        const double a = uniformBetween(one, -30, 30);
        EXPECT_EQ(a, uniformBetween(two, -30, 30));
        ASSERT_GE(a, -30);
        ASSERT_LT(a, 30);
    }
    // One draw each: the generators stay in step with a plain 64-bit draw.
    QRandomGenerator plain(42);
    QRandomGenerator drawn(42);
    uniformBetween(drawn, 0, 1);
    plain.generate64();
    EXPECT_EQ(plain.generate64(), drawn.generate64());
    EXPECT_FALSE(looksGreen(QColor(0, 150, 0)));
    EXPECT_TRUE(looksGreen(QColor(255, 151, 255)));
}

TEST(MenuActions, AThemeLaterNeedsItsId) {
    EXPECT_FALSE(armThemeThen({"studio", "--theme-then"}));
    EXPECT_FALSE(armThemeThen({"studio", "--theme-then", "", "--theme-then-after", "0"}));
}

}  // namespace
}  // namespace tandra::selftest
