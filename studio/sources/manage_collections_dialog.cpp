// The collections dialog: its list of collection folders, and renaming, duplicating and deleting
// one of them.

#include "sources/manage_collections_dialog.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "sources/collection_copy.h"
#include "sources/collection_summaries.h"
#include "sources/collections.h"
#include "sources/manage_collections_texts.h"

namespace tandra {

ManageCollectionsDialog::ManageCollectionsDialog(const QString& home, const QString& current,
                                                 QWidget* parent)
    : QDialog(parent),
      home_(home),
      current_(current.isEmpty() ? QString()
                                   : QDir::cleanPath(QFileInfo(current).absoluteFilePath())) {
    setObjectName(QStringLiteral("ManageCollections"));
    setWindowTitle(tr("Manage collections"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(10);

    auto* intro = new QLabel(
        tr("Each collection is a whole setup: its scenes, layers and automations. Renaming one "
           "doesn't change what's in it; deleting one moves it to the trash, so it can come "
           "back."),
        this);
    intro->setObjectName(QStringLiteral("Muted"));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("CollectionsList"));
    list_->setSpacing(2);
    layout->addWidget(list_, 1);

    auto* row = new QHBoxLayout;
    renameButton_ = new QPushButton(tr("Rename…"), this);
    renameButton_->setObjectName(QStringLiteral("RenameCollection"));
    duplicateButton_ = new QPushButton(tr("Duplicate…"), this);
    duplicateButton_->setObjectName(QStringLiteral("DuplicateCollection"));
    deleteButton_ = new QPushButton(tr("Delete…"), this);
    deleteButton_->setObjectName(QStringLiteral("DeleteCollection"));
    row->addWidget(renameButton_);
    row->addWidget(duplicateButton_);
    row->addWidget(deleteButton_);
    row->addStretch();
    layout->addLayout(row);

    statusLabel_ = new QLabel(this);
    statusLabel_->setObjectName(QStringLiteral("Muted"));
    statusLabel_->setWordWrap(true);
    statusLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    statusLabel_->hide();
    layout->addWidget(statusLabel_);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* done = buttons->addButton(tr("Done"), QDialogButtonBox::AcceptRole);
    done->setProperty("variant", QStringLiteral("primary"));
    done->setDefault(true);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(list_, &QListWidget::currentRowChanged, this, [this] { updateButtons(); });
    connect(list_, &QListWidget::itemDoubleClicked, renameButton_, &QPushButton::click);
    connect(renameButton_, &QPushButton::clicked, this, [this] { askRename(); });
    connect(duplicateButton_, &QPushButton::clicked, this, [this] { askDuplicate(); });
    connect(deleteButton_, &QPushButton::clicked, this, [this] { askDelete(); });

    populate(current_);
    resize(520, 440);
}

QStringList ManageCollectionsDialog::listedFolders() const {
    return listCollections(home_, current_);
}

void ManageCollectionsDialog::populate(const QString& select) {
    QList<CollectionSummary> summaries = readCollectionSummaries(listedFolders());
    std::stable_sort(summaries.begin(), summaries.end(),
                     [](const CollectionSummary& a, const CollectionSummary& b) {
                         return QString::localeAwareCompare(a.name, b.name) < 0;
                     });
    const QSignalBlocker quiet(list_);
    list_->clear();
    const QDateTime now = QDateTime::currentDateTime();
    for (const CollectionSummary& summary : summaries) {
        const bool isOpen = summary.folder == current_;
        auto* item = new QListWidgetItem(collectionRowText(summary, isOpen, now));
        item->setData(Qt::UserRole, summary.folder);
        item->setToolTip(QDir::toNativeSeparators(summary.folder));
        if (isOpen) {
            QFont font = item->font();
            font.setWeight(QFont::Bold);
            item->setFont(font);
        }
        list_->addItem(item);
        if (summary.folder == select) {
            list_->setCurrentItem(item);
        }
    }
    if (!list_->currentItem() && list_->count() > 0) {
        list_->setCurrentRow(0);
    }
    updateButtons();
}

QString ManageCollectionsDialog::folderAt(int row) const {
    const QListWidgetItem* item = list_->item(row);
    return item ? item->data(Qt::UserRole).toString() : QString();
}

QString ManageCollectionsDialog::selectedFolder() const {
    const QListWidgetItem* item = list_->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void ManageCollectionsDialog::updateButtons() {
    const QString selected = selectedFolder();
    const bool isOpen = !selected.isEmpty() && selected == current_;
    renameButton_->setEnabled(!selected.isEmpty());
    duplicateButton_->setEnabled(!selected.isEmpty());
    deleteButton_->setEnabled(!selected.isEmpty() && !isOpen);
    const QString openTip = isOpen ? openCollectionDeleteTip() : QString();
    deleteButton_->setToolTip(openTip);
    if (QListWidgetItem* item = list_->currentItem()) {
        const QString path = QDir::toNativeSeparators(selected);
        item->setToolTip(isOpen ? path + QLatin1Char('\n') + openTip : path);
    }
}

void ManageCollectionsDialog::askRename() {
    const int row = list_->currentRow();
    if (row < 0) {
        return;
    }
    bool ok = false;
    const QString text =
        QInputDialog::getText(this, tr("Rename collection"), tr("Name"), QLineEdit::Normal,
                              collectionName(selectedFolder()), &ok);
    if (!ok) {
        return;
    }
    QString error;
    if (!renameAt(row, text, &error)) {
        QMessageBox::warning(this, tr("Rename collection"), error, QMessageBox::Ok);
    }
}

bool ManageCollectionsDialog::renameAt(int row, const QString& newName, QString* error) {
    const QString folder = folderAt(row);
    if (folder.isEmpty()) {
        return false;
    }
    const QString name = newName.simplified();
    for (const QString& other : listedFolders()) {
        if (other != folder && collectionName(other).compare(name, Qt::CaseInsensitive) == 0) {
            if (error) {
                *error = nameTakenText(name);
            }
            return false;
        }
    }
    if (!setCollectionName(folder, name, error)) {
        return false;
    }
    populate(folder);
    emit renamed(folder, collectionName(folder));
    return true;
}

void ManageCollectionsDialog::askDuplicate() {
    const int row = list_->currentRow();
    if (row < 0) {
        return;
    }
    QStringList taken;
    for (const QString& folder : listedFolders()) {
        taken << collectionName(folder);
    }
    bool ok = false;
    const QString text =
        QInputDialog::getText(this, tr("Duplicate collection"), tr("Name"), QLineEdit::Normal,
                              copyNameFor(collectionName(selectedFolder()), taken), &ok);
    if (!ok) {
        return;
    }
    QString error;
    if (duplicateAt(row, text, &error).isEmpty()) {
        QMessageBox::warning(this, tr("Duplicate collection"), error, QMessageBox::Ok);
    }
}

QString ManageCollectionsDialog::duplicateAt(int row, const QString& newName, QString* error) {
    const QString source = folderAt(row);
    if (source.isEmpty()) {
        return {};
    }
    const QString name = newName.simplified();
    for (const QString& folder : listedFolders()) {
        if (collectionName(folder).compare(name, Qt::CaseInsensitive) == 0) {
            if (error) {
                *error = nameTakenText(name);
            }
            return {};
        }
    }
    const QString newFolder = duplicateCollectionFolder(source, name, error);
    if (newFolder.isEmpty()) {
        return {};
    }
    showStatus(tr("Made \"%1\". Switch to it from the collections menu.").arg(name));
    populate(current_);
    emit duplicated(newFolder, name);
    return newFolder;
}

void ManageCollectionsDialog::askDelete() {
    const int row = list_->currentRow();
    if (row < 0) {
        return;
    }
    const QString name = collectionName(selectedFolder());
    QMessageBox box(QMessageBox::Question, tr("Delete collection"),
                    tr("Delete \"%1\"?").arg(name), QMessageBox::NoButton, this);
    box.setInformativeText(
        tr("Its scenes, layers and automations go with it. The folder is moved to the trash, so "
           "you can get it back from there."));
    QPushButton* remove = box.addButton(tr("Delete"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(cancel);
    box.exec();
    if (box.clickedButton() != remove) {
        return;
    }
    const CollectionRemoval result = removeAt(row);
    if (!result.ok) {
        QMessageBox::warning(this, tr("Delete collection"),
                             tr("Couldn't delete \"%1\": %2").arg(name, result.error),
                             QMessageBox::Ok);
    }
}

CollectionRemoval ManageCollectionsDialog::removeAt(int row) {
    const QString folder = folderAt(row);
    if (folder.isEmpty()) {
        return {};
    }
    const QString name = collectionName(folder);
    CollectionRemoval result = removeCollectionFolder(folder, home_, current_, useTrash_);
    if (result.ok) {
        showStatus(removalStatusText(name, result));
        populate(current_);
        emit removed(folder);
    }
    return result;
}

void ManageCollectionsDialog::showStatus(const QString& text) {
    statusLabel_->setText(text);
    statusLabel_->show();
}

}  // namespace tandra
