// The scenes dock's web-page warnings: the scenes whose web pages did not load, marked with an
// icon and listed in the row's tooltip.

#include <QTimer>

#include "core/core_client.h"
#include "panels/scenes_panel.h"
#include "panels/web_mark_delegate.h"

namespace tandra {

void ScenesPanel::setBrowserStateReader(BrowserStateReader reader) {
    browserState_ = std::move(reader);
    if (webPoll_ == nullptr) {
        webPoll_ = new QTimer(this);
        webPoll_->setInterval(1000);
        connect(webPoll_, &QTimer::timeout, this, &ScenesPanel::updateWebMarks);
        webPoll_->start();
    }
    updateWebMarks();
}

void ScenesPanel::updateWebMarks() {
    if (!browserState_) {
        return;
    }
    const StateReaders& state = core_.readers();
    QMap<QString, QString> table;
    for (int i = 0; i < list_->count(); ++i) {
        const QListWidgetItem* row = list_->item(i);
        if (row->data(kDividerRole).toBool()) {
            continue;
        }
        const QString id = row->data(kIdRole).toString();
        const QString warning = sceneWebWarning(state, id, browserState_);
        if (!warning.isEmpty()) {
            table.insert(id, warning);
        }
    }
    // A steady state touches no row and paints nothing.
    if (webWarningsShown_ && table == webWarnings_) {
        return;
    }
    webWarnings_ = table;
    webWarningsShown_ = true;
    const bool was = rebuilding_;
    rebuilding_ = true;
    for (int i = 0; i < list_->count(); ++i) {
        QListWidgetItem* row = list_->item(i);
        if (row->data(kDividerRole).toBool()) {
            continue;
        }
        const QString warning = table.value(row->data(kIdRole).toString());
        row->setData(WebMarkDelegate::kWarningRole, warning);
        row->setToolTip(
            sceneWebTooltip(row->data(WebMarkDelegate::kBaseTooltipRole).toString(), warning));
    }
    rebuilding_ = was;
    list_->viewport()->update();
}

}  // namespace tandra
