// Labels and tool buttons that elide their text in the middle to their width.

#include <gtest/gtest.h>

#include <QFontMetrics>

#include "widgets/elided_label.h"
#include "widgets/elided_tool_button.h"

namespace tandra {
namespace {

const QChar kEllipsis(0x2026);

TEST(ElidedLabel, ALongTextKeepsItsEndsAndTheLabelKeepsTheWholeText) {
    ElidedLabel label;
    label.setText(QStringLiteral("recordings/2026-12-28 evening show final cut.mkv"));
    label.show();
    label.resize(2000, label.sizeHint().height());
    EXPECT_EQ(label.shownText(), label.text());
    label.resize(120, label.height());
    const QString shown = label.shownText();
    EXPECT_TRUE(shown.contains(kEllipsis));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("rec")));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("mkv")));
    EXPECT_EQ(label.text(), "recordings/2026-12-28 evening show final cut.mkv");
    const QString sample = QStringLiteral("abc") + kEllipsis + QStringLiteral("xyz");
    EXPECT_LE(label.minimumSizeHint().width(),
              QFontMetrics(label.font()).horizontalAdvance(sample));
    EXPECT_FALSE(label.wordWrap());
    EXPECT_EQ(label.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    label.grab();
    EXPECT_STREQ(label.metaObject()->className(), "tandra::ElidedLabel");
}

TEST(ElidedToolButton, TheNameIsElidedToTheButtonsWidth) {
    ElidedToolButton button;
    button.show();
    button.setFullText(QString());
    EXPECT_TRUE(button.text().isEmpty());
    const QString name = QStringLiteral("alert sound for the very first follower.ogg");
    button.setFullText(name);
    button.resize(button.sizeHint());
    EXPECT_EQ(button.text(), name);
    button.resize(button.sizeHint().width() / 2, button.height());
    EXPECT_TRUE(button.text().contains(kEllipsis));
    EXPECT_TRUE(button.text().endsWith(QStringLiteral("ogg")));
    EXPECT_EQ(button.fullText(), name);
    button.resize(1, button.height());
    EXPECT_EQ(button.text(), QFontMetrics(button.font()).elidedText(name, Qt::ElideMiddle, 0));
    const QString sample = QStringLiteral("Choose a") + kEllipsis;
    EXPECT_EQ(button.minimumSizeHint().width(),
              std::min(button.sizeHint().width(), button.sizeForText(sample).width()));
    EXPECT_EQ(button.toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_STREQ(button.metaObject()->className(), "tandra::ElidedToolButton");
}

}  // namespace
}  // namespace tandra
