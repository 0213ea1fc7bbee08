#include "panels/menus/layer_menu_hooks.h"

namespace tandra::layermenu {
namespace {

TimerMenuBuilder& timerBuilder() {
    static TimerMenuBuilder builder;
    return builder;
}

}  // namespace

void setTimerMenuBuilder(TimerMenuBuilder builder) {
    timerBuilder() = std::move(builder);
}

bool hasTimerMenu() {
    return static_cast<bool>(timerBuilder());
}

void addTimerMenu(QMenu* menu, CoreClient& client, const QString& sourceId, QObject* context) {
    // A copy: an entry's work may install another builder while this one runs.
    const TimerMenuBuilder builder = timerBuilder();
    if (builder) {
        builder(menu, client, sourceId, context);
    }
}

bool isLiveSourceType(const QString& typeId) {
    static const char* const kLive[] = {
        "tandra.ndi",          "tandra.chat",    "tandra.spout",           "tandra.media",
        "tandra.camera",       "tandra.browser", "tandra.display_capture", "tandra.window_capture",
        "tandra.game_capture",
    };
    if (typeId.isEmpty()) {
        return false;
    }
    for (const char* live : kLive) {
        if (typeId == QLatin1String(live)) {
            return true;
        }
    }
    // Plug-ins' sources draw whatever they like, live.
    return typeId.startsWith(QLatin1String("plugin.")) || typeId.startsWith(QLatin1String("obs."));
}

}  // namespace tandra::layermenu
