#pragma once
// The dialog in which the user renames, duplicates and deletes collections. It changes folders
// and their sidecar files only: it never opens a collection and sends nothing to the core; it
// tells its opener through its signals.

#include <QDialog>
#include <QString>

#include "sources/collection_removal.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace tandra {

class ManageCollectionsDialog : public QDialog {
    Q_OBJECT
public:
    // `current`: the open collection's folder, or empty.
    ManageCollectionsDialog(const QString& home, const QString& current,
                            QWidget* parent = nullptr);

    // Refills the list and selects the folder `select` (else the first row).
    void populate(const QString& select);
    // The folder of the current row, or empty.
    QString selectedFolder() const;

    // The actions behind the buttons, without their prompts. `error` receives the sentence the
    // warning box shows.
    bool renameAt(int row, const QString& newName, QString* error);
    // The new folder, or empty.
    QString duplicateAt(int row, const QString& newName, QString* error);
    CollectionRemoval removeAt(int row);

    // Removals try the system trash first unless turned off.
    void setUseTrash(bool useTrash) { useTrash_ = useTrash; }

signals:
    void renamed(const QString& dir, const QString& name);
    void removed(const QString& dir);
    void duplicated(const QString& dir, const QString& name);

private:
    void updateButtons();
    void askRename();
    void askDuplicate();
    void askDelete();
    QStringList listedFolders() const;
    QString folderAt(int row) const;
    void showStatus(const QString& text);

    QString home_;
    QString current_;
    bool useTrash_{true};
    QListWidget* list_{nullptr};
    QPushButton* renameButton_{nullptr};
    QPushButton* duplicateButton_{nullptr};
    QPushButton* deleteButton_{nullptr};
    QLabel* statusLabel_{nullptr};
};

}  // namespace tandra
