// The index of which tokens the style sheet's rules use, by class and object name: read from the
// template's text, placeholders' braces never taken for a rule's, text and font properties left out.

#include <gtest/gtest.h>

#include <QFrame>
#include <QPushButton>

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
    )"));
    EXPECT_TRUE(usage.byType.value("QWidget").isEmpty()) << "text and font properties only";
    EXPECT_EQ(usage.byType.value("QMainWindow"), Tokens{"color.window"});
    EXPECT_EQ(usage.byType.value("QDialog"), Tokens{"color.window"});
    EXPECT_EQ(usage.byId.value("HeaderBar"), Tokens{"radius.control"});
    EXPECT_FALSE(usage.byId.contains("AppTitle"));
    EXPECT_FALSE(usage.byType.contains("QLabel"));
    EXPECT_EQ(usage.byType.value("QCheckBox"), Tokens{"color.accent.text"});
    EXPECT_EQ(usage.byType.value("QPushButton"), Tokens{"color.hover"});
    EXPECT_EQ(usage.everywhere, Tokens{"color.danger"});

    // A class of the studio's namespace is looked up with "--", its bases too.
    QWidget window;
    window.resize(20, 20);
    ThemeCrossfadeOverlay overlay(&window, QPixmap(20, 20), 10);
    EXPECT_EQ(tokensUsedBy(&overlay, usage), (Tokens{"color.border", "color.danger"}));
    QFrame frame;
    EXPECT_EQ(tokensUsedBy(&frame, usage), (Tokens{"color.divider", "color.danger"}));
}

TEST(StyleUsage, AWidgetGathersItsClassesItsNameAndTheRulesForAll) {
    // The studio's own template: a panel's surface, a push button's fill, the danger tone.
    QFrame panel;
    panel.setObjectName("Panel");
    const Tokens panelTokens = tokensUsedBy(&panel);
    EXPECT_TRUE(panelTokens.contains("color.surface"));
    EXPECT_FALSE(panelTokens.contains("color.divider")) << "QFrame's lines set a text colour only";
    EXPECT_TRUE(panelTokens.contains("color.selection")) << "a rule for every widget";
    QPushButton button;
    EXPECT_TRUE(tokensUsedBy(&button).contains("color.surface.raised"));
    EXPECT_FALSE(tokensUsedBy(&button).contains("color.surface")) << button.metaObject()->className();
    EXPECT_FALSE(styleUsage().byId.isEmpty());
}

}  // namespace
}  // namespace tandra
