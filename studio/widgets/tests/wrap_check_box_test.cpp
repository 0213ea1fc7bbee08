// A wrapping check box keeps its whole words while its drawn label breaks to fit its width.

#include <gtest/gtest.h>

#include "widgets/wrap_check_box.h"

namespace tandra {
namespace {

TEST(WrapCheckBox, ANarrowBoxBreaksItsLabelAndKeepsItsWords) {
    WrapCheckBox box(QStringLiteral("Even room for every octave of the sound"));
    box.show();
    box.resize(2000, 30);
    EXPECT_FALSE(box.text().contains(QLatin1Char('\n')));
    const int oneLine = box.heightForWidth(2000);
    box.resize(box.minimumSizeHint().width(), 30);
    EXPECT_GE(box.text().count(QLatin1Char('\n')), 3);
    EXPECT_GT(box.heightForWidth(box.width()), oneLine);
    EXPECT_EQ(box.words(), "Even room for every octave of the sound");
    QString joined = box.text();
    joined.replace(QLatin1Char('\n'), QLatin1Char(' '));
    EXPECT_EQ(joined, box.words());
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

}  // namespace
}  // namespace tandra
