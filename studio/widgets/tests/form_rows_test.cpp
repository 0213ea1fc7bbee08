// A form that shows some of its rows at a time: however rows come and go, the shown ones stand in
// the order they were added, each as tall as it asks (a wrapped note as its text needs, not
// more), and a hidden one takes no room.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include <string>
#include <vector>

#include "testing/layout_fit.h"
#include "testing/qt_eventually.h"
#include "widgets/form_rows.h"

namespace tandra {
namespace {

TEST(FormRows, ShownRowsKeepTheirOrderAndTheirHeightsAsRowsComeAndGo) {
    QWidget page;
    auto* form = new QFormLayout(&page);
    form->setVerticalSpacing(10);
    FormRows rows(form);
    auto* note = new QLabel(
        "A note long enough to wrap over a few lines at this width, so that the form works its heights "
        "out for the width it is given.");
    note->setWordWrap(true);
    std::vector<QWidget*> fields{new QLineEdit, note, new QLineEdit, new QLineEdit, new QLineEdit};
    rows.add("First", fields[0]);
    rows.add("", fields[1]);
    rows.add("Second", fields[2]);
    rows.add("Third", fields[3]);
    rows.add("Fourth", fields[4]);
    rows.setShown(fields[0], false);
    page.resize(320, 600);
    page.show();
    ASSERT_TRUE(testing_support::exposed(&page));
    // Each step shows or hides one row; the first ones move a shown row into a line a row hidden
    // since held (where the form alone squeezed it to nothing).
    const struct {
        int field;
        bool shown;
    } steps[] = {{3, false}, {0, true}, {4, false}, {2, false}, {3, true}, {4, true}, {0, false}, {2, true}, {0, true}};
    for (const auto& step : steps) {
        SCOPED_TRACE("row " + std::to_string(step.field) + (step.shown ? " shown" : " hidden"));
        rows.setShown(fields[step.field], step.shown);
        QApplication::processEvents();
        EXPECT_EQ(rows.shown(fields[step.field]), step.shown);
        EXPECT_EQ(testing_support::cutOrOverlapping(page), "");
        int below = -1;
        for (QWidget* field : fields) {
            EXPECT_EQ(field->isVisible(), rows.shown(field));
            if (!rows.shown(field)) {
                continue;
            }
            EXPECT_GT(field->y(), below) << "out of order";
            below = field->y() + field->height();
            const int wanted = field->hasHeightForWidth() ? field->heightForWidth(field->width())
                                                           : field->sizeHint().height();
            EXPECT_EQ(field->height(), wanted) << field->metaObject()->className();
        }
    }
}

}  // namespace
}  // namespace tandra
