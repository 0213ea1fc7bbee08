// The main window's web panels: one dock a panel, its page in a web panel view on the panel's
// own profile folder, the list kept with the window layout.

#include <algorithm>

#include <QDir>
#include <QDockWidget>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>

#include "web/panel/web_view.h"
#include "web/web_panel_dialog.h"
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
    docks_->placeBesideInspector(docks_->addPanel(panel.id, panel.name, view));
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
    QString name;
    QString address;
    if (!webPanelDialog(this, tr("Add web panel"),
                        tr("A web page in a panel of its own, like a chat dock or Social Stream "
                           "Ninja. It keeps its sign-ins."),
                        tr("Add"), &name, &address, true)) {
        return;
    }
    addWebPanel(address, name);
}

bool MainWindow::renameWebPanel(const QString& id, const QString& name) {
    const QString kept = name.trimmed();
    if (kept.isEmpty()) {
        return false;
    }
    for (WebPanel& panel : webPanels_) {
        if (panel.id == id) {
            panel.name = kept;
        }
    }
    if (QDockWidget* dock = docks_->panel(id)) {
        dock->setWindowTitle(kept);  // its tab follows
    }
    saveWindowLayout();
    return true;
}

bool MainWindow::changeWebPanelAddress(const QString& id, const QString& typedAddress) {
    const QString address = webpanels::normalizeAddress(typedAddress);
    if (address.isEmpty()) {
        return false;
    }
    for (WebPanel& panel : webPanels_) {
        if (panel.id == id) {
            panel.url = address;
        }
    }
    if (QDockWidget* dock = docks_->panel(id)) {
        if (auto* view = qobject_cast<WebView*>(dock->widget())) {
            view->setAddress(address);
        }
    }
    saveWindowLayout();
    return true;
}

void MainWindow::removeWebPanel(const QString& id) {
    QDockWidget* dock = docks_->takePanel(id);
    for (qsizetype i = webPanels_.size() - 1; i >= 0; --i) {
        if (webPanels_.at(i).id == id) {
            webPanels_.removeAt(i);
        }
    }
    if (dock != nullptr) {
        docks_->removeDockWidget(dock);
        dock->hide();
        // Later: the menu or event that asked for it may still be running on it.
        dock->deleteLater();
    }
    saveWindowLayout();
}

void MainWindow::fillWebPanelMenu(QMenu* menu, const QString& id) {
    const auto found = std::find_if(webPanels_.cbegin(), webPanels_.cend(),
                                    [&](const WebPanel& panel) { return panel.id == id; });
    if (found == webPanels_.cend()) {
        return;
    }
    const WebPanel panel = *found;  // as it is now
    QAction* reload = menu->addAction(tr("Reload"), this, [this, id = panel.id] {
        if (QDockWidget* dock = docks_->panel(id)) {
            if (auto* view = qobject_cast<WebView*>(dock->widget())) {
                view->reload();
            }
        }
    });
    reload->setObjectName(QStringLiteral("WebPanelReload"));
    QAction* rename = menu->addAction(tr("Rename…"), this, [this, panel] {
        bool ok = false;
        const QString name = QInputDialog::getText(this, tr("Rename panel"), tr("Name"),
                                                   QLineEdit::Normal, panel.name, &ok);
        if (ok) {
            renameWebPanel(panel.id, name);
        }
    });
    rename->setObjectName(QStringLiteral("WebPanelRename"));
    QAction* readdress = menu->addAction(tr("Change address…"), this, [this, panel] {
        QString name = panel.name;
        QString address = panel.url;
        if (webPanelDialog(this, tr("Change address"), tr("The page “%1” shows.").arg(panel.name),
                           tr("Change"), &name, &address, false)) {
            changeWebPanelAddress(panel.id, address);
        }
    });
    readdress->setObjectName(QStringLiteral("WebPanelChangeAddress"));
    QAction* remove = menu->addAction(tr("Remove panel…"), this, [this, panel] {
        if (QMessageBox::question(this, tr("Remove panel"),
                                  tr("Remove “%1”? Its sign-ins are forgotten.").arg(panel.name),
                                  QMessageBox::Yes | QMessageBox::No,
                                  QMessageBox::NoButton) == QMessageBox::Yes) {
            removeWebPanel(panel.id);
        }
    });
    remove->setObjectName(QStringLiteral("WebPanelRemove"));
}

}  // namespace tandra
