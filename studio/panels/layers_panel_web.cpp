// The layers dock's web-page marks: a web page layer whose page did not load shows a warning
// mark with the page's message.

#include <QHash>
#include <QLabel>
#include <QTimer>

#include "panels/layers_panel.h"

namespace tandra {

void LayersPanel::setBrowserStateReader(BrowserStateReader reader) {
    browserState_ = std::move(reader);
    if (webPoll_ == nullptr) {
        webPoll_ = new QTimer(this);
        webPoll_->setInterval(1000);
        connect(webPoll_, &QTimer::timeout, this, &LayersPanel::updateWebMarks);
        webPoll_->start();
    }
    updateWebMarks();
}

void LayersPanel::updateWebMarks() {
    if (!browserState_) {
        return;
    }
    // Each page is asked once a pass, however many layers show it.
    QHash<QString, QJsonObject> pages;
    for (const auto& [sourceId, badge] : webBadges_) {
        if (badge.isNull()) {
            continue;
        }
        auto found = pages.find(sourceId);
        if (found == pages.end()) {
            found = pages.insert(sourceId, browserState_(sourceId));
        }
        const QString tooltip = webBadgeTooltip(found.value());
        if (badge->toolTip() != tooltip) {
            badge->setToolTip(tooltip);
        }
        const bool failed = !tooltip.isEmpty();
        if (badge->isVisibleTo(badge->parentWidget()) != failed) {
            badge->setVisible(failed);
        }
    }
}

}  // namespace tandra
