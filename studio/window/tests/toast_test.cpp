// The toast on the offscreen platform.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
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

// A message takes as few lines as the toast's width allows, not the narrow column a wrapped label
// picks for itself; only what is wider than a toast may wrap, and never past the window's sides.
TEST(Toast, AMessageTakesAsFewLinesAsItsWidthAllows) {
    QWidget window;
    window.resize(1280, 720);
    window.show();
    Toast toast(&window);
    const QString recording = QStringLiteral(
        "Recording saved: Tandra 2026-12-29 19-40-12.mp4 (25 frames dropped: the encoder "
        "couldn't keep up)");
    const QString lengthy = recording + QLatin1Char(' ') + recording + QLatin1Char(' ') + recording;
    const struct {
        const char* name;
        QString text;
        QString action;
        int windowWidth;
        int lines;
    } cases[] = {
        {"a short message", QStringLiteral("Saved"), QString(), 1280, 1},
        {"a message that fits one line", QStringLiteral("Going live there too. Everything else carries on."),
         QString(), 1280, 1},
        {"a long message", recording, QString(), 1280, 2},
        {"a long message with its link", recording, QStringLiteral("Show in Files"), 1280, 2},
        {"a very long message", lengthy, QString(), 1280, 5},
        {"a narrow window", recording, QString(), 360, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window.resize(c.windowWidth, 720);
        if (c.action.isEmpty()) {
            toast.showMessage(c.text, 4000);
        } else {
            toast.showMessage(c.text, 4000, c.action, [] {});
        }
        const QFontMetrics metrics(toast.font());
        const int padding = toast.contentsMargins().top() + toast.contentsMargins().bottom();
        const int lines = (toast.height() - padding + metrics.leading()) / metrics.lineSpacing();
        EXPECT_LE(lines, c.lines) << toast.width() << " x " << toast.height();
        EXPECT_GE(lines, 1);
        EXPECT_LE(toast.width(), std::min(520, c.windowWidth - 48));
        EXPECT_GE(toast.x(), 0);
        // Every word is shown: the height holds all the wrapped lines.
        EXPECT_GE(toast.height(), toast.heightForWidth(toast.width()));
    }
}

}  // namespace
}  // namespace tandra
