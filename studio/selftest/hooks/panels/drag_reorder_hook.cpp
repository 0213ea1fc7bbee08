#include "selftest/hooks/panels/drag_reorder_hook.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

#include "selftest/harness/steps.h"

namespace tandra::selftest {

int dragReorderCheck(CoreClient& core, const QString& value) {
    const QString mixerPrefix = QStringLiteral("mixer-");
    if (value.startsWith(mixerPrefix)) {
        const QString layout = value.mid(mixerPrefix.size());
        if (layout != QLatin1String("rows") && layout != QLatin1String("compact") &&
            layout != QLatin1String("vertical")) {
            return 2;
        }
        return mixerReorderCheck(core, layout);
    }
    if (value == QLatin1String("viewer-mix")) {
        return viewerMixCheck(core);
    }
    if (value == QLatin1String("filters")) {
        return filtersReorderCheck(core);
    }
    if (value == QLatin1String("steps")) {
        return stepsReorderCheck(core);
    }
    if (value == QLatin1String("playlist")) {
        return playlistReorderCheck(core);
    }
    if (value == QLatin1String("detector")) {
        return detectorWatchCheck(core);
    }
    std::printf("drag-reorder: unknown check %s\n", value.toLocal8Bit().constData());
    std::fflush(stdout);
    return 2;
}

HookRow dragReorderHook() {
    HookRow row;
    row.name = QStringLiteral("--drag-reorder");
    row.value = ValueKind::Text;
    row.run = RunKind::Normal;
    // The checks add their sources, filters, rules and detectors to the open collection.
    row.editsCollection = true;
    row.exitCodes = {0, 2, 4, 9};
    row.arm = [](HookFrame& frame, const QString& value) {
        QTimer::singleShot(0, frame.app, [client = frame.client, value] {
            endRun(client != nullptr ? dragReorderCheck(*client, value) : 9);
        });
    };
    return row;
}

}  // namespace tandra::selftest
