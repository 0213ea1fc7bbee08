// Place tags and the overlay that outlines places in the preview: tags only grow, outlines follow
// what is seen of a widget, a place out of view is scrolled to, and the label keeps inside.

#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"
#include "theme/studio/example_highlight.h"

namespace tandra {
namespace {

TEST(PlaceTags, ANameIsAddedOnceAndLetterCaseCounts) {
    QWidget widget;
    tagExample(&widget, {"button"});
    tagExample(&widget, {"button", "Button", "focus"});
    EXPECT_EQ(widget.property("themeExample").toStringList(), (QStringList{"button", "Button", "focus"}));
}

TEST(ExampleHighlightLabel, BelowTheFirstOutlineWithRoomElseAboveElseInside) {
    const QSize area(400, 300);
    const QSize box(120, 40);
    const struct {
        const char* what;
        QList<QRectF> outlines;
        QPoint topLeft;
    } cases[] = {
        {"room below", {QRectF(20, 20, 100, 30)}, QPoint(20, 58)},
        {"near the bottom: above", {QRectF(20, 240, 100, 30)}, QPoint(20, 192)},
        {"the second has room below", {QRectF(20, 10, 100, 280), QRectF(30, 40, 50, 20)}, QPoint(30, 68)},
        {"neither fits: inside the corner", {QRectF(50, 20, 100, 260)}, QPoint(58, 28)},
        {"kept off the right edge", {QRectF(350, 20, 40, 20)}, QPoint(276, 48)},
        {"never nearer than 4 to the edge", {QRectF(-20, -10, 30, 295)}, QPoint(4, 4)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(labelBoxTopLeft(c.outlines, box, area), c.topLeft) << c.what;
}

struct Preview {
    Preview() : stage(&holder), highlight(&stage, &holder) {
        holder.resize(500, 400);
        stage.setGeometry(10, 10, 400, 300);
        scroll = new QScrollArea(&stage);
        scroll->setGeometry(0, 0, 200, 150);
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        for (int row = 0; row < 20; ++row) {
            auto* label = new QLabel(QStringLiteral("Row %1").arg(row));
            label->setFixedHeight(40);
            layout->addWidget(label);
            rows << label;
        }
        scroll->setWidget(content);
        button = new QLabel("Start", &stage);
        button->setGeometry(250, 20, 80, 30);
        holder.show();
    }
    QWidget holder;
    QWidget stage;
    ExampleHighlight highlight;
    QScrollArea* scroll = nullptr;
    QList<QLabel*> rows;
    QLabel* button = nullptr;
};

TEST(ExampleHighlight, OutlinesFollowWhatIsSeenOfAPlace) {
    Preview preview;
    tagExample(preview.button, {"primary-button", "button"});
    tagExample(preview.rows.at(0), {"raised-rows"});
    tagExample(preview.rows.at(19), {"raised-rows"});
    EXPECT_EQ(preview.highlight.widgetsFor("raised-rows"),
              (QList<QWidget*>{preview.rows.at(0), preview.rows.at(19)}));
    EXPECT_TRUE(preview.highlight.widgetsFor("Raised-rows").isEmpty());

    // A row scrolled away is not seen; the button is seen whole, in the stage's coordinates.
    EXPECT_TRUE(preview.highlight.visibleRect(preview.rows.at(19)).isEmpty());
    EXPECT_EQ(preview.highlight.visibleRect(preview.button), QRect(250, 20, 80, 30));
    preview.button->hide();
    EXPECT_TRUE(preview.highlight.visibleRect(preview.button).isEmpty());
    preview.button->show();

    // One widget under two names is outlined twice, 3 pixels out, in the overlay's coordinates.
    preview.highlight.setTarget({"primary-button", "button"}, "Start", "Change the accent");
    EXPECT_TRUE(preview.highlight.isVisible());
    EXPECT_TRUE(preview.highlight.repainting());
    EXPECT_EQ(preview.highlight.geometry(), preview.stage.geometry());
    EXPECT_EQ(preview.highlight.outlines(preview.highlight.names()),
              (QList<QRectF>{QRectF(247, 17, 86, 36), QRectF(247, 17, 86, 36)}));
    EXPECT_FALSE(preview.highlight.grab().isNull());
}

TEST(ExampleHighlight, APlaceOutOfViewIsScrolledToAndEmptyListsHide) {
    Preview preview;
    tagExample(preview.rows.at(19), {"raised-rows"});
    ASSERT_EQ(preview.scroll->verticalScrollBar()->value(), 0);
    preview.highlight.setTarget({"raised-rows"}, "Rows", {});
    EXPECT_GT(preview.scroll->verticalScrollBar()->value(), 0);
    const QRect seen = preview.highlight.visibleRect(preview.rows.at(19));
    EXPECT_EQ(seen.height(), 40);
    EXPECT_EQ(preview.highlight.outlines({"raised-rows"}).size(), 1);

    preview.highlight.setTarget({}, {}, {});
    EXPECT_FALSE(preview.highlight.isVisible());
    EXPECT_FALSE(preview.highlight.repainting());
    // Marked places alone keep it up, with nothing dimmed.
    tagExample(preview.rows.at(0), {"raised-rows"});
    preview.highlight.setMarked({"raised-rows"});
    EXPECT_TRUE(preview.highlight.isVisible());
    EXPECT_TRUE(preview.highlight.repainting());
    EXPECT_TRUE(preview.highlight.outlines(preview.highlight.names()).isEmpty());
    preview.highlight.setMarked({});
    EXPECT_FALSE(preview.highlight.isVisible());
}

}  // namespace
}  // namespace tandra
