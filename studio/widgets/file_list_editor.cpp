#include "widgets/file_list_editor.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

#include "core/core_client.h"
#include "diagnostics/source_files.h"
#include "theme/reorder_list.h"
#include "theme/theme_manager.h"
#include "widgets/file_entries.h"

namespace tandra {

namespace {

constexpr int kPathRole = Qt::UserRole;
// The row's key for the reorderable list: its place, as paths may repeat.
constexpr int kKeyRole = Qt::UserRole + 1;

QString pictureFilter() {
    QStringList patterns;
    for (const QString& ext : pictureExtensions()) {
        patterns.append(QStringLiteral("*.") + ext);
    }
    return QObject::tr("Pictures (%1)").arg(patterns.join(' '));
}

QString mediaFilter() {
    QStringList patterns;
    for (const QString& ext : mediaExtensions()) {
        patterns.append(QStringLiteral("*.") + ext);
    }
    return QObject::tr("Videos and sounds (%1)").arg(patterns.join(' '));
}

}  // namespace

FileListEditor::FileListEditor(CoreClient* client, const QString& sourceId, bool media,
                               QWidget* parent)
    : QWidget(parent), client_(client), sourceId_(sourceId), media_(media) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    list_ = new ReorderList(kKeyRole, this);
    list_->setObjectName(QStringLiteral("FileList"));
    list_->setFrameShape(QFrame::StyledPanel);
    list_->setUniformItemSizes(false);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setToolTip(tr("Drag to change the order (or Alt+↑/↓)"));
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(list_);
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("Caption"));
    caption_->setWordWrap(true);
    layout->addWidget(caption_);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    const ThemeManager& theme = ThemeManager::instance();
    auto* addFiles = new QPushButton(theme.icon(media_ ? "film" : "images"),
                                     media_ ? tr("Files…") : tr("Pictures…"), this);
    auto* addFolder = new QPushButton(theme.icon("folder-open"), tr("Folder…"), this);
    addFolder->setToolTip(media_ ? tr("Play everything in a folder, in name order; files added "
                                      "to it later play too")
                                 : tr("Show every picture in a folder, in name order; pictures "
                                      "added to it later show too"));
    remove_ = new QPushButton(tr("Remove"), this);
    buttons->addWidget(addFiles);
    buttons->addWidget(addFolder);
    buttons->addWidget(remove_);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(addFiles, &QPushButton::clicked, this, &FileListEditor::addFiles);
    connect(addFolder, &QPushButton::clicked, this, &FileListEditor::addFolder);
    connect(remove_, &QPushButton::clicked, this, &FileListEditor::removeSelected);
    connect(list_, &QListWidget::itemSelectionChanged, this,
            [this] { remove_->setEnabled(!list_->selectedItems().isEmpty()); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (media_) {
            emit itemActivated(list_->row(item));
        } else {
            reveal(item);
        }
    });
    connect(list_, &QWidget::customContextMenuRequested, this, &FileListEditor::showContextMenu);
    connect(list_, &ReorderList::dropped, this, &FileListEditor::moved);
    refresh();
}

FileListEditor::~FileListEditor() = default;

QStringList FileListEditor::files() const {
    QStringList paths;
    for (int i = 0; i < list_->count(); ++i) {
        paths.append(list_->item(i)->data(kPathRole).toString());
    }
    return paths;
}

void FileListEditor::refresh() {
    const QJsonObject source = client_->readers().source(sourceId_);
    const QStringList paths = sourceFilePaths(source);
    if (paths != files()) {
        const QSignalBlocker block(list_->model());
        list_->clear();
        for (qsizetype i = 0; i < paths.size(); ++i) {
            const QString& path = paths.at(i);
            const QFileInfo info(path);
            const QString name = info.fileName();
            auto* item = new QListWidgetItem(name.isEmpty() ? path : name, list_);
            item->setIcon(ThemeManager::instance().icon(
                info.isDir() ? "folder-open" : (media_ ? "film" : "image")));
            item->setData(kPathRole, path);
            item->setData(kKeyRole, QString::number(i));
            QString tip = QDir::toNativeSeparators(path);
            if (!info.exists()) {
                tip += QLatin1Char('\n') + tr("(not found)");
                item->setForeground(ThemeManager::instance().color("color.text.tertiary"));
            }
            tip += QLatin1Char('\n') + (media_ ? tr("Double-click: Jump to this item")
                                               : tr("Double-click: %1").arg(tr("Show in folder")));
            item->setToolTip(tip);
        }
        list_->reset();
    }
    const int row = std::max(list_->sizeHintForRow(0), fontMetrics().height() + 10);
    const int rows = std::clamp(list_->count(), 1, 7);
    list_->setFixedHeight(rows * row + 8);
    if (paths.isEmpty()) {
        caption_->setText(media_ ? tr("Add videos, songs or a folder.")
                                 : tr("Add pictures or a folder to start the show."));
    } else {
        const int count = static_cast<int>(
            expandedSourceFiles(source, media_ ? mediaExtensions() : pictureExtensions()).size());
        caption_->setText(media_ ? (count == 1 ? tr("1 file") : tr("%1 files").arg(count))
                                 : (count == 1 ? tr("1 picture") : tr("%1 pictures").arg(count)));
    }
    remove_->setEnabled(!list_->selectedItems().isEmpty());
}

void FileListEditor::commit(const QStringList& paths, const QString& label) {
    // Written over what is stored now: the entries the source keeps hidden stay.
    const QJsonArray stored = client_->readers()
                                  .source(sourceId_)
                                  .value("props").toObject()
                                  .value("values").toObject()
                                  .value("files").toObject()
                                  .value("v").toArray();
    const QJsonObject value{{"t", "opaque"}, {"v", filesAfterEdit(stored, paths)}};
    client_->transact(label, QJsonArray{QJsonObject{{"cmd", "set_property"},
                                                    {"node", sourceId_},
                                                    {"key", "files"},
                                                    {"value", value}}});
}

void FileListEditor::addFiles() {
    const QStringList current = files();
    QString start;
    if (!current.isEmpty()) {
        start = QFileInfo(current.last()).absolutePath();
    }
    const QStringList chosen = QFileDialog::getOpenFileNames(
        this, media_ ? tr("Add videos or sounds") : tr("Add pictures"), start,
        media_ ? mediaFilter() : pictureFilter());
    if (chosen.isEmpty()) {
        return;
    }
    commit(current + chosen, media_ ? tr("Add to playlist") : tr("Add pictures"));
}

void FileListEditor::addFolder() {
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Add a folder"));
    if (folder.isEmpty()) {
        return;
    }
    commit(files() << folder, tr("Add folder"));
}

void FileListEditor::removeSelected() {
    QStringList kept;
    for (int i = 0; i < list_->count(); ++i) {
        if (!list_->item(i)->isSelected()) {
            kept.append(list_->item(i)->data(kPathRole).toString());
        }
    }
    commit(kept, tr("Remove from list"));
}

void FileListEditor::moved(const QString& row, const QString& target, int where) {
    QStringList paths = files();
    const int from = row.toInt();
    if (from < 0 || from >= paths.size()) {
        return;
    }
    int to = target.isEmpty() ? static_cast<int>(paths.size()) : target.toInt();
    if (where == ReorderList::Below) {
        ++to;
    }
    const QString path = paths.takeAt(from);
    if (to > from) {
        --to;
    }
    to = std::clamp(to, 0, static_cast<int>(paths.size()));
    paths.insert(to, path);
    if (paths == files()) {
        return;
    }
    commit(paths, tr("Reorder"));
}

void FileListEditor::reveal(QListWidgetItem* item) {
    const QFileInfo info(item->data(kPathRole).toString());
    QDir folder = info.isDir() ? QDir(info.absoluteFilePath()) : info.absoluteDir();
    while (!folder.exists() && folder.cdUp()) {
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder.absolutePath()));
}

void FileListEditor::showContextMenu(const QPoint& at) {
    QListWidgetItem* item = list_->itemAt(at);
    if (!item) {
        return;
    }
    QMenu menu(this);
    QAction* show = menu.addAction(ThemeManager::instance().icon("folder-open"), tr("Show in folder"));
    if (menu.exec(list_->viewport()->mapToGlobal(at)) == show) {
        reveal(item);
    }
}

}  // namespace tandra
