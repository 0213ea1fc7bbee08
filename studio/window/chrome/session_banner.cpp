#include "window/chrome/session_banner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "window/header_bar.h"

namespace tandra {

SessionBanner::SessionBanner(QWidget* parent, bool showAction) : QFrame(parent) {
    setObjectName(QStringLiteral("SessionBanner"));
    setFocusPolicy(Qt::NoFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 8, 8);
    row->setSpacing(12);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    title_ = new QLabel;
    title_->setObjectName(QStringLiteral("SessionBannerTitle"));
    detail_ = new QLabel;
    detail_->setObjectName(QStringLiteral("Muted"));
    for (QLabel* label : {title_, detail_}) {
        label->setWordWrap(true);
        // Names of scenes, captures and plug-ins reach these lines: never as markup.
        label->setTextFormat(Qt::PlainText);
        lines->addWidget(label);
    }
    row->addLayout(lines, 1);
    action_ = new QPushButton(tr("Sign in again…"));
    action_->setProperty("variant", QStringLiteral("primary"));
    action_->setFocusPolicy(Qt::NoFocus);
    connect(action_, &QPushButton::clicked, this, &SessionBanner::signInClicked);
    connect(action_, &QPushButton::clicked, this, &SessionBanner::actionClicked);
    row->addWidget(action_, 0, Qt::AlignVCenter);
    action_->setVisible(showAction);
    QToolButton* dismiss = HeaderBar::makeIconButton(QStringLiteral("x"), tr("Dismiss"), {});
    dismiss->setObjectName(QStringLiteral("SessionBannerDismiss"));
    dismiss->setFocusPolicy(Qt::NoFocus);
    connect(dismiss, &QToolButton::clicked, this, &QWidget::hide);
    row->addWidget(dismiss, 0, Qt::AlignVCenter);
    hide();
}

void SessionBanner::showMessage(const QString& title, const QString& detail) {
    title_->setText(title);
    detail_->setText(detail);
    detail_->setVisible(!detail.isEmpty());
    show();
}

void SessionBanner::setAction(const QString& text) {
    action_->setText(text);
    action_->setVisible(!text.isEmpty());
}

}  // namespace tandra
