#include "live/promo/orbisk_nudge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace tandra::orbisk {

Nudge::Nudge(ThemeHooks hooks, QWidget* parent) : Card(std::move(hooks), QStringLiteral("color.surface.overlay"), parent) {
    setObjectName(QStringLiteral("OrbiskNudge"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 5, 4, 5);
    layout->setSpacing(7);
    mark_ = new QLabel;
    mark_->setObjectName(QStringLiteral("OrbiskMark"));
    addMark(mark_, 14);
    layout->addWidget(mark_, 0, Qt::AlignVCenter);
    add_ = new QPushButton(tr("Add Orbisk too: lowest latency, and your viewers get their own mixer"));
    add_->setObjectName(QStringLiteral("OrbiskNudgeAdd"));
    add_->setFlat(true);
    add_->setCursor(Qt::PointingHandCursor);
    add_->setToolTip(tr("Sign in with your Orbisk account"));
    layout->addWidget(add_, 1, Qt::AlignLeft | Qt::AlignVCenter);
    dismiss_ = new QToolButton;
    dismiss_->setObjectName(QStringLiteral("OrbiskNudgeDismiss"));
    dismiss_->setText(QStringLiteral("\u2715"));
    dismiss_->setAutoRaise(true);
    dismiss_->setAccessibleName(tr("Dismiss"));
    dismiss_->setToolTip(tr("Don't suggest Orbisk here again"));
    dismiss_->setCursor(Qt::PointingHandCursor);
    layout->addWidget(dismiss_, 0, Qt::AlignVCenter);
    connect(add_, &QPushButton::clicked, this, &Nudge::addRequested);
    connect(dismiss_, &QToolButton::clicked, this, &Nudge::dismissed);
    restyle();
}

void Nudge::restyle() {
    Card::restyle();
    add_->setStyleSheet(QStringLiteral("QPushButton#OrbiskNudgeAdd { background: transparent; border: none; padding: 0; "
                                       "text-align: left; color: %1; }QPushButton#OrbiskNudgeAdd:hover { color: %2; "
                                       "text-decoration: underline; }")
                            .arg(rgbaCss(colors().secondary), rgbaCss(colors().link)));
    dismiss_->setStyleSheet(QStringLiteral("QToolButton#OrbiskNudgeDismiss { background: transparent; border: none; "
                                           "padding: 2px 6px; color: %1; }QToolButton#OrbiskNudgeDismiss:hover { color: %2; }")
                                .arg(rgbaCss(colors().secondary), rgbaCss(colors().text)));
}

}  // namespace tandra::orbisk
