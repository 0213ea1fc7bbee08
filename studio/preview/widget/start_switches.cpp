// The process-wide switches start-up hands the core before anything is drawn: decoding on the
// graphics card and the web engine with its store folder. A core that lacks one of them keeps
// its own default; the settings stay as the user chose them and the log says so once.

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include "core/optional_core_entry.h"
#include "preview/widget/preview_widget.h"

namespace tandra {
namespace {

template <typename Function>
Function* switchEntry(const char* name) {
    Function* entry = optionalCoreEntry<Function>(name);
    if (!entry) {
        qInfo("[preview] this core has no %s; it keeps its own default", name);
    }
    return entry;
}

}  // namespace

bool PreviewWidget::hardwareDecoding() {
    return QSettings().value("performance/hwDecode", true).toBool();
}

void PreviewWidget::applyHardwareDecoding() {
    using Entry = void(int32_t);
    static Entry* const entry = switchEntry<Entry>("core_set_hardware_decoding");
    if (entry) {
        entry(hardwareDecoding() ? 1 : 0);
    }
}

bool PreviewWidget::useWebView2() {
    bool ok = false;
    const int engine = QSettings().value("web/engine", 0).toInt(&ok);
    return ok && engine == 1;
}

QString PreviewWidget::webStoreFolder() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return data.isEmpty() ? QString() : QDir(data).filePath(QStringLiteral("web-store"));
}

void PreviewWidget::applyWebSettings() {
    using EngineEntry = void(int32_t);
    using FolderEntry = void(const char*);
    static EngineEntry* const engine = switchEntry<EngineEntry>("core_set_use_webview2");
    static FolderEntry* const folder = switchEntry<FolderEntry>("core_set_web_store_dir");
    if (engine) {
        engine(useWebView2() ? 1 : 0);
    }
    const QString store = webStoreFolder();
    if (folder && !store.isEmpty()) {
        folder(store.toUtf8().constData());
    }
}

}  // namespace tandra
