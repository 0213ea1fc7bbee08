// The header bar's collection menu: the collections on disk, switching to one, making a new one;
// and the main preview's selection as the window's callers read and set it.

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMenu>
#include <QSettings>

#include "core/core_client.h"
#include "core/layer_lookup.h"
#include "preview/widget/preview_widget.h"
#include "sources/collection_import.h"
#include "sources/collection_summaries.h"
#include "sources/collections.h"
#include "sources/manage_collections_dialog.h"
#include "sources/meld_import_dialog.h"
#include "sources/obs_collections.h"
#include "sources/obs_import_picker.h"
#include "window/main_window.h"

namespace tandra {

QString MainWindow::collectionsFolder() const {
    return collectionsFolder_.isEmpty() ? collectionsRoot() : collectionsFolder_;
}

QString MainWindow::selectedItem() const {
    return mainPreview_ ? mainPreview_->selectedItem() : QString();
}

bool MainWindow::selectLayerNamed(const QString& name) {
    const StateReaders& state = core_.readers();
    const std::optional<FoundLayer> found =
        findLayerNamed(state, state.editCanvas().value("id").toString(), state.editScene(), name);
    if (!found || !mainPreview_) {
        return false;
    }
    // As a pick in the Layers list: the shared selection (the list and the inspector follow it),
    // then the preview's own through the scenes the layer is nested in.
    core_.setLayerSelection({found->item});
    mainPreview_->selectWithPath(found->item, found->path);
    return true;
}

void MainWindow::fillCollectionMenu(QMenu* menu) {
    const QString root = collectionsFolder();
    const QString open = core_.folder().isEmpty()
                             ? QString()
                             : QDir::cleanPath(QFileInfo(core_.folder()).absoluteFilePath());
    for (const QString& folder : listCollections(root, open)) {
        QAction* entry =
            menu->addAction(tandra::collectionName(folder).replace('&', QStringLiteral("&&")));
        entry->setCheckable(true);
        entry->setChecked(folder == open);
        connect(entry, &QAction::triggered, this, [this, folder, open] {
            if (folder != open) {
                openCollection(folder);
            }
        });
    }
    menu->addSeparator();
    menu->addAction(tr("New collection…"), this, [this, root] { newCollection(root); });
    menu->addAction(tr("Import from OBS…"), this, &MainWindow::importFromObs);
    menu->addAction(tr("Import from Meld…"), this, &MainWindow::importFromMeld);
    menu->addAction(tr("Manage collections…"), this, [this, root, open] {
        // The dialog lists what is on disk: the open collection is written first.
        core_.saveNow(2000);
        ManageCollectionsDialog dialog(root, open, this);
        connect(&dialog, &ManageCollectionsDialog::renamed, this,
                [this, open](const QString& folder, const QString& name) {
                    if (folder == open) {
                        setCollectionName(name);
                    }
                });
        dialog.exec();
    });
}

bool MainWindow::openCollection(const QString& folder) {
    QString error;
    if (!core_.reopen(folder, &error)) {
        showToast(tr("Couldn't open it: %1").arg(error), 8000);
        return false;
    }
    QSettings().setValue(QStringLiteral("collection/current"), folder);
    setCollectionName(tandra::collectionName(folder));
    if (collectionOpened_) {
        collectionOpened_();
    }
    return true;
}

namespace {

QString openFolderOf(const CoreClient& core) {
    return core.folder().isEmpty() ? QString()
                                   : QDir::cleanPath(QFileInfo(core.folder()).absoluteFilePath());
}

ImportWindow importWindowOf(MainWindow* window, CoreClient& core, const QString& root) {
    return ImportWindow{
        .parent = window,
        .collectionsFolder = root,
        .openFolder = openFolderOf(core),
        .openCollection = [window](const QString& folder) { return window->openCollection(folder); },
        .toast = [window](const QString& text, int msec) { window->showToast(text, msec); }};
}

}  // namespace

void MainWindow::importFromObs() {
    const QString scenes = defaultObsScenesFolder();
    const QString obs = QDir::cleanPath(QFileInfo(scenes + QStringLiteral("/../..")).absoluteFilePath());
    ObsImportPicker picker(
        scenes, obs, this,
        readCollectionSummaries(listCollections(collectionsFolder(), openFolderOf(core_))));
    if (picker.exec() == QDialog::Accepted && !picker.chosenPath().isEmpty()) {
        importObsCollection(picker.chosenPath());
    }
}

void MainWindow::importFromMeld() {
    QFileDialog* dialog = makeMeldImportDialog(this);
    QString file;
    if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) {
        file = dialog->selectedFiles().constFirst();
        rememberMeldImportFolder(file);
    }
    delete dialog;
    if (!file.isEmpty()) {
        importMeldSession(file);
    }
}

QString MainWindow::importObsCollection(const QString& file) {
    const QString folder =
        importCollection(importWindowOf(this, core_, collectionsFolder()), ImportSource::Obs, file);
    if (!folder.isEmpty()) {
        importObsBrowserDocks(file);
    }
    return folder;
}

QString MainWindow::importMeldSession(const QString& file) {
    return importCollection(importWindowOf(this, core_, collectionsFolder()), ImportSource::Meld,
                            file);
}

void MainWindow::newCollection(const QString& collectionsFolder) {
    bool ok = false;
    const QString name =
        QInputDialog::getText(this, tr("New collection"), tr("Name"), QLineEdit::Normal, {}, &ok)
            .trimmed();
    if (!ok || name.isEmpty()) {
        return;
    }
    const QString folder = newCollectionFolder(collectionsFolder, name);
    if (!QDir().mkpath(folder)) {
        showToast(
            tr("Couldn't open it: %1")
                .arg(tr("the folder %1 can't be made.").arg(QDir::toNativeSeparators(folder))),
            8000);
        return;
    }
    if (QFileInfo(folder).fileName() != name) {
        // The folder keeps its plain name; the collection is called as typed.
        tandra::setCollectionName(folder, name, nullptr);
    }
    openCollection(folder);
}

}  // namespace tandra
