#include "panels/cleanup_dialog.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/core_client.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"

namespace tandra {

CleanupDialog::CleanupDialog(CoreClient& core, const QStringList& sourceIds, QWidget* parent)
    : QDialog(parent),
      core_(core),
      list_(new QListWidget),
      tickAll_(new QPushButton(tr("Tick all"))),
      tickNone_(new QPushButton(tr("Tick none"))),
      delete_(new QPushButton) {
    setWindowTitle(tr("Clean up unused sources"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(10);
    auto* text =
        new QLabel(tr("These sources aren't in any scene, and no automation, detector "
                      "or other source uses them. Delete the ticked ones? Undo brings "
                      "them back."));
    text->setWordWrap(true);
    layout->addWidget(text);
    const StateReaders& state = core_.readers();
    for (const QString& id : sourceIds) {
        const QJsonObject source = state.source(id);
        auto* row = new QListWidgetItem(
            QStringLiteral("%1  \u00b7  %2")
                .arg(source.value("name").toString(), source.value("type_id").toString()),
            list_);
        row->setData(Qt::UserRole, id);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(Qt::Checked);
    }
    layout->addWidget(list_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(tickAll_);
    buttons->addWidget(tickNone_);
    buttons->addStretch(1);
    auto* cancel = new QPushButton(tr("Cancel"));
    buttons->addWidget(cancel);
    delete_->setObjectName(QStringLiteral("Primary"));
    delete_->setDefault(true);
    buttons->addWidget(delete_);
    layout->addLayout(buttons);
    updateDeleteButton();
    connect(list_, &QListWidget::itemChanged, this, &CleanupDialog::updateDeleteButton);
    for (auto [button, state] : {std::pair{tickAll_, Qt::Checked}, {tickNone_, Qt::Unchecked}}) {
        connect(button, &QPushButton::clicked, this, [this, state] {
            for (int i = 0; i < list_->count(); ++i) {
                list_->item(i)->setCheckState(state);
            }
        });
    }
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(delete_, &QPushButton::clicked, this, &QDialog::accept);
    resize(460, 420);
}

QStringList CleanupDialog::tickedIds() const {
    QStringList ids;
    for (int i = 0; i < list_->count(); ++i) {
        if (list_->item(i)->checkState() == Qt::Checked) {
            ids.append(list_->item(i)->data(Qt::UserRole).toString());
        }
    }
    return ids;
}

void CleanupDialog::updateDeleteButton() {
    const int count = static_cast<int>(tickedIds().size());
    delete_->setText(count == 1 ? tr("Delete 1 source") : tr("Delete %1 sources").arg(count));
    delete_->setEnabled(count > 0);
}

bool CleanupDialog::send() {
    const QStringList ids = tickedIds();
    if (ids.isEmpty()) {
        return false;
    }
    const QString label = ids.size() == 1
                              ? tr("Delete %1").arg(core_.readers().displayName(ids.first()))
                              : tr("Delete %1 unused sources").arg(ids.size());
    return core_.transact(label,
                          QJsonArray{QJsonObject{{"cmd", "release_sources"},
                                                 {"sources", QJsonArray::fromStringList(ids)}}});
}

QStringList CleanupDialog::unusedSources(CoreClient& core) {
    const QJsonObject overview = parseObject(takeCoreString(core_sources_overview(core.handle())));
    QStringList ids;
    for (const QJsonValue& id : overview.value("unused").toArray()) {
        ids.append(id.toString());
    }
    return ids;
}

QStringList CleanupDialog::sourcesInNoScene(CoreClient& core) {
    if (core.handle() == nullptr) {
        return {};
    }
    const QJsonArray answer =
        QJsonDocument::fromJson(takeCoreString(core_sources_in_no_scene(core.handle()))).array();
    QStringList ids;
    for (const QJsonValue& id : answer) {
        ids.append(id.toString());
    }
    return ids;
}

void CleanupDialog::run(CoreClient& core, const QStringList& sourceIds, QWidget* parent) {
    // What something uses by now (a rule, another source) is no longer offered.
    const QStringList unused = unusedSources(core);
    QStringList ids;
    for (const QString& id : sourceIds) {
        if (unused.contains(id)) {
            ids.append(id);
        }
    }
    runOver(core, ids, parent);
}

void CleanupDialog::run(CoreClient& core, QWidget* parent) {
    runOver(core, unusedSources(core), parent);
}

void CleanupDialog::runOver(CoreClient& core, const QStringList& ids, QWidget* parent) {
    if (ids.isEmpty()) {
        QMessageBox::information(parent, tr("Clean up unused sources"),
                                 tr("Every source is in use."));
        return;
    }
    CleanupDialog dialog(core, ids, parent);
    if (dialog.exec() == QDialog::Accepted) {
        dialog.send();
    }
}

}  // namespace tandra
