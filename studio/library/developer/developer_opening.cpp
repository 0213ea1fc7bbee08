#include "library/developer/developer_opening.h"

#include <QElapsedTimer>
#include <QJsonDocument>

#include "core/core_jobs.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "library/developer/developer_dialog.h"
#include "library/developer/theme_check.h"

namespace tandra {

std::function<QJsonObject(const QJsonObject&)> connectRequestFunction(std::shared_ptr<QTemporaryDir> folder) {
    return [folder](const QJsonObject& request) {
        const QByteArray text = QJsonDocument(request).toJson(QJsonDocument::Compact);
        return parseObject(takeCoreString(core_connect_request(text.constData())));
    };
}

DeveloperDialog* showDeveloper(QWidget* parent, const QString& path, std::shared_ptr<QTemporaryDir> folder) {
    DeveloperServices services;
    services.request = connectRequestFunction(std::move(folder));
    services.checkTheme = [](const QString& file) { return developer::checkThemeFile(file); };
    services.offThread = [](QObject* guard, std::function<QJsonObject()> job,
                            std::function<void(const QJsonObject&)> done) {
        offThread(guard, nullptr, std::move(job), std::move(done));
    };
    services.now = [] {
        static QElapsedTimer started = [] {
            QElapsedTimer timer;
            timer.start();
            return timer;
        }();
        return started.elapsed();
    };
    auto* dialog = new DeveloperDialog(std::move(services), path, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

}  // namespace tandra
