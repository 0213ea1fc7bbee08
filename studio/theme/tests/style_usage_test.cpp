// The index of which tokens the style sheet's rules use, by class and object name: read from the
// template's text, placeholders' braces never taken for a rule's, text and font properties left out.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "theme/style_usage.h"
#include "theme/theme_crossfade.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

using Tokens = QSet<QString>;

TEST(StyleUsage, RulesAreIndexedByTheirSelectorsFirstNameOrClass) {
    const StyleUsage usage = styleUsageOf(QStringLiteral(R"(
        /* a comment with { braces } */
        QWidget { color: {{color.text}}; font-family: "{{font.family}}"; font-size: {{font.size.body}}px;
                  selection-background-color: {{color.selection}}; selection-color: {{color.text}}; }
        QMainWindow, QDialog { background: {{color.window}}; }
        #HeaderBar QLabel#AppTitle { border-radius: {{radius.control@card}}px; }
        QCheckBox::indicator:checked { image: url({{icon:check:color.accent.text}}); }
        .QPushButton:hover { background: {{color.hover}}; }
        tandra--ThemeCrossfadeOverlay { border: 1px solid {{color.border}}; }
        QFrame { border: 1px solid {{color.divider}}; }
        *[tone="danger"] { border-color: {{color.danger}}; }
        * { border-color: {{color.accent}}; }
    )"));
    EXPECT_TRUE(usage.byType.value("QWidget").isEmpty()) << "text and font properties only";
    EXPECT_EQ(usage.byType.value("QMainWindow"), Tokens{"color.window"});
    EXPECT_EQ(usage.byType.value("QDialog"), Tokens{"color.window"});
    EXPECT_EQ(usage.byId.value("HeaderBar"), Tokens{"radius.control"});
    EXPECT_FALSE(usage.byId.contains("AppTitle"));
    EXPECT_FALSE(usage.byType.contains("QLabel"));
    EXPECT_EQ(usage.byType.value("QCheckBox"), Tokens{"color.accent.text"});
    EXPECT_EQ(usage.byType.value("QPushButton"), Tokens{"color.hover"});
    EXPECT_EQ(usage.byProperty.value("tone"), Tokens{"color.danger"});
    EXPECT_EQ(usage.everywhere, Tokens{"color.accent"});

    // A class of the studio's namespace is looked up with "--", its bases too.
    QWidget window;
    window.resize(20, 20);
    ThemeCrossfadeOverlay overlay(&window, QPixmap(20, 20), 10);
    EXPECT_EQ(tokensUsedBy(&overlay, usage), (Tokens{"color.border", "color.accent"}));
    QFrame frame;
    EXPECT_EQ(tokensUsedBy(&frame, usage), (Tokens{"color.divider", "color.accent"}));
    // A rule for any widget with a property counts for those that carry it, whatever its value.
    frame.setProperty("tone", "success");
    EXPECT_EQ(tokensUsedBy(&frame, usage), (Tokens{"color.divider", "color.danger", "color.accent"}));
}

TEST(StyleUsage, AWidgetGathersItsClassesItsNameAndTheRulesForAll) {
    // The studio's own template: a panel's surface, a push button's fill, the danger tone.
    QFrame panel;
    panel.setObjectName("Panel");
    const Tokens panelTokens = tokensUsedBy(&panel);
    EXPECT_TRUE(panelTokens.contains("color.surface"));
    EXPECT_FALSE(panelTokens.contains("color.divider")) << "QFrame's lines set a text colour only";
    EXPECT_FALSE(panelTokens.contains("color.selection")) << "the current row's rule";
    panel.setProperty("current", false);
    EXPECT_TRUE(tokensUsedBy(&panel).contains("color.selection")) << "a row that can become current";
    QPushButton button;
    EXPECT_TRUE(tokensUsedBy(&button).contains("color.surface.raised"));
    EXPECT_FALSE(tokensUsedBy(&button).contains("color.surface")) << button.metaObject()->className();
    EXPECT_FALSE(styleUsage().byId.isEmpty());
}

// A part of a window under the rules of the studio's sheet that can select a widget in it looks as
// it does under the whole sheet, rules that start at an ancestor outside the part included.
TEST(SheetRules, APartLooksTheSameUnderItsOwnRules) {
    ThemeManager& themes = ThemeManager::instance();
    QString error;
    const QString sheet = themes.styleSheetFor(themes.current(), error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const SheetRules rules = sheetRulesOf(sheet);
    ASSERT_TRUE(rules.whole.isEmpty());
    struct Window {
        QWidget top;
        QWidget* part = nullptr;
        Window() {
            top.resize(560, 90);
            auto* bar = new QWidget(&top);
            bar->setObjectName("HeaderBar");
            bar->setGeometry(0, 0, 560, 90);
            part = new QWidget(bar);
            part->setGeometry(0, 0, 560, 90);
            auto* row = new QHBoxLayout(part);
            auto* tool = new QToolButton;
            tool->setText("Tool");
            auto* primary = new QPushButton("Go");
            primary->setObjectName("Primary");
            auto* pinned = new QPushButton("Pinned");
            pinned->setProperty("pinned", true);
            auto* careful = new QLabel("Careful");
            careful->setProperty("tone", "danger");
            auto* muted = new QLabel("Muted");
            muted->setObjectName("Muted");
            auto* box = new QCheckBox("On");
            box->setChecked(true);
            for (QWidget* each : {static_cast<QWidget*>(tool), static_cast<QWidget*>(primary),
                                  static_cast<QWidget*>(pinned), static_cast<QWidget*>(careful),
                                  static_cast<QWidget*>(muted), static_cast<QWidget*>(box)}) {
                row->addWidget(each);
            }
        }
        QImage picture() { return top.grab().toImage(); }
    };
    Window plain;
    Window whole;
    Window cut;
    whole.part->setStyleSheet(sheet);
    const QString own = sheetFor(cut.part, rules);
    EXPECT_LT(own.size(), sheet.size() / 2);
    cut.part->setStyleSheet(own);
    const QImage picture = whole.picture();
    EXPECT_NE(plain.picture(), picture) << "the sheet changes the look";
    EXPECT_EQ(cut.picture(), picture);

    // A sheet that can't be cut into rules is given whole.
    const SheetRules broken = sheetRulesOf("QLabel { color: red; ");
    EXPECT_EQ(sheetFor(cut.part, broken), "QLabel { color: red; ");
}

}  // namespace
}  // namespace tandra
