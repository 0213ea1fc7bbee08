// What a widget is told when the theme changes: a full change runs its first callback, a change of
// colours only its second (the first when it has none), and nothing reaches a widget that is gone.

#include <gtest/gtest.h>

#include <QWidget>

#include <memory>

#include "theme/theme_manager.h"

namespace tandra {
namespace {

class Restyle : public ::testing::Test {
  protected:
    void SetUp() override { kept = ThemeManager::instance().color(token); }
    void TearDown() override { ThemeManager::instance().setColours({{token, kept}}); }

    const QString token = QStringLiteral("color.accent.strong");
    QColor kept;
};

TEST_F(Restyle, AFullChangeAndAColoursOnlyChangeRunTheirOwnCallback) {
    ThemeManager& theme = ThemeManager::instance();
    QWidget widget;
    int full = 0;
    int colours = 0;
    ThemeManager::onRestyle(&widget, [&] { ++full; }, [&] { ++colours; });
    theme.setColours({{token, QColor("#123456")}});
    EXPECT_EQ(theme.color(token), QColor("#123456"));
    EXPECT_EQ(full, 0);
    EXPECT_EQ(colours, 1);
    theme.applyToApplication();
    EXPECT_EQ(full, 1);
    EXPECT_EQ(colours, 1);
}

TEST_F(Restyle, WithoutAColoursCallbackTheFullOneRuns) {
    QWidget widget;
    int full = 0;
    ThemeManager::onRestyle(&widget, [&] { ++full; }, {});
    ThemeManager::instance().setColours({{token, QColor("#654321")}});
    EXPECT_EQ(full, 1);
}

TEST_F(Restyle, AWidgetThatIsGoneIsToldNothing) {
    auto widget = std::make_unique<QWidget>();
    int runs = 0;
    ThemeManager::onRestyle(widget.get(), [&] { ++runs; }, [&] { ++runs; });
    widget.reset();
    ThemeManager::instance().setColours({{token, QColor("#abcdef")}});
    emit ThemeManager::instance().themeChanged();
    EXPECT_EQ(runs, 0);
    ThemeManager::onRestyle(nullptr, [&] { ++runs; }, {});
    emit ThemeManager::instance().themeChanged();
    EXPECT_EQ(runs, 0);
}

}  // namespace
}  // namespace tandra
