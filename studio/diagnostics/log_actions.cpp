#include "diagnostics/log_actions.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QDebug>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QJsonValue>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QStatusBar>
#include <QSysInfo>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>

#include "diagnostics/session_log.h"
#include "diagnostics/upload_progress.h"

namespace tandra::logupload {
namespace {

QString trLog(const char* text) {
    return QCoreApplication::translate("QObject", text);
}

QString noLogText() {
    return trLog("Studio isn't keeping a log file this session.");
}

// A plain-text box: a log's path is shown as written, never read as markup.
void showLogBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                const QString& text) {
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// Opens the folder that holds a file, or the folder itself, in the file manager.
bool revealInFileManager(const QString& path, QString* error) {
    const QFileInfo info(path);
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(folder))) {
        return true;
    }
    *error = trLog("Couldn't open the file manager on %1.").arg(folder);
    return false;
}

UploadServices& uploadServices() {
    static UploadServices services;
    return services;
}

}  // namespace

QString logFilesTarget(const QString& current, const QString& folder) {
    if (!current.isEmpty() && QFileInfo::exists(current)) {
        return current;
    }
    return folder;
}

void showLogFiles(QWidget* parent) {
    const QString target = logFilesTarget(sessionlog::currentPath(), sessionlog::folder());
    QString error;
    if (target.isEmpty() || !revealInFileManager(target, &error)) {
        showLogBox(parent, QMessageBox::Information, trLog("Log Files"),
                   error.isEmpty() ? noLogText() : error);
    }
}

void startFreshLog(QWidget* parent, const sessionlog::OpenCollection* open) {
    QString error;
    QString message;
    if (sessionlog::startFresh(open, &error)) {
        message = trLog("Started a fresh log");
    } else {
        message = trLog("Couldn't start a fresh log: %1").arg(error);
        qWarning().noquote() << "Start a Fresh Log:" << error;
    }
    QStatusBar* bar = nullptr;
    if (auto* window = qobject_cast<QMainWindow*>(parent ? parent->window() : nullptr)) {
        bar = window->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly);
    }
    if (bar != nullptr && bar->isVisible()) {
        bar->showMessage(message, 5000);
    } else {
        QToolTip::showText(QCursor::pos(), message, parent, QRect(), 4000);
    }
}

void setUploadServices(UploadServices services) {
    uploadServices() = std::move(services);
}

void upload(QWidget* parent, bool previous) {
    uploadFile(parent, previous ? sessionlog::previousPath() : sessionlog::currentPath(), previous);
}

void uploadFile(QWidget* parent, const QString& path, bool previous) {
    const QString title = trLog("Upload Log");
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        showLogBox(parent, QMessageBox::Information, title,
                   previous ? trLog("There's no log from a previous session.") : noLogText());
        return;
    }
    const auto send = uploadServices().send;
    if (!send) {
        // A program without the core's log service (a test of the menu): say where the log is.
        const QString failure =
            trLog("this Studio has no log service to send it to. The log is at %1").arg(path);
        qWarning().noquote() << "Log upload failed:" << failure;
        showLogBox(parent, QMessageBox::Warning, title,
                   trLog("Couldn't upload the log: %1").arg(failure));
        return;
    }
    const QByteArray file = path.toUtf8();
    const QByteArray kind = previous ? QByteArrayLiteral("previous") : QByteArrayLiteral("current");
    const QByteArray version = QCoreApplication::applicationVersion().toUtf8();
    const QByteArray system =
        (QSysInfo::prettyProductName() + QLatin1Char(' ') + QSysInfo::currentCpuArchitecture())
            .toUtf8();
    // Only the four texts go to the worker: nothing of the window or the log's state.
    uploadprogress::Job job = [send, file, kind, version, system] {
        // A log that just stopped being current is whole on disk first (a fresh log's switch).
        (void)sessionlog::waitForFreshLog(3000);
        return send(file, kind, version, system);
    };
    const QPointer<QWidget> owner(parent);
    uploadprogress::Done done = [owner](uploadprogress::Outcome outcome, const QJsonObject& reply) {
        QWidget* over = owner.data();
        if (outcome == uploadprogress::Outcome::Cancelled) {
            qInfo().noquote() << "Log upload cancelled";
            return;
        }
        const QString link = reply.value(QLatin1String("url")).toString();
        if (outcome == uploadprogress::Outcome::Finished && !link.isEmpty()) {
            qInfo().noquote() << "Log uploaded:" << link;
            showUploaded(over, link, reply.value(QLatin1String("expires_at")).toString());
            return;
        }
        QString failure;
        if (outcome == uploadprogress::Outcome::TimedOut) {
            failure = trLog("the log service didn't answer in time.");
        } else if (const QJsonValue error = reply.value(QLatin1String("error")); error.isString()) {
            failure = error.toString();
        } else {
            failure = trLog("The upload didn't finish.");
        }
        qWarning().noquote() << "Log upload failed:" << failure;
        showLogBox(over, QMessageBox::Warning, trLog("Upload Log"),
                   trLog("Couldn't upload the log: %1").arg(failure));
    };
    uploadprogress::start(parent, QStringLiteral("log-upload"), title,
                          trLog("Uploading %1…").arg(QFileInfo(path).fileName()), std::move(job),
                          std::move(done), kUploadTimeoutMs);
}

QDialog* showUploaded(QWidget* parent, const QString& link, const QString& expiresAt) {
    auto* dialog = new QDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(trLog("Log Uploaded"));
    auto* layout = new QVBoxLayout(dialog);
    auto* intro =
        new QLabel(trLog("Your log is uploaded. Share this link with the Tandra team:"), dialog);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* row = new QHBoxLayout();
    auto* field = new QLineEdit(link, dialog);
    field->setReadOnly(true);
    field->setMinimumWidth(380);
    field->selectAll();
    row->addWidget(field, 1);
    auto* copy = new QPushButton(trLog("Copy"), dialog);
    row->addWidget(copy, 0);
    layout->addLayout(row);
    const QDateTime expires = QDateTime::fromString(expiresAt, Qt::ISODate);
    if (expires.isValid()) {
        auto* until = new QLabel(
            trLog("The link works until %1.")
                .arg(QLocale().toString(expires.toLocalTime().date(), QLocale::LongFormat)),
            dialog);
        until->setObjectName(QStringLiteral("Muted"));
        layout->addWidget(until);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    QPushButton* open = buttons->addButton(trLog("Open in Browser"), QDialogButtonBox::ActionRole);
    if (const auto& icon = uploadServices().linkIcon) {
        open->setIcon(icon());
    }
    // The icon stands after the text.
    open->setLayoutDirection(Qt::RightToLeft);
    layout->addWidget(buttons);

    QObject::connect(copy, &QPushButton::clicked, copy, [copy, link] {
        QGuiApplication::clipboard()->setText(link);
        copy->setText(trLog("Copied"));
        QTimer::singleShot(1500, copy, [copy] { copy->setText(trLog("Copy")); });
    });
    QObject::connect(open, &QPushButton::clicked, dialog,
                     [link] { QDesktopServices::openUrl(QUrl(link, QUrl::TolerantMode)); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
    dialog->setWindowModality(Qt::NonModal);
    dialog->show();
    return dialog;
}

}  // namespace tandra::logupload
