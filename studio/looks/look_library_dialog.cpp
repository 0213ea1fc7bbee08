#include "looks/look_library_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QInputDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace tandra {
namespace {

// The item's data under which the list keeps whether an entry is built in.
constexpr int kBuiltInRole = Qt::UserRole + 1;

}  // namespace

LookLibraryDialog::LookLibraryDialog(QWidget* parent, Texts texts, Store store, QSize minimumSize,
                                     QSize iconSize)
    : QDialog(parent), texts_(std::move(texts)), store_(store) {
    setWindowTitle(texts_.title);
    setMinimumSize(minimumSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    list_ = new QListWidget(this);
    list_->setIconSize(iconSize);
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
    connect(list_, &QListWidget::currentRowChanged, this, &LookLibraryDialog::updateButtons);
    connect(list_, &QListWidget::itemDoubleClicked, this, &LookLibraryDialog::choose);
    connect(buttons, &QDialogButtonBox::accepted, this, &LookLibraryDialog::choose);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(rename_, &QPushButton::clicked, this, &LookLibraryDialog::renameCurrent);
    connect(delete_, &QPushButton::clicked, this, &LookLibraryDialog::deleteCurrent);
}

LookLibraryDialog::~LookLibraryDialog() = default;

void LookLibraryDialog::showRows(const QString& select) {
    reloadList(select);
    updateButtons();
}

void LookLibraryDialog::choose() {
    keepChosen(currentName());
    accept();
}

void LookLibraryDialog::reloadList(const QString& select) {
    list_->clear();
    for (const Row& entry : rows()) {
        QIcon icon;
        for (QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Selected}) {
            icon.addPixmap(entry.picture, mode);
        }
        auto* item = new QListWidgetItem(
            icon, entry.builtIn ? tr("%1  ·  built-in").arg(entry.name) : entry.name, list_);
        item->setData(Qt::UserRole, entry.name);
        item->setData(kBuiltInRole, entry.builtIn);
        if (entry.name == select) {
            list_->setCurrentItem(item);
        }
    }
    if (!list_->currentItem() && list_->count() > 0) {
        list_->setCurrentRow(0);
    }
}

QString LookLibraryDialog::currentName() const {
    const QListWidgetItem* item = list_->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

bool LookLibraryDialog::currentBuiltIn() const {
    const QListWidgetItem* item = list_->currentItem();
    return item && item->data(kBuiltInRole).toBool();
}

void LookLibraryDialog::updateButtons() {
    const bool named = !currentName().isEmpty();
    const bool builtIn = currentBuiltIn();
    apply_->setEnabled(named);
    rename_->setEnabled(named && !builtIn);
    delete_->setEnabled(named && !builtIn);
    rename_->setToolTip(named && builtIn ? texts_.builtInTip : QString());
}

void LookLibraryDialog::renameCurrent() {
    const QString old = currentName();
    bool ok = false;
    const QString answer =
        QInputDialog::getText(this, texts_.renameTitle, tr("Name"), QLineEdit::Normal, old, &ok)
            .trimmed();
    if (!ok || answer.isEmpty() || answer == old) {
        return;
    }
    switch (store_.rename(old, answer)) {
        case looks::StoreResult::Stored:
            reloadList(answer);
            return;
        case looks::StoreResult::Refused:
            QMessageBox::information(this, texts_.renameTitle, texts_.nameTaken.arg(answer),
                                     QMessageBox::Ok);
            return;
        case looks::StoreResult::NotWritten:
            QMessageBox::warning(this, texts_.renameTitle, looks::notWrittenText(store_.path()),
                                 QMessageBox::Ok);
            return;
    }
}

void LookLibraryDialog::deleteCurrent() {
    const QString name = currentName();
    const auto answer = QMessageBox::question(
        this, texts_.deleteTitle, tr("Delete “%1”?").arg(name), QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes) {
        return;
    }
    if (store_.remove(name) == looks::StoreResult::NotWritten) {
        QMessageBox::warning(this, texts_.deleteTitle, looks::notWrittenText(store_.path()),
                             QMessageBox::Ok);
    }
    reloadList({});
}

}  // namespace tandra
