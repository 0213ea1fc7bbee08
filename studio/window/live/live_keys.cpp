// The warning after a start that didn't reach everywhere: which platform needs its stream key,
// with the way to its settings.

#include "window/live/live_control.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <memory>

#include "core/core_client.h"
#include "live/platforms/platforms_dialog.h"
#include "window/live/destinations.h"
#include "window/main_window.h"

namespace tandra {

void LiveControl::askForKeys(const QString& error, const QJsonArray& needsKey, bool liveElsewhere) {
    auto* box = new QMessageBox(QMessageBox::Warning,
                                liveElsewhere ? tr("Not live everywhere") : tr("Couldn't go live"),
                                QString(), QMessageBox::Close, &window_);
    box->setObjectName(QStringLiteral("GoLiveNeedsKey"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setTextFormat(Qt::PlainText);
    if (needsKey.isEmpty()) {
        box->setText(tr("Couldn't go live."));
        box->setInformativeText(error.isEmpty() ? tr("The stream didn't start, and no reason came back.")
                                                : error);
    } else {
        const QJsonObject first = needsKey.first().toObject();
        const QString dest = first.value(QStringLiteral("dest")).toString();
        QJsonObject saved;
        for (const QJsonValue& one : destinations::savedPlatforms()) {
            if (!dest.isEmpty() && one.toObject().value(QStringLiteral("id")).toString() == dest) {
                saved = one.toObject();
                break;
            }
        }
        QString name = first.value(QStringLiteral("name")).toString();
        if (name.isEmpty()) {
            name = saved.isEmpty() ? tr("this platform") : saved.value(QStringLiteral("name")).toString();
        }
        box->setText(liveElsewhere
                         ? tr("%1 needs its stream key. You're live on the others, but not on %1.").arg(name)
                         : tr("%1 needs its stream key before you can go live there.").arg(name));
        box->setInformativeText(tr("Open %1, paste the stream key from its dashboard (or sign in "
                                   "with it again), save, and press Go live again.\n\n%2")
                                    .arg(name, error));
        if (!saved.isEmpty()) {
            QPushButton* open = box->addButton(tr("Open %1…").arg(QString(name).replace(QLatin1Char('&'), QStringLiteral("&&"))),
                                               QMessageBox::ActionRole);
            open->setObjectName(QStringLiteral("OpenPlatform"));
            connect(open, &QPushButton::clicked, this, [this, saved] {
                QTimer::singleShot(0, &window_, [this, saved] {
                    std::unique_ptr<PlatformsDialog> editor(PlatformsDialog::openEditor(
                        saved, core_.readers().mainCanvas(), &window_, core_.readers().activeVerticalCanvas()));
                    if (editor->exec() == QDialog::Accepted) {
                        refreshDestinations();
                    }
                });
            });
        }
    }
    box->show();
}

}  // namespace tandra
