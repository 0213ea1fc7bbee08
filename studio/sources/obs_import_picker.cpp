// The OBS collection picker: its title, the found collections (or where OBS keeps them) and the
// buttons that pick one.

#include "sources/obs_import_picker.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QThreadPool>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "sources/packages/package_channel.h"

namespace tandra {

ObsImportPicker::ObsImportPicker(const QString& scenesFolder, const QString& obsFolder,
                                 QWidget* parent, const QList<CollectionSummary>& summaries)
    : QDialog(parent), scenesFolder_(scenesFolder), obsFolder_(obsFolder), summaries_(summaries) {
    setObjectName(QStringLiteral("ObsImportPicker"));
    setWindowTitle(tr("Import from OBS"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(20, 18, 20, 16);
    layout_->setSpacing(10);

    auto* title = new QLabel(tr("Your OBS scene collections"), this);
    title->setObjectName(QStringLiteral("SheetTitle"));
    QFont font = title->font();
    if (font.pointSizeF() > 0) {
        font.setPointSizeF(font.pointSizeF() * 1.25);
    } else {
        font.setPixelSize(static_cast<int>(std::lround(font.pixelSize() * 1.25)));
    }
    font.setWeight(QFont::Bold);
    title->setFont(font);
    layout_->addWidget(title);

    auto* intro = new QLabel(tr("A scene collection is a whole OBS setup: all its scenes and "
                                "sources. Pick one to bring into Studio as a new collection; "
                                "your OBS files aren't changed."),
                             this);
    intro->setObjectName(QStringLiteral("Muted"));
    intro->setWordWrap(true);
    layout_->addWidget(intro);

    scanState_ = new QLabel(tr("Looking for OBS scene collections…"), this);
    scanState_->setObjectName(QStringLiteral("Muted"));
    scanState_->setMinimumHeight(140);
    scanState_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    layout_->addWidget(scanState_, 1);

    auto* buttons = new QDialogButtonBox(this);
    importButton_ = buttons->addButton(tr("Import"), QDialogButtonBox::AcceptRole);
    importButton_->setProperty("variant", QStringLiteral("primary"));
    importButton_->setEnabled(false);
    QPushButton* browseButton = buttons->addButton(tr("Browse…"), QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    layout_->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { pick(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(browseButton, &QPushButton::clicked, this, [this] { browse(); });

    resize(560, 460);
}

void ObsImportPicker::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!scanStarted_) {
        scanStarted_ = true;
        startScan();
    }
}

void ObsImportPicker::startScan() {
    QPointer<ObsImportPicker> guard(this);
    QThreadPool::globalInstance()->start(
        [guard, scenes = scenesFolder_, obs = obsFolder_, summaries = summaries_] {
            QList<ObsCollectionEntry> entries = scanObsCollections(scenes, obs);
            markImportedBefore(entries, summaries);
            QMetaObject::invokeMethod(
                qApp,
                [guard, entries] {
                    if (guard) {
                        guard->showEntries(entries);
                    }
                },
                Qt::QueuedConnection);
        });
}

void ObsImportPicker::showEntries(const QList<ObsCollectionEntry>& entries) {
    const int at = layout_->indexOf(scanState_);
    delete scanState_;
    scanState_ = nullptr;
    if (entries.isEmpty()) {
        auto* empty = new QLabel(
            tr("No OBS scene collections were found on this computer. OBS keeps them in:\n%1\n\n"
               "If yours are somewhere else (another computer, a backup), use Browse… to pick "
               "the collection's .json file.")
                .arg(QDir::toNativeSeparators(scenesFolder_)),
            this);
        empty->setObjectName(QStringLiteral("EmptyState"));
        empty->setWordWrap(true);
        empty->setTextInteractionFlags(Qt::TextSelectableByMouse);
        empty->setMinimumHeight(140);
        layout_->insertWidget(at, empty, 1);
        resize(560, 320);
    } else {
        list_ = new QListWidget(this);
        list_->setObjectName(QStringLiteral("ObsCollections"));
        list_->setSpacing(2);
        const QDateTime now = QDateTime::currentDateTime();
        for (const ObsCollectionEntry& entry : entries) {
            auto* item = new QListWidgetItem(obsCollectionRowText(entry, now), list_);
            item->setData(Qt::UserRole, entry.path);
            item->setToolTip(QDir::toNativeSeparators(entry.path));
            if (entry.activeInObs) {
                QFont bold = item->font();
                bold.setWeight(QFont::Bold);
                item->setFont(bold);
            }
        }
        list_->setCurrentRow(0);
        list_->setMinimumHeight(std::min<int>(static_cast<int>(entries.size()), 5) * 70 + 8);
        connect(list_, &QListWidget::itemDoubleClicked, this, [this] { pick(); });
        layout_->insertWidget(at, list_, 1);
        importButton_->setEnabled(true);
        resize(560, 460);
    }
    scanned_ = true;
}

void ObsImportPicker::pick() {
    if (list_ && list_->currentItem()) {
        chosenPath_ = list_->currentItem()->data(Qt::UserRole).toString();
    }
    if (!chosenPath_.isEmpty()) {
        accept();
    }
}

void ObsImportPicker::browse() {
    // OBS's folder when it is there (a folder that isn't would fill the name box with its name).
    const QString start = QFileInfo(scenesFolder_).isDir() ? scenesFolder_ : defaultPackageFolder();
    const QString path = QFileDialog::getOpenFileName(this, tr("Import an OBS scene collection"),
                                                      start, tr("OBS scene collections (*.json)"));
    if (!path.isEmpty()) {
        chosenPath_ = path;
        accept();
    }
}

}  // namespace tandra
