#include "selftest/hooks/settings/package_hooks.h"

#include <QApplication>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>

#include "core/core_client.h"
#include "selftest/harness/routines.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "sources/packages/import_sheet.h"
#include "sources/tandra_files.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

constexpr int kPackageExportMs = 2500;
constexpr int kPackageImportMs = 1200;
constexpr int kPackageImportPictureMs = 800;
constexpr int kPackageReplyBytes = 4000;
// The core reads the package on the pool; only a hang takes this long.
constexpr int kPackageInspectLimitMs = 60000;
constexpr int kPackageInspectSliceMs = 20;

bool packageReplyOk(const QJsonObject& reply) {
    return reply.value(QStringLiteral("ok")) == QJsonValue(true);
}

// The main window on screen, so that its picture shows what the package did.
void showPackageWindow(const HookFrame& frame) {
    if (frame.window != nullptr) {
        frame.window->show();
    }
}

HookRow packageExportRow() {
    HookRow row;
    row.name = QStringLiteral("--export");
    row.value = ValueKind::Text;
    row.run = RunKind::Picture;
    row.exitCodes = {0, 3};
    row.arm = [](HookFrame& frame, const QString& value) {
        showPackageWindow(frame);
        const int delay = kPackageExportMs + switchNumber(frame.arguments, QStringLiteral("--wait"));
        QTimer::singleShot(delay, frame.app, [value, main = QPointer<MainWindow>(frame.main), path = frame.picturePath] {
            endRun(packageExportStep(value, main.data(), path));
        });
    };
    return row;
}

HookRow packageImportRow() {
    HookRow row;
    row.name = QStringLiteral("--import");
    row.value = ValueKind::Path;
    row.run = RunKind::Picture;
    row.editsCollection = true;
    row.exitCodes = {0, 2, 3};
    row.arm = [](HookFrame& frame, const QString& package) {
        showPackageWindow(frame);
        QTimer::singleShot(kPackageImportMs, frame.app,
                           [package, client = frame.client, main = QPointer<MainWindow>(frame.main),
                            path = frame.picturePath] {
                               if (client == nullptr || main.isNull()) {
                                   endRun(3);
                                   return;
                               }
                               const bool imported = packageReplyOk(packageImportStep(package, *client, main.data()));
                               QTimer::singleShot(kPackageImportPictureMs, qApp, [imported, main, path] {
                                   const bool written = !main.isNull() && savePicture(main.data(), path);
                                   endRun(imported && written ? 0 : 3);
                               });
                           });
    };
    return row;
}

}  // namespace

ExportTarget exportTargetOf(const QString& value) {
    const qsizetype colon = value.indexOf(QLatin1Char(':'));
    return {value.left(colon), value.mid(colon + 1)};
}

QString packageReplyLine(const QString& name, const QJsonObject& reply) {
    return name + QStringLiteral(": ") +
           QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact).left(kPackageReplyBytes));
}

int packageExportStep(const QString& value, MainWindow* main, const QString& picturePath) {
    if (main == nullptr || main->files() == nullptr) {
        qInfo().noquote() << packageReplyLine(QStringLiteral("export"),
                                              {{QStringLiteral("error"), QStringLiteral("no main window")}});
        return 3;
    }
    const ExportTarget target = exportTargetOf(value);
    const QJsonObject reply = main->files()->exportNow(target.kind, target.target, QString());
    qInfo().noquote() << packageReplyLine(QStringLiteral("export"), reply);
    savePicture(main, picturePath);
    return packageReplyOk(reply) ? 0 : 3;
}

QJsonObject packageImportStep(const QString& path, CoreClient& client, MainWindow* main) {
    QJsonObject reply;
    if (main->files() == nullptr) {
        reply = {{QStringLiteral("error"), QStringLiteral("no main window")}};
    } else {
        // The sheet reads the package once it is shown; it stays off the screen.
        ImportSheet sheet(client, path, main);
        sheet.setAttribute(Qt::WA_DontShowOnScreen);
        sheet.show();
        if (!waitForCondition([&sheet] { return sheet.ready(); }, kPackageInspectLimitMs, kPackageInspectSliceMs)) {
            reply = {{QStringLiteral("error"), QStringLiteral("the package was not read")}};
        } else if (packageReplyOk(sheet.info()) && sheet.canApply()) {
            reply = main->files()->applyNow(path, sheet.info(), sheet.mediaDir(), sheet.profile());
        } else {
            QString error = sheet.info().value(QStringLiteral("error")).toString();
            if (error.isEmpty()) {
                error = sheet.info().value(QStringLiteral("refused")).toString();
            }
            reply = {{QStringLiteral("error"), error}};
        }
        sheet.hide();
    }
    qInfo().noquote() << packageReplyLine(QStringLiteral("import"), reply);
    return reply;
}

std::vector<HookRow> packageHooks() {
    return {packageExportRow(), packageImportRow()};
}

}  // namespace tandra::selftest
