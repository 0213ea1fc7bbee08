#include "looks/gradient_library_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QInputDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "looks/gradient_preview.h"

namespace tandra {

GradientLibraryDialog::GradientLibraryDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Gradient library"));
    setMinimumSize(460, 440);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    list_ = new QListWidget(this);
    list_->setIconSize(QSize(180, 28));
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
    connect(list_, &QListWidget::currentRowChanged, this, &GradientLibraryDialog::updateButtons);
    connect(list_, &QListWidget::itemDoubleClicked, this, &GradientLibraryDialog::choose);
    connect(buttons, &QDialogButtonBox::accepted, this, &GradientLibraryDialog::choose);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(rename_, &QPushButton::clicked, this, &GradientLibraryDialog::renameCurrent);
    connect(delete_, &QPushButton::clicked, this, &GradientLibraryDialog::deleteCurrent);
    reloadList({});
    updateButtons();
}

GradientLibraryDialog::~GradientLibraryDialog() = default;

void GradientLibraryDialog::choose() {
    chosen_ = currentEntry();
    accept();
}

void GradientLibraryDialog::reloadList(const QString& select) {
    list_->clear();
    for (const GradientEntry& entry : allGradients()) {
        const QPixmap preview = gradientPreview(entry.colors, QSize(180, 28), devicePixelRatioF());
        QIcon icon;
        for (QIcon::Mode mode : {QIcon::Normal, QIcon::Selected, QIcon::Active}) {
            icon.addPixmap(preview, mode);
        }
        auto* item = new QListWidgetItem(
            icon, entry.builtIn ? tr("%1  ·  built-in").arg(entry.name) : entry.name, list_);
        item->setData(Qt::UserRole, entry.name);
        if (entry.name == select) {
            list_->setCurrentItem(item);
        }
    }
    if (!list_->currentItem() && list_->count() > 0) {
        list_->setCurrentRow(0);
    }
}

GradientEntry GradientLibraryDialog::currentEntry() const {
    const QListWidgetItem* item = list_->currentItem();
    if (!item) {
        return {};
    }
    const QString name = item->data(Qt::UserRole).toString();
    for (const GradientEntry& entry : allGradients()) {
        if (entry.name == name) {
            return entry;
        }
    }
    return {};
}

void GradientLibraryDialog::updateButtons() {
    const GradientEntry entry = currentEntry();
    const bool named = !entry.name.isEmpty();
    apply_->setEnabled(named);
    rename_->setEnabled(named && !entry.builtIn);
    delete_->setEnabled(named && !entry.builtIn);
    rename_->setToolTip(entry.builtIn ? tr("Built-in gradients keep their names") : QString());
}

void GradientLibraryDialog::renameCurrent() {
    const QString old = currentEntry().name;
    bool ok = false;
    const QString answer = QInputDialog::getText(this, tr("Rename gradient"), tr("Name"),
                                                 QLineEdit::Normal, old, &ok)
                               .trimmed();
    if (!ok || answer.isEmpty() || answer == old) {
        return;
    }
    switch (renameGradient(old, answer)) {
        case looks::StoreResult::Stored:
            reloadList(answer);
            return;
        case looks::StoreResult::Refused:
            QMessageBox::information(this, tr("Rename gradient"),
                                     tr("There's already a gradient called “%1”.").arg(answer),
                                     QMessageBox::Ok);
            return;
        case looks::StoreResult::NotWritten:
            QMessageBox::warning(this, tr("Rename gradient"),
                                 looks::notWrittenText(gradientsFilePath()), QMessageBox::Ok);
            return;
    }
}

void GradientLibraryDialog::deleteCurrent() {
    const QString name = currentEntry().name;
    const auto answer =
        QMessageBox::question(this, tr("Delete gradient"), tr("Delete “%1”?").arg(name),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
    if (answer != QMessageBox::Yes) {
        return;
    }
    if (removeGradient(name) == looks::StoreResult::NotWritten) {
        QMessageBox::warning(this, tr("Delete gradient"),
                             looks::notWrittenText(gradientsFilePath()), QMessageBox::Ok);
    }
    reloadList({});
}

}  // namespace tandra
