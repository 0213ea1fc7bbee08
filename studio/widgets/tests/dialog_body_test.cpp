// A dialog's scrolling body asks for all of its content's height and can shrink to 160 pixels.

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QScrollBar>

#include "widgets/dialog_body.h"

namespace tandra {
namespace {

class Tall : public QWidget {
  public:
    explicit Tall(int height) : height_(height) {}
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int) const override { return height_; }
    QSize sizeHint() const override { return {400, height_}; }
    QSize minimumSizeHint() const override { return {250, 50}; }

  private:
    int height_;
};

TEST(DialogBody, WithoutContentItIsAPlainScrollArea) {
    DialogBody body(nullptr);
    QScrollArea plain;
    EXPECT_EQ(body.heightForWidth(300), 0);
    EXPECT_EQ(body.objectName(), "DialogBody");
    EXPECT_EQ(body.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_TRUE(body.hasHeightForWidth());
    EXPECT_STREQ(body.metaObject()->className(), "tandra::DialogBody");
}

TEST(DialogBody, ItAsksForAllOfTheContentAndShrinksTo160) {
    struct Row {
        int content;
        int minimumHeight;
    };
    for (const Row row : {Row{900, 160}, Row{100, 100}}) {
        SCOPED_TRACE(row.content);
        DialogBody body(new Tall(row.content));
        body.setContentsMargins(3, 5, 7, 11);
        EXPECT_EQ(body.sizeHint(), QSize(3 + 400 + 7, row.content + 5 + 11));
        const int minimumWidth = 3 + body.verticalScrollBar()->sizeHint().width() + 250 + 7;
        EXPECT_EQ(body.minimumSizeHint().width(), minimumWidth);
        EXPECT_EQ(body.minimumSizeHint().height(), std::min(row.content + 5 + 11, 160));
        EXPECT_LE(body.minimumSizeHint().height(), 160);
    }
}

}  // namespace
}  // namespace tandra
