// A wrapping check box keeps its whole words in its text while its painted label wraps to fit its
// width, grows a line at a time, and toggles from a click anywhere on its lines.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFontMetrics>
#include <QTest>

#include "widgets/wrap_check_box.h"

namespace tandra {
namespace {

TEST(WrapCheckBox, ANarrowBoxWrapsItsLabelAndKeepsItsWords) {
    WrapCheckBox box(QStringLiteral("Even room for every octave of the sound"));
    box.show();
    box.resize(2000, 30);
    const int oneLine = box.heightForWidth(2000);
    QCheckBox plain(box.text());
    EXPECT_EQ(oneLine, plain.sizeHint().height());
    EXPECT_EQ(box.sizeHint(), plain.sizeHint());
    box.resize(box.minimumSizeHint().width(), 30);
    EXPECT_FALSE(box.text().contains(QLatin1Char('\n')));
    EXPECT_GE(box.heightForWidth(box.width()), oneLine + 3 * QFontMetrics(box.font()).height() - 3);
    EXPECT_EQ(box.words(), "Even room for every octave of the sound");
    EXPECT_EQ(box.text(), box.words());
}

TEST(WrapCheckBox, NewWordsFollowTheWidth) {
    WrapCheckBox box(QStringLiteral("Mirror"));
    box.show();
    box.resize(2000, 30);
    box.setWords(QStringLiteral("Fill out both ways from the middle"));
    EXPECT_EQ(box.text(), "Fill out both ways from the middle");
    EXPECT_EQ(box.words(), "Fill out both ways from the middle");
    box.setChecked(true);
    EXPECT_TRUE(box.isChecked());
}

TEST(WrapCheckBox, TheMinimumWidthIsTheLongestWordOrTwelveCharacters) {
    struct Row {
        const char* text;
    };
    for (const Row row : {Row{"On"}, Row{"A b c d e f g h i j k l m n o p q r s"},
                          Row{"Uncharacteristically long words"}}) {
        SCOPED_TRACE(row.text);
        WrapCheckBox box(QString::fromLatin1(row.text));
        const QFontMetrics metrics(box.font());
        int widest = 12 * metrics.averageCharWidth();
        for (const QString& word : box.text().split(' ', Qt::SkipEmptyParts)) {
            widest = std::max(widest, metrics.horizontalAdvance(word));
        }
        EXPECT_EQ(box.minimumSizeHint().width(),
                  std::min(box.sizeHint().width(), box.textOffset() + 2 + widest));
        EXPECT_LE(box.minimumSizeHint().width(), box.sizeHint().width());
        EXPECT_EQ(box.minimumSizeHint().height(), box.sizeHint().height());
    }
}

TEST(WrapCheckBox, AtOrBelowTheTextOffsetTheTextIsMeasuredOnePixelWide) {
    WrapCheckBox box(QStringLiteral("Two words"));
    const int offset = box.textOffset();
    EXPECT_EQ(box.heightForWidth(offset), box.heightForWidth(offset + 1));
    EXPECT_EQ(box.heightForWidth(0), box.heightForWidth(offset + 1));
    EXPECT_TRUE(box.hasHeightForWidth());
}

TEST(WrapCheckBox, AClickOnTheSecondLineToggles) {
    WrapCheckBox box(QStringLiteral("Keep the sound going while the scene is off the air"));
    box.show();
    const int width = box.minimumSizeHint().width();
    box.resize(width, box.heightForWidth(width));
    ASSERT_GT(box.height(), box.sizeHint().height());
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(width - 3, box.height() - 3));
    EXPECT_TRUE(box.isChecked());
    box.grab();  // paints without a fault
}

}  // namespace
}  // namespace tandra
