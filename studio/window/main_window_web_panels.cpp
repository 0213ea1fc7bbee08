// The main window's web panels: one dock a panel, its page in a web panel view on the panel's
// own profile folder, the list kept with the window layout.

#include <QDir>
#include <QDockWidget>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

#include "web/panel/web_view.h"
#include "web/web_panels.h"
#include "window/dock_layer.h"
#include "window/main_window.h"

namespace tandra {

void MainWindow::makeWebPanelDock(const WebPanel& panel) {
    if (docks_->panel(panel.id) != nullptr) {
        return;
    }
    auto* view = new WebView(panel.url, webpanels::panelFolder(dataFolder_, panel.id));
    // Beside the inspector until a saved arrangement places it.
    docks_->addDockWidget(Qt::RightDockWidgetArea, docks_->addPanel(panel.id, panel.name, view));
}

void MainWindow::restoreWebPanels(const QList<WebPanel>& panels) {
    webPanels_ = panels;
    for (const WebPanel& panel : webPanels_) {
        makeWebPanelDock(panel);
    }
    if (!dataFolder_.isEmpty()) {
        for (const QString& stale : webpanels::staleFolders(dataFolder_, webPanels_)) {
            QDir(stale).removeRecursively();
        }
    }
}

QString MainWindow::addWebPanel(const QString& typedAddress, const QString& name) {
    const QString address = webpanels::normalizeAddress(typedAddress);
    if (address.isEmpty()) {
        return tr("A web panel shows a web address (https://…, or a page on this computer); "
                  "“%1” isn't one it can open.")
            .arg(typedAddress.trimmed());
    }
    WebPanel panel;
    panel.id = webpanels::newPanelId(webPanels_);
    panel.name = webpanels::uniqueName(
        webPanels_, name.trimmed().isEmpty() ? webpanels::defaultName(address) : name);
    panel.url = address;
    webPanels_.append(panel);
    makeWebPanelDock(panel);
    if (QDockWidget* dock = docks_->panel(panel.id)) {
        showPanel(dock, true);
    }
    saveWindowLayout();
    return {};
}

void MainWindow::importObsBrowserDocks(const QString& collectionFile) {
    QString settings = webpanels::obsSettingsRoot(collectionFile);
    QList<WebPanel> docks = webpanels::readObsPanels(settings);
    if (docks.isEmpty()) {
        const QString config = qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME")
                                   ? QDir::home().filePath(QStringLiteral(".config"))
                                   : qEnvironmentVariable("XDG_CONFIG_HOME");
        docks = webpanels::readObsPanels(QDir(config).filePath(QStringLiteral("obs-studio")));
    }
    const QList<WebPanel> added = webpanels::mergeImported(&webPanels_, docks);
    if (added.isEmpty()) {
        return;
    }
    QStringList names;
    for (const WebPanel& panel : added) {
        makeWebPanelDock(panel);
        if (QDockWidget* dock = docks_->panel(panel.id)) {
            showPanel(dock, true);
        }
        names << panel.name;
    }
    saveWindowLayout();
    showToast(tr("Web panels from OBS: %1").arg(names.join(QStringLiteral(", "))), 8000);
}

void MainWindow::askWebPanel() {
    bool ok = false;
    const QString address =
        QInputDialog::getText(this, tr("Add a web panel"), tr("Web address:"), QLineEdit::Normal,
                              QString(), &ok);
    if (!ok) {
        return;
    }
    const QString name = QInputDialog::getText(this, tr("Add a web panel"),
                                               tr("Name (blank: from the address):"),
                                               QLineEdit::Normal, QString(), &ok);
    if (!ok) {
        return;
    }
    const QString refused = addWebPanel(address, name);
    if (!refused.isEmpty()) {
        QMessageBox::information(this, tr("Add a web panel"), refused);
    }
}

}  // namespace tandra
