#include "looks/border_library_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QInputDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "looks/border_thumbnail.h"

namespace tandra {

BorderLibraryDialog::BorderLibraryDialog(QWidget* parent, const QString& select)
    : QDialog(parent) {
    setWindowTitle(tr("Border presets"));
    setMinimumSize(460, 460);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    list_ = new QListWidget(this);
    list_->setIconSize(QSize(96, 56));
    list_->setSpacing(4);
    layout->addWidget(list_, 1);
    auto* row = new QHBoxLayout;
    rename_ = new QPushButton(tr("Rename…"), this);
    delete_ = new QPushButton(tr("Delete"), this);
    row->addWidget(rename_);
    row->addWidget(delete_);
    row->addStretch();
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(this);
    apply_ = buttons->addButton(tr("Apply"), QDialogButtonBox::AcceptRole);
    apply_->setObjectName(QStringLiteral("Primary"));
    apply_->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    connect(list_, &QListWidget::currentRowChanged, this, &BorderLibraryDialog::updateButtons);
    connect(list_, &QListWidget::itemDoubleClicked, this, &BorderLibraryDialog::choose);
    connect(buttons, &QDialogButtonBox::accepted, this, &BorderLibraryDialog::choose);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(rename_, &QPushButton::clicked, this, &BorderLibraryDialog::renameCurrent);
    connect(delete_, &QPushButton::clicked, this, &BorderLibraryDialog::deleteCurrent);
    reloadList(select);
    updateButtons();
}

BorderLibraryDialog::~BorderLibraryDialog() = default;

void BorderLibraryDialog::choose() {
    chosen_ = currentPreset();
    accept();
}

void BorderLibraryDialog::reloadList(const QString& select) {
    list_->clear();
    for (const BorderPreset& preset : borders::all()) {
        const QPixmap thumbnail = borderThumbnail(preset.look, devicePixelRatioF());
        QIcon icon;
        for (QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Selected}) {
            icon.addPixmap(thumbnail, mode);
        }
        auto* item = new QListWidgetItem(
            icon, preset.builtIn ? tr("%1  ·  built-in").arg(preset.name) : preset.name, list_);
        item->setData(Qt::UserRole, preset.name);
        if (preset.name == select) {
            list_->setCurrentItem(item);
        }
    }
    if (!list_->currentItem() && list_->count() > 0) {
        list_->setCurrentRow(0);
    }
}

BorderPreset BorderLibraryDialog::currentPreset() const {
    const QListWidgetItem* item = list_->currentItem();
    if (!item) {
        return {};
    }
    const QString name = item->data(Qt::UserRole).toString();
    for (const BorderPreset& preset : borders::all()) {
        if (preset.name == name) {
            return preset;
        }
    }
    return {};
}

void BorderLibraryDialog::updateButtons() {
    const BorderPreset preset = currentPreset();
    const bool named = !preset.name.isEmpty();
    apply_->setEnabled(named);
    rename_->setEnabled(named && !preset.builtIn);
    delete_->setEnabled(named && !preset.builtIn);
    rename_->setToolTip(named && preset.builtIn ? tr("Built-in borders keep their names")
                                                : QString());
}

void BorderLibraryDialog::renameCurrent() {
    const QString old = currentPreset().name;
    bool ok = false;
    const QString answer = QInputDialog::getText(this, tr("Rename border"), tr("Name"),
                                                 QLineEdit::Normal, old, &ok)
                               .trimmed();
    if (!ok || answer.isEmpty() || answer == old) {
        return;
    }
    switch (borders::rename(old, answer)) {
        case looks::StoreResult::Stored:
            reloadList(answer);
            return;
        case looks::StoreResult::Refused:
            QMessageBox::information(this, tr("Rename border"),
                                     tr("There's already a border called “%1”.").arg(answer),
                                     QMessageBox::Ok);
            return;
        case looks::StoreResult::NotWritten:
            QMessageBox::warning(this, tr("Rename border"),
                                 looks::notWrittenText(borders::filePath()), QMessageBox::Ok);
            return;
    }
}

void BorderLibraryDialog::deleteCurrent() {
    const QString name = currentPreset().name;
    const auto answer = QMessageBox::question(this, tr("Delete border"),
                                              tr("Delete “%1”?").arg(name),
                                              QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes) {
        return;
    }
    if (borders::remove(name) == looks::StoreResult::NotWritten) {
        QMessageBox::warning(this, tr("Delete border"),
                             looks::notWrittenText(borders::filePath()), QMessageBox::Ok);
    }
    reloadList({});
}

}  // namespace tandra
