#include "live/promo/orbisk_spotlight.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tandra::orbisk {
namespace {

QFont weighted(QFont font, QFont::Weight weight, int pixelStep, double pointStep) {
    font.setWeight(weight);
    if (font.pixelSize() > 0) {
        font.setPixelSize(font.pixelSize() + pixelStep);
    } else if (pointStep != 0) {
        font.setPointSizeF(font.pointSizeF() + pointStep);
    }
    return font;
}

}  // namespace

Spotlight::Spotlight(ThemeHooks hooks, QWidget* parent) : Card(std::move(hooks), QStringLiteral("color.window"), parent) {
    setObjectName(QStringLiteral("OrbiskSpotlight"));
    setGradient(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(14);
    mark_ = new QLabel;
    mark_->setObjectName(QStringLiteral("OrbiskMark"));
    addMark(mark_, 44);
    layout->addWidget(mark_, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    title_ = new QLabel(tr("Stream to Orbisk too"));
    title_->setObjectName(QStringLiteral("OrbiskTitle"));
    title_->setFont(weighted(title_->font(), QFont::DemiBold, 2, 1.5));
    texts->addWidget(title_);
    points_ = new QLabel;
    points_->setObjectName(QStringLiteral("OrbiskPoints"));
    points_->setTextFormat(Qt::RichText);
    points_->setWordWrap(true);
    texts->addWidget(points_);
    texts->addSpacing(2);
    link_ = makeLink(tr("Learn more at %1"), siteUrl().host());
    link_->setObjectName(QStringLiteral("OrbiskLink"));
    texts->addWidget(link_);
    layout->addLayout(texts, 1);
    connect_ = new QPushButton(tr("Connect Orbisk"));
    connect_->setObjectName(QStringLiteral("OrbiskConnect"));
    connect_->setCursor(Qt::PointingHandCursor);
    connect_->setToolTip(tr("Sign in with your Orbisk account. Studio sends to it over Quillet."));
    connect_->setFont(weighted(connect_->font(), QFont::DemiBold, 0, 0));
    layout->addWidget(connect_, 0, Qt::AlignVCenter);
    connected_ = new QLabel;
    connected_->setObjectName(QStringLiteral("OrbiskConnected"));
    connected_->setTextFormat(Qt::PlainText);
    connected_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connected_->hide();
    layout->addWidget(connected_, 0, Qt::AlignVCenter);
    connect(connect_, &QPushButton::clicked, this, &Spotlight::connectRequested);
    restyle();
}

void Spotlight::setConnected(const QString& handle) {
    handle_ = handle;
    connect_->setVisible(handle.isEmpty());
    connected_->setVisible(!handle.isEmpty());
    connected_->setText(handle.isEmpty() ? QString() : tr("Connected ✓\n@%1").arg(handle));
    title_->setText(handle.isEmpty() ? tr("Stream to Orbisk too") : tr("Orbisk is connected"));
}

void Spotlight::restyle() {
    Card::restyle();
    const CardColors c = colors();
    title_->setStyleSheet(QStringLiteral("QLabel { color: %1; background: transparent; }").arg(rgbaCss(c.text)));
    const QString bullet =
        QStringLiteral("<span style=\"color: %1; font-weight: 700;\">•</span>&nbsp;&nbsp;").arg(c.link.name());
    points_->setText(QStringLiteral("%1%2<br>%1%3")
                         .arg(bullet, tr("The first and only platform with a viewer-facing audio mixer").toHtmlEscaped(),
                              tr("The lowest latency on the internet, over Quillet").toHtmlEscaped()));
    points_->setStyleSheet(QStringLiteral("QLabel { color: %1; background: transparent; }").arg(rgbaCss(c.secondary)));
    connected_->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: transparent; font-weight: 600; }").arg(rgbaCss(c.link)));
    const int radius = hooks().number ? hooks().number(QStringLiteral("radius.control")) : 6;
    connect_->setStyleSheet(
        QStringLiteral("QPushButton#OrbiskConnect { background: %1; color: %2; border: none; border-radius: %3px; "
                       "padding: 7px 16px; }QPushButton#OrbiskConnect:hover { background: %4; }"
                       "QPushButton#OrbiskConnect:pressed { background: %5; }QPushButton#OrbiskConnect:focus { "
                       "outline: none; border: 2px solid %6; padding: 5px 14px; }")
            .arg(rgbaCss(c.gold), rgbaCss(c.onGold))
            .arg(radius)
            .arg(rgbaCss(over(QColor(255, 255, 255, 36), c.gold)), rgbaCss(over(QColor(0, 0, 0, 26), c.gold)),
                 rgbaCss(c.focus)));
}

}  // namespace tandra::orbisk
