// The layout size row's label, tooltip and button for each pair of stored and sent sizes, and
// the stored size as its text says it.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "inspector/chrome/layout_size_row.h"
#include "sources/typed_values.h"
#include "testing/qt_printers.h"

namespace tandra {
namespace {

TEST(LayoutSizeRow, ShowsTheStoredSizeAndOffersTheOneTheCardSends) {
    const QString sends =
        "Use the size the card sends now (%1 × %2). Crops keep their pixel numbers, so they may "
        "need redoing.";
    struct Case {
        QSize stored, live;
        bool hasLive;
        QString label, tooltip;
        bool enabled;
    };
    const Case cases[] = {
        {QSize(), QSize(), false, "Not set yet", "The card isn't sending a picture right now",
         false},
        {QSize(), QSize(1920, 1080), true, "Not set yet", sends.arg(1920).arg(1080), true},
        {QSize(1280, 720), QSize(1920, 1080), true, "1280 × 720", sends.arg(1920).arg(1080), true},
        {QSize(1920, 1080), QSize(1920, 1080), true, "1920 × 1080", sends.arg(1920).arg(1080),
         false},
        {QSize(1920, 1080), QSize(), true, "1920 × 1080",
         "The card isn't sending a picture right now", false},
    };
    for (const Case& c : cases) {
        QLabel label;
        auto* button = new QPushButton;
        std::unique_ptr<QPushButton> owner(button);
        auto* row = new inspector::LayoutSizeRow(
            &label, button,
            {[&] { return c.stored; },
             [&](QSize* size) {
                 *size = c.live;
                 return c.hasLive;
             }});
        EXPECT_EQ(row->parent(), button);
        EXPECT_EQ(label.text(), c.label) << c.label.toStdString();
        EXPECT_EQ(button->toolTip(), c.tooltip) << c.label.toStdString();
        EXPECT_EQ(button->isEnabled(), c.enabled) << c.label.toStdString();
    }
}

TEST(LayoutSizeRow, AGoneLabelOrNoFunctionsDoNoHarm) {
    QPushButton button;
    auto* label = new QLabel;
    auto* row = new inspector::LayoutSizeRow(label, &button, {});
    EXPECT_EQ(label->text(), "Not set yet");
    delete label;
    row->update();
    EXPECT_FALSE(button.isEnabled());
}

TEST(LayoutSizeRow, TheStoredSizeReadsFromItsText) {
    struct Case {
        QJsonValue value;
        QSize size;
    };
    const Case cases[] = {
        {typedText("1920x1080"), QSize(1920, 1080)},
        {typedText("1920 x 1080"), QSize()},
        {typedText("0x1080"), QSize()},
        {typedText(""), QSize()},
        {QJsonValue(), QSize()},
    };
    for (const Case& c : cases) {
        QJsonObject values;
        if (!c.value.isNull()) {
            values.insert("layout_size", c.value);
        }
        EXPECT_EQ(inspector::layoutSizeOf(values), c.size);
    }
}

}  // namespace
}  // namespace tandra
