#include "selftest/harness/run_steps.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QWidget>

#include "ffi/tandra_core.h"
#include "inspector/sections/effect_previews.h"
#include "panels/layers_panel.h"
#include "preview/transitions/transition_bar.h"
#include "selftest/harness/check_verdicts.h"

namespace tandra::selftest {

QString quitLiveLine(const QJsonObject& status) {
    return QStringLiteral("quit-live: live, %1 frames out; quitting")
        .arg(status.value(QStringLiteral("frames_published")).toInteger(0));
}

void quitWhenLive(TandraCore* core) {
    qInfo().noquote() << quitLiveLine(readCoreReply(core_live_status(core)));
    QCoreApplication::quit();
}

void closeTransitionList(QWidget* window) {
    auto* bar = window != nullptr ? window->findChild<TransitionBar*>() : nullptr;
    if (bar != nullptr && bar->transitionBox() != nullptr) {
        bar->transitionBox()->hidePopup();
    }
}

bool endWaitOnEffectRender(QEventLoop& loop, bool started) {
    if (started || effectJobsRunning() > 0) {
        loop.quit();
        return true;
    }
    return false;
}

void followExpandedRows(LayersPanel* panel, std::shared_ptr<QSet<QString>> expanded) {
    if (panel == nullptr || !expanded) {
        return;
    }
    QObject::connect(panel, &LayersPanel::expandedChanged, panel,
                     [expanded](const QSet<QString>& rows) { *expanded = rows; });
}

}  // namespace tandra::selftest
