#include "live/promo/orbisk_menu_card.h"

#include <QGridLayout>
#include <QLabel>

namespace tandra::orbisk {

MenuCard::MenuCard(ThemeHooks hooks, QWidget* parent) : Card(std::move(hooks), QStringLiteral("color.surface.overlay"), parent) {
    setObjectName(QStringLiteral("OrbiskCard"));
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setHorizontalSpacing(11);
    layout->setVerticalSpacing(3);
    layout->setColumnStretch(1, 1);
    mark_ = new QLabel;
    mark_->setObjectName(QStringLiteral("OrbiskMark"));
    layout->addWidget(mark_, 0, 0, 3, 1, Qt::AlignTop);
    heading_ = new QLabel(tr("Orbisk").toUpper());
    heading_->setObjectName(QStringLiteral("OrbiskHeading"));
    QFont font = heading_->font();
    font.setWeight(QFont::Bold);
    if (font.pixelSize() > 0) {
        font.setPixelSize(font.pixelSize() - 1);
    } else {
        font.setPointSizeF(font.pointSizeF() - 0.75);
    }
    heading_->setFont(font);
    layout->addWidget(heading_, 0, 1);
    about_ = new QLabel(tr("A modern streaming platform built on Quillet, an advanced super-low-latency protocol "
                           "that gives every viewer their own audio mixer."));
    about_->setObjectName(QStringLiteral("OrbiskAbout"));
    about_->setWordWrap(true);
    about_->setTextFormat(Qt::PlainText);
    layout->addWidget(about_, 1, 1);
    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("OrbiskStatus"));
    status_->setTextFormat(Qt::PlainText);
    layout->addWidget(status_, 1, 1);
    link_ = makeLink(tr("See it at %1"), siteUrl().host());
    link_->setObjectName(QStringLiteral("OrbiskLink"));
    layout->addWidget(link_, 2, 1);
    setDisconnected();
}

void MenuCard::setConnected(const QString& handle, bool overQuillet) {
    connected_ = true;
    clearMarks();
    addMark(mark_, 22);
    about_->hide();
    link_->hide();
    status_->setText((overQuillet ? tr("Connected over Quillet  ·  @%1") : tr("Connected  ·  @%1")).arg(handle));
    status_->show();
    restyle();
}

void MenuCard::setDisconnected() {
    connected_ = false;
    clearMarks();
    addMark(mark_, 30);
    about_->show();
    link_->show();
    status_->hide();
    restyle();
}

void MenuCard::restyle() {
    Card::restyle();
    heading_->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: transparent; letter-spacing: 1px; }").arg(rgbaCss(colors().text)));
    const QString secondary = QStringLiteral("QLabel { color: %1; background: transparent; }").arg(rgbaCss(colors().secondary));
    about_->setStyleSheet(secondary);
    status_->setStyleSheet(secondary);
}

}  // namespace tandra::orbisk
