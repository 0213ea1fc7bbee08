#include "selftest/hooks/mixer/check_sources.h"

#include <QDockWidget>
#include <QFrame>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>

#include <algorithm>

#include "core/core_client.h"
#include "selftest/harness/hook_frame.h"
#include "sources/new_source_values.h"
#include "sources/source_names.h"
#include "sources/typed_values.h"
#include "window/dock_layer.h"
#include "window/main_window.h"

namespace tandra::selftest {

QString addCheckSource(CoreClient& client, const char* typeId, const QString& wanted, const QString& device) {
    const QString type = QString::fromLatin1(typeId);
    QJsonObject values;
    if (type != QLatin1String("tandra.media")) {
        values.insert("device", typedText(device));
    }
    const QString unique = uniqueName(client.readers(), wanted);
    const QJsonArray commands = newSourceValues(client, type, unique, values, false, {});
    if (commands.isEmpty() || !client.transact(QObject::tr("Add %1").arg(wanted), commands)) {
        return {};
    }
    return commands.first().toObject().value("id").toString();
}

QList<QFrame*> collectMixerStrips(QWidget* content) {
    QList<QFrame*> strips;
    for (QFrame* frame : content->findChildren<QFrame*>(QStringLiteral("MixerStrip"))) {
        if (frame->isVisibleTo(content)) {
            strips << frame;
        }
    }
    std::stable_sort(strips.begin(), strips.end(), [](const QFrame* a, const QFrame* b) { return a->x() < b->x(); });
    return strips;
}

int stripsSmallestHeight(QWidget* content) {
    int tallest = 0;
    for (const QFrame* strip : collectMixerStrips(content)) {
        tallest = std::max(tallest, strip->minimumSizeHint().expandedTo(strip->minimumSize()).height());
    }
    return tallest;
}

void raisePanel(HookFrame& frame, const QString& id) {
    if (frame.main == nullptr || frame.main->docks() == nullptr) {
        return;
    }
    if (QDockWidget* dock = frame.main->docks()->panel(id)) {
        dock->show();
        dock->raise();
    }
}

}  // namespace tandra::selftest
