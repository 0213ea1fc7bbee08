// The measure of a laid-out permissions page: rows counted, buttons below the rows by a pixel's
// margin, a button inside a row measured as a row's, and two touching texts reported once.

#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "selftest/hooks/settings/permission_rows_hook.h"

namespace tandra::selftest {
namespace {

// A page 400 × 300 with one row at (0, 0) 400 × 100.
struct Page {
    QWidget page;
    QFrame* row = new QFrame(&page);
    Page() {
        page.resize(400, 300);
        row->setObjectName("PermissionRow");
        row->setGeometry(0, 0, 400, 100);
        page.show();
    }
    QPushButton* buttonAt(int top, QWidget* parent = nullptr) {
        auto* button = new QPushButton("Done", parent != nullptr ? parent : &page);
        button->setGeometry(10, top, button->sizeHint().width(), button->sizeHint().height());
        button->show();
        return button;
    }
};

TEST(PermissionPage, AButtonOnTheRowsLastPixelRowOverlapsThemAndOneLowerDoesNot) {
    const struct {
        int top;
        bool overlaps;
    } cases[] = {{99, true}, {100, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.top);
        Page page;
        page.buttonAt(c.top);
        EXPECT_EQ(checkPermissionPage(&page.page, 1).contains("\"Done\" overlaps the rows"), c.overlaps)
            << checkPermissionPage(&page.page, 1).join("\n").toStdString();
    }
}

TEST(PermissionPage, AMissingRowIsCountedAndAButtonInARowIsARowsOwn) {
    Page page;
    // Inside the row, near its top: never "overlaps the rows", and it fits the row.
    page.buttonAt(5, page.row);
    const QStringList problems = checkPermissionPage(&page.page, 2);
    EXPECT_EQ(problems, QStringList{"1 rows, expected 2"});
}

TEST(PermissionPage, TwoTextsSharingAPixelAreReportedOnceEarlierFirst) {
    Page page;
    auto* first = new QLabel("Cameras", page.row);
    first->setGeometry(10, 10, 100, 30);
    auto* second = new QLabel("Allowed", page.row);
    second->setGeometry(109, 39, 100, 30);
    first->show();
    second->show();
    QStringList overlaps;
    for (const QString& problem : checkPermissionPage(&page.page, 1)) {
        if (problem.contains(" overlaps ")) {
            overlaps << problem;
        }
    }
    EXPECT_EQ(overlaps, QStringList{"row 1: \"Cameras\" at 10,10 100x30 overlaps \"Allowed\" at 109,39 100x30"});
}

}  // namespace
}  // namespace tandra::selftest
