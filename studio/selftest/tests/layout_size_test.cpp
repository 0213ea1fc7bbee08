// The smallest size a layout grants a widget: the hints by its size policy, bounded by its maximum,
// replaced by an explicit minimum, never below 0.

#include <gtest/gtest.h>

#include <QWidget>

#include "selftest/harness/layout_size.h"

namespace tandra::selftest {
namespace {

class Hinted : public QWidget {
  public:
    Hinted(QSize hint, QSize minimumHint) : hint_(hint), minimumHint_(minimumHint) {}
    QSize sizeHint() const override { return hint_; }
    QSize minimumSizeHint() const override { return minimumHint_; }

  private:
    QSize hint_;
    QSize minimumHint_;
};

TEST(SmallestLayoutSize, FollowsThePolicyTheBoundsAndAnExplicitMinimum) {
    using P = QSizePolicy;
    const struct {
        const char* name;
        QSize hint;
        QSize minimumHint;
        P::Policy horizontal;
        P::Policy vertical;
        QSize maximum;  // invalid: none
        QSize minimum;  // 0: none
        QSize smallest;
    } cases[] = {
        {"preferred shrinks to the minimum hint", {120, 30}, {40, 20}, P::Preferred, P::Preferred, {}, {0, 0}, {40, 20}},
        {"fixed keeps the hint", {120, 30}, {40, 20}, P::Fixed, P::Fixed, {}, {0, 0}, {120, 30}},
        {"minimum takes the larger hint", {30, 10}, {40, 20}, P::Minimum, P::MinimumExpanding, {}, {0, 0}, {40, 20}},
        {"expanding and maximum shrink", {120, 30}, {40, 20}, P::Expanding, P::Maximum, {}, {0, 0}, {40, 20}},
        {"ignored is nothing", {120, 30}, {40, 20}, P::Ignored, P::Fixed, {}, {0, 0}, {0, 30}},
        {"ignored with an explicit minimum", {120, 30}, {40, 20}, P::Ignored, P::Fixed, {}, {55, 0}, {55, 30}},
        {"the maximum bounds it", {120, 30}, {40, 20}, P::Fixed, P::Fixed, {100, 25}, {0, 0}, {100, 25}},
        {"an explicit minimum wins over a smaller maximum", {120, 30}, {40, 20}, P::Fixed, P::Fixed, {100, 25}, {0, 28}, {100, 28}},
        {"invalid hints are 0", {-1, -1}, {-1, -1}, P::Preferred, P::Preferred, {}, {0, 0}, {0, 0}},
        {"an invalid hint under fixed is 0", {-1, -1}, {-1, -1}, P::Fixed, P::Fixed, {}, {0, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Hinted widget(c.hint, c.minimumHint);
        widget.setSizePolicy(c.horizontal, c.vertical);
        if (c.maximum.isValid()) {
            widget.setMaximumSize(c.maximum);
        }
        widget.setMinimumSize(c.minimum);
        EXPECT_EQ(smallestLayoutSize(widget), c.smallest);
    }
}

}  // namespace
}  // namespace tandra::selftest
