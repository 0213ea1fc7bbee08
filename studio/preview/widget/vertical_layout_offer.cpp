// The vertical preview's offer of a layout of its own: while the shown scene has none on the
// vertical canvas, the preview shows its horizontal layers fitted, and the badge over the canvas
// says so and makes a linked copy of the horizontal layout or an empty one.

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/core_client.h"
#include "preview/widget/preview_widget.h"

namespace tandra {

void PreviewWidget::buildFitBadge() {
    fitBadge_ = new QWidget(this);
    fitBadge_->setObjectName(QStringLiteral("FitBadge"));
    fitBadge_->setAttribute(Qt::WA_StyledBackground);
    auto* box = new QVBoxLayout(fitBadge_);
    box->setContentsMargins(10, 8, 10, 8);
    box->setSpacing(6);
    auto* note =
        new QLabel(tr("No vertical layout yet: this is the horizontal one, fitted."), fitBadge_);
    note->setObjectName(QStringLiteral("Muted"));
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignCenter);
    box->addWidget(note);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    auto* copy = new QToolButton(fitBadge_);
    copy->setText(tr("Make vertical layout"));
    copy->setToolTip(
        tr("Start from the horizontal layout: the same layers, fitted, linked so "
           "they show and hide together"));
    auto* empty = new QToolButton(fitBadge_);
    empty->setText(tr("Start empty"));
    buttons->addStretch(1);
    buttons->addWidget(copy);
    buttons->addWidget(empty);
    buttons->addStretch(1);
    box->addLayout(buttons);
    connect(copy, &QToolButton::clicked, this, [this] { makeVerticalLayout(true); });
    connect(empty, &QToolButton::clicked, this, [this] { makeVerticalLayout(false); });
}

bool PreviewWidget::needsVerticalLayout() const {
    const StateReaders& state = core_.readers();
    if (!vertical_ || state.activeVerticalCanvas().isEmpty()) {
        return false;
    }
    return !state.hasLayout(editedScene(), geometry_.canvas().value("id").toString());
}

void PreviewWidget::placeFitBadge() {
    if (!fitBadge_) {
        return;
    }
    const bool wanted = needsVerticalLayout();
    fitBadge_->setVisible(wanted);
    if (!wanted) {
        return;
    }
    // The floor wins over the ceiling on a very narrow preview.
    const int width = std::max(
        std::min(std::max(fitBadge_->minimumSizeHint().width(), 300), this->width() - 24), 120);
    fitBadge_->setFixedWidth(width);
    fitBadge_->adjustSize();
    fitBadge_->move((this->width() - fitBadge_->width()) / 2,
                    static_cast<int>(canvasRect().top()) + 10);
    fitBadge_->raise();
}

void PreviewWidget::makeVerticalLayout(bool copy) {
    const QJsonObject from =
        copy ? QJsonObject{{"kind", "copy_from"},
                           {"canvas", core_.readers().mainCanvas().value("id").toString()}}
             : QJsonObject{{"kind", "empty"}};
    core_.transact(copy ? tr("Make vertical layout") : tr("Start an empty vertical layout"),
                   QJsonArray{QJsonObject{{"cmd", "create_layout"},
                                          {"scene", editedScene()},
                                          {"canvas", geometry_.canvas().value("id").toString()},
                                          {"from", from}}});
    // The press says the vertical canvas is the one being worked on, whatever the core said.
    emit activated(true);
}

}  // namespace tandra
