// The aurora section's Looks menu: apply a built-in or saved look in one step, save the current
// one by name, and rename or delete saved ones.

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/core_client.h"
#include "inspector/sections/aurora/aurora_section.h"
#include "looks/aurora_looks.h"
#include "widgets/modal_hold.h"

namespace tandra {

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("tandra::AuroraSection", text);
}

void refillLookList(QListWidget* list, QPushButton* rename, QPushButton* remove,
                    const QString& select) {
    list->clear();
    for (const AuroraLook& look : auroralooks::all()) {
        if (!look.builtIn) {
            list->addItem(look.name);
        }
    }
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->text() == select) {
            list->setCurrentRow(i);
        }
    }
    if (list->currentRow() < 0 && list->count() > 0) {
        list->setCurrentRow(0);
    }
    rename->setEnabled(list->count() > 0);
    remove->setEnabled(list->count() > 0);
}

void renameSelectedLook(QDialog* dialog, QListWidget* list, QPushButton* rename,
                        QPushButton* remove) {
    QListWidgetItem* item = list->currentItem();
    if (item == nullptr) {
        return;
    }
    const QString old = item->text();
    bool ok = false;
    const QString name =
        QInputDialog::getText(dialog, tr("Rename look"), tr("Name"), QLineEdit::Normal, old, &ok)
            .trimmed();
    if (!ok || name.isEmpty() || name == old) {
        return;
    }
    switch (auroralooks::rename(old, name)) {
        case looks::StoreResult::Stored:
            refillLookList(list, rename, remove, name);
            return;
        case looks::StoreResult::Refused:
            QMessageBox::information(dialog, tr("Rename look"),
                                     tr("“%1” is taken. Pick another name.").arg(name),
                                     QMessageBox::Ok);
            return;
        case looks::StoreResult::NotWritten:
            QMessageBox::warning(dialog, tr("Rename look"),
                                 looks::notWrittenText(auroralooks::filePath()), QMessageBox::Ok);
            return;
    }
}

void deleteSelectedLook(QDialog* dialog, QListWidget* list, QPushButton* rename,
                        QPushButton* remove) {
    QListWidgetItem* item = list->currentItem();
    if (item == nullptr) {
        return;
    }
    if (auroralooks::remove(item->text()) == looks::StoreResult::NotWritten) {
        QMessageBox::warning(dialog, tr("Delete"), looks::notWrittenText(auroralooks::filePath()),
                             QMessageBox::Ok);
    }
    refillLookList(list, rename, remove, {});
}

}  // namespace

void AuroraSection::fillLooksMenu(QMenu* menu) {
    menu->clear();
    connect(menu->addAction(tr("Save current look…")), &QAction::triggered, this,
            &AuroraSection::saveLook);
    menu->addSeparator();
    const QJsonObject current = values();
    const QList<AuroraLook> all = auroralooks::all();
    for (const AuroraLook& look : all) {
        QString text = look.name;
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* action = menu->addAction(text);
        action->setCheckable(true);
        action->setChecked(auroralooks::matches(current, look));
        connect(action, &QAction::triggered, this, [this, look] { applyLook(look); });
    }
    menu->addSeparator();
    QAction* manage = menu->addAction(tr("Manage…"));
    manage->setEnabled(
        std::ranges::any_of(all, [](const AuroraLook& look) { return !look.builtIn; }));
    connect(manage, &QAction::triggered, this, [this] { manageLooks(this); });
}

void AuroraSection::applyLook(const AuroraLook& look) {
    const QJsonArray commands = auroralooks::applyCommands(sourceId_, values(), look);
    if (!commands.isEmpty()) {
        const ModalHold hold(this);
        core_->transact(tr("Aurora look: %1").arg(look.name), commands, {});
    }
}

void AuroraSection::saveLook() {
    const ModalHold hold(this);
    bool ok = false;
    const QString name =
        QInputDialog::getText(this, tr("Save Aurora look"), tr("Name"), QLineEdit::Normal, {}, &ok)
            .trimmed();
    if (!ok || name.isEmpty()) {
        return;
    }
    if (auroralooks::isBuiltInName(name)) {
        QMessageBox::information(this, tr("Save Aurora look"),
                                 tr("“%1” is a built-in look. Pick another name.").arg(name),
                                 QMessageBox::Ok);
        return;
    }
    if (auroralooks::savedExists(name) &&
        QMessageBox::question(this, tr("Save Aurora look"), tr("Replace your look “%1”?").arg(name),
                              QMessageBox::Yes | QMessageBox::Cancel,
                              QMessageBox::Cancel) != QMessageBox::Yes) {
        return;
    }
    switch (auroralooks::save({name, values(), false})) {
        case looks::StoreResult::Stored:
            emit core_->notice(tr("Saved Aurora look “%1”").arg(name));
            return;
        case looks::StoreResult::NotWritten:
            // A save that did not reach the disk must not pass for saved.
            QMessageBox::warning(this, tr("Save Aurora look"),
                                 looks::notWrittenText(auroralooks::filePath()), QMessageBox::Ok);
            return;
        case looks::StoreResult::Refused:
            return;
    }
}

void AuroraSection::manageLooks(QWidget* parent) {
    const ModalHold hold(this);
    QDialog dialog(parent);
    dialog.setWindowTitle(tr("Aurora looks"));
    auto* box = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    box->addWidget(list);
    auto* row = new QHBoxLayout;
    auto* rename = new QPushButton(tr("Rename…"), &dialog);
    auto* remove = new QPushButton(tr("Delete"), &dialog);
    row->addWidget(rename);
    row->addWidget(remove);
    row->addStretch(1);
    box->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    box->addWidget(buttons);
    refillLookList(list, rename, remove, {});
    connect(rename, &QPushButton::clicked, &dialog,
            [&dialog, list, rename, remove] { renameSelectedLook(&dialog, list, rename, remove); });
    connect(remove, &QPushButton::clicked, &dialog,
            [&dialog, list, rename, remove] { deleteSelectedLook(&dialog, list, rename, remove); });
    dialog.resize(320, 280);
    dialog.exec();
}

}  // namespace tandra
