// What the applied theme draws, in pictures of real widgets: a field's hint reads on the dark
// fields, a card floating over a panel has a surface under every row, and a switch of the
// transitions bar that is on looks unlike one that is off.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "theme/colour_contrast.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

// The colour that stands out most from `back` in that part of the picture.
QColor strongestInk(const QImage& picture, const QRect& area, const QColor& back) {
    QColor strongest = back;
    double most = 1;
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor ink = picture.pixelColor(x, y);
            const double ratio = colour::contrastRatio(ink, back);
            if (ratio > most) {
                most = ratio;
                strongest = ink;
            }
        }
    }
    return strongest;
}

class ChromeLooks : public testing::Test {
  protected:
    void SetUp() override { ThemeManager::instance().applyToApplication(); }
    static QColor token(const char* name) { return ThemeManager::instance().color(QString::fromLatin1(name)); }
};

TEST_F(ChromeLooks, AFieldsHintReadsOnTheDarkField) {
    QLineEdit field;
    field.setPlaceholderText(QStringLiteral("Search platforms"));
    field.resize(240, 30);
    field.ensurePolished();
    const QImage picture = field.grab().toImage();
    const QColor base = field.palette().color(QPalette::Base);
    const QColor hint = strongestInk(picture, field.rect().adjusted(4, 4, -4, -4), base);
    // Readable, yet quieter than typed text.
    EXPECT_GE(colour::contrastRatio(hint, base), 3.0) << hint.name().toStdString();
    EXPECT_LT(colour::contrastRatio(hint, base), colour::contrastRatio(token("color.text"), base));
}

TEST_F(ChromeLooks, AFloatingCardHasASurfaceUnderItsFirstRow) {
    QWidget panel;
    panel.setObjectName(QStringLiteral("Panel"));
    panel.setAttribute(Qt::WA_StyledBackground);
    panel.resize(420, 240);
    auto* card = new QFrame(&panel);
    card->setObjectName(QStringLiteral("NewSourceCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    auto* rows = new QVBoxLayout(card);
    rows->addWidget(new QLabel(QStringLiteral("Mic")));
    rows->addWidget(new QLabel(QStringLiteral("Where its sound goes")));
    card->setGeometry(40, 40, 340, 160);
    const QImage picture = panel.grab().toImage();
    // Beside the first row's words, inside the rounded corners.
    const QColor under = picture.pixelColor(card->x() + card->width() - 30, card->y() + 14);
    EXPECT_EQ(under.rgb(), token("color.surface.raised").rgb()) << under.name().toStdString();
    EXPECT_NE(under.rgb(), token("color.surface").rgb());
}

TEST_F(ChromeLooks, AnOnSwitchOfTheTransitionsBarLooksOn) {
    QWidget bar;
    bar.setObjectName(QStringLiteral("TransitionBar"));
    auto* row = new QHBoxLayout(&bar);
    auto* on = new QToolButton;
    auto* off = new QToolButton;
    for (QToolButton* button : {on, off}) {
        button->setCheckable(true);
        button->setText(QStringLiteral("Show preview"));
        row->addWidget(button);
    }
    on->setChecked(true);
    bar.resize(360, 40);
    bar.show();
    QApplication::processEvents();
    const QImage onPicture = on->grab().toImage();
    const QImage offPicture = off->grab().toImage();
    const QPoint inside(4, on->height() / 2);
    const QColor onBack = onPicture.pixelColor(inside);
    EXPECT_GE(colour::contrastRatio(onBack, offPicture.pixelColor(inside)), 1.15)
        << onBack.name().toStdString();
    // Its edge is drawn in the accent.
    const QColor edge = onPicture.pixelColor(0, on->height() / 2);
    EXPECT_LT(colour::contrastRatio(edge, token("color.accent")), 1.3) << edge.name().toStdString();
}

TEST_F(ChromeLooks, TheHeadersLiveButtonShowsOnAirAndTroubleInItsColours) {
    QWidget bar;
    bar.setObjectName(QStringLiteral("HeaderBar"));
    bar.setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(&bar);
    auto* live = new QToolButton;
    live->setObjectName(QStringLiteral("LiveButton"));
    live->setCheckable(true);
    live->setText(QStringLiteral("Go live"));
    auto* plain = new QToolButton;
    plain->setText(QStringLiteral("Replay"));
    row->addWidget(live);
    row->addWidget(plain);
    bar.resize(360, 44);
    bar.show();
    QApplication::processEvents();
    const auto inside = [](QToolButton* button) {
        return button->grab().toImage().pixelColor(4, button->height() / 2).rgb();
    };
    EXPECT_EQ(inside(live), token("color.surface.raised").rgb()) << "off air, a button of its own";
    EXPECT_NE(inside(plain), token("color.surface.raised").rgb()) << "the header's other buttons are flat";
    live->setChecked(true);
    EXPECT_EQ(inside(live), token("color.live").rgb());
    live->setProperty("trouble", true);
    live->style()->unpolish(live);
    live->style()->polish(live);
    EXPECT_EQ(inside(live), token("color.warning").rgb());
}

}  // namespace
}  // namespace tandra
