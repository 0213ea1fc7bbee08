#include "shell/eula.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QVBoxLayout>

// The front end's resources live in a static library: nothing references their registration
// unless it is called.
static void initStudioResources() {
    Q_INIT_RESOURCE(studio);
}

namespace tandra::eula {
namespace {
bool agreementNeeded = true;
}

QStringList formerOrganizations() {
    static const QStringList names{QStringLiteral("Dunmere"), QStringLiteral("Brackwater Media"),
                                   QStringLiteral("Orbisk")};
    return names;
}

QStringList installFolders() {
    QStringList folders;
    for (const char* variable : {"APPDATA", "LOCALAPPDATA"}) {
        const QString base = qEnvironmentVariable(variable);
        if (base.isEmpty()) {
            continue;
        }
        for (const QString& organization : formerOrganizations()) {
            folders.append(base + '/' + organization + QStringLiteral("/Tandra Studio"));
        }
    }
    for (auto kind : {QStandardPaths::AppConfigLocation, QStandardPaths::AppDataLocation,
                      QStandardPaths::AppLocalDataLocation}) {
        const QString folder = QStandardPaths::writableLocation(kind);
        if (!folder.isEmpty() && !folders.contains(folder)) {
            folders.append(folder);
        }
    }
    return folders;
}

bool isExistingInstall() {
    QSettings settings;
    for (const QString& key : settings.allKeys()) {
        if (!key.startsWith(QLatin1String("eula/"), Qt::CaseSensitive)) {
            return true;
        }
    }
    for (const QString& folder : installFolders()) {
        if (QFileInfo::exists(folder)) {
            return true;
        }
    }
    return false;
}

bool prepare() {
    QSettings settings;
    if (settings.contains("eula/accepted_version")) {
        agreementNeeded = false;
        return false;
    }
    if (settings.value("eula/pending").toBool()) {
        agreementNeeded = true;
        return true;
    }
    if (isExistingInstall()) {
        recordAcceptance(settings, QStringLiteral("existing-install"));
        agreementNeeded = false;
        return false;
    }
    settings.setValue("eula/pending", true);
    settings.sync();
    agreementNeeded = true;
    return true;
}

bool needed() {
    return agreementNeeded;
}

QString acceptedHow() {
    return QSettings().value("eula/accepted_how").toString();
}

void recordAcceptance(QSettings& settings, const QString& how) {
    settings.setValue("eula/accepted_version", QString::fromLatin1(kVersion));
    settings.setValue("eula/accepted_how", how);
    settings.setValue("eula/accepted_at",
                      QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    settings.remove("eula/pending");
    settings.sync();
}

QString agreementText() {
    static const bool registered = (initStudioResources(), true);
    (void)registered;
    QFile file(QStringLiteral(":/legal/EULA.txt"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

QDialog* buildDialog(QWidget* parent) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("FirstRunEula"));
    dialog->setModal(true);
    dialog->setWindowTitle(QObject::tr("Tandra Studio License Agreement"));
    dialog->resize(720, 640);
    auto* layout = new QVBoxLayout(dialog);
    auto* intro = new QLabel(QObject::tr(
        "Welcome to Tandra Studio. Before you start, please read the End User License "
        "Agreement. Click I agree to accept it and open Tandra Studio, or Decline to quit."));
    intro->setWordWrap(true);
    layout->addWidget(intro, 0);
    auto* text = new QTextBrowser;
    text->setObjectName(QStringLiteral("FirstRunEulaText"));
    text->setOpenExternalLinks(true);
    text->setPlainText(agreementText());
    layout->addWidget(text, 1);
    auto* buttons = new QDialogButtonBox;
    QPushButton* decline = buttons->addButton(QObject::tr("Decline"), QDialogButtonBox::RejectRole);
    decline->setObjectName(QStringLiteral("FirstRunEulaDecline"));
    QPushButton* accept = buttons->addButton(QObject::tr("I agree"), QDialogButtonBox::AcceptRole);
    accept->setObjectName(QStringLiteral("FirstRunEulaAccept"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons, 0);
    return dialog;
}

bool runIfNeeded(QWidget* parent) {
    if (!agreementNeeded) {
        return true;
    }
    QDialog* dialog = buildDialog(parent);
    const int result = dialog->exec();
    delete dialog;
    if (result != QDialog::Accepted) {
        return false;
    }
    QSettings settings;
    recordAcceptance(settings, QStringLiteral("dialog"));
    agreementNeeded = false;
    return true;
}

}  // namespace tandra::eula
