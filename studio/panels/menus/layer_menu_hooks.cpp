#include "panels/menus/layer_menu_hooks.h"

#include <QPointer>

namespace tandra {

QKeySequence renameShortcut() {
    return QKeySequence(Qt::Key_F2);
}

namespace layermenu {
namespace {

TimerMenuBuilder& timerBuilder() {
    static TimerMenuBuilder builder;
    return builder;
}

ClipboardReader& clipboardReader() {
    static ClipboardReader reader;
    return reader;
}

struct ReplaceHook {
    QPointer<QObject> guard;
    std::function<void(const QString&)> handler;
};

ReplaceHook& replaceHook() {
    static ReplaceHook hook;
    return hook;
}

}  // namespace

void setClipboardReader(ClipboardReader reader) {
    clipboardReader() = std::move(reader);
}

ClipboardState clipboardState() {
    const ClipboardReader reader = clipboardReader();
    return reader ? reader() : ClipboardState{};
}

void setReplaceSourceHandler(QObject* guard, std::function<void(const QString&)> handler) {
    ReplaceHook& hook = replaceHook();
    hook.guard = handler ? guard : nullptr;
    hook.handler = std::move(handler);
}

bool replaceSourceAvailable() {
    const ReplaceHook& hook = replaceHook();
    return hook.handler && !hook.guard.isNull();
}

void replaceSource(const QString& layerId) {
    if (!replaceSourceAvailable()) {
        return;
    }
    // A copy: the handler may register another one.
    const std::function<void(const QString&)> handler = replaceHook().handler;
    handler(layerId);
}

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

}  // namespace layermenu
}  // namespace tandra
