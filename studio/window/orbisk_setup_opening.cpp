#include "window/orbisk_setup_opening.h"

#include <QCoreApplication>
#include <QWidget>

#include "mixer/newsource/new_source_card.h"
#include "mixer/setup/orbisk_setup_dialog.h"

namespace tandra {

OrbiskSetupDialog* showOrbiskSetup(QWidget& window, CoreClient& client, const QString& account,
                                   const std::function<void(const QString&, int)>& toast) {
    if (auto* card = window.findChild<NewSourceAudioCard*>()) {
        card->stopAsking();
    }
    if (auto* open = window.findChild<OrbiskSetupDialog*>()) {
        open->raise();
        open->activateWindow();
        return open;
    }
    // Orbisk always sends with Quillet.
    auto* dialog = new OrbiskSetupDialog(client, account, QStringLiteral("quillet"), &window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &OrbiskSetupDialog::applied, &window, [toast](bool changed) {
        if (changed && toast) {
            toast(QCoreApplication::translate("tandra::MainWindow", "Audio for Orbisk is set up."),
                  4000);
        }
    });
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    return dialog;
}

}  // namespace tandra
