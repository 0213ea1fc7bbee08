// The toast on the offscreen platform.

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "window/toast.h"

namespace tandra {
namespace {

TEST(Toast, ShowsNamesAsPlainTextNeverAsMarkup) {
    QWidget window;
    window.resize(800, 600);
    Toast toast(&window);
    const QString name = QStringLiteral("<b>Cam</b> & <i>Mic</i>");
    toast.showMessage(name, 4000);
    EXPECT_EQ(toast.textFormat(), Qt::PlainText);
    EXPECT_EQ(toast.text(), name);
    EXPECT_TRUE(toast.testAttribute(Qt::WA_TransparentForMouseEvents));
    // In the link form both texts are escaped.
    bool ran = false;
    toast.showMessage(name, 4000, QStringLiteral("Undo <now>"), [&] { ran = true; });
    EXPECT_EQ(toast.textFormat(), Qt::RichText);
    EXPECT_TRUE(toast.text().startsWith(name.toHtmlEscaped()));
    EXPECT_TRUE(toast.text().contains(QStringLiteral("Undo &lt;now&gt;")));
    EXPECT_FALSE(toast.testAttribute(Qt::WA_TransparentForMouseEvents));
    emit toast.linkActivated(QStringLiteral("action"));
    emit toast.linkActivated(QStringLiteral("action"));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(toast.isHidden());
}

TEST(Toast, AnActionWithoutItsTextIsForgotten) {
    QWidget window;
    Toast toast(&window);
    int runs = 0;
    toast.showMessage(QStringLiteral("Saved"), 4000, QString(), [&] { ++runs; });
    EXPECT_EQ(toast.textFormat(), Qt::PlainText);
    emit toast.linkActivated(QStringLiteral("action"));
    EXPECT_EQ(runs, 0);
}

TEST(Toast, StaysCentredAboveTheBottomEdge) {
    QWidget window;
    window.resize(800, 600);
    window.show();
    Toast toast(&window);
    toast.showMessage(QStringLiteral("Hello"), 4000);
    window.resize(1000, 700);
    QApplication::processEvents();
    EXPECT_EQ(toast.x(), (1000 - toast.width()) / 2);
    EXPECT_EQ(toast.y(), 700 - toast.height() - 28);
}

}  // namespace
}  // namespace tandra
