#include "automation/panel/touch_portal_import.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "automation/panel/automations_panel.h"
#include "core/core_client.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "theme/wheel_guard.h"

namespace tandra {

namespace {

QJsonObject answerObject(char* answer) {
    return QJsonDocument::fromJson(takeCoreString(answer)).object();
}

QLabel* sectionLabel(const QString& text) {
    auto* label = new QLabel(text.toUpper());
    label->setObjectName(QStringLiteral("SectionLabel"));
    return label;
}

struct NoteGroup {
    const char* kind;
    const char* label;
    bool open;
};

}  // namespace

TouchPortalImport::TouchPortalImport(CoreClient& core, const QString& path, QWidget* parent)
    : QDialog(parent), core_(core), path_(path) {
    setWindowTitle(tr("Import from Touch Portal"));
    setMinimumSize(820, 620);
    new QVBoxLayout(this);
    const QByteArray file = path.toUtf8();
    const QJsonObject preview =
        core.handle() == nullptr
            ? QJsonObject{{QStringLiteral("error"), CoreClient::tr("Studio isn't ready")}}
            : answerObject(core_touch_portal_preview(core.handle(), file.constData()));
    if (preview.contains(QLatin1String("error"))) {
        buildError(preview.value(QLatin1String("error")).toString());
    } else {
        buildReview(preview);
    }
}

void TouchPortalImport::buildError(const QString& error) {
    auto* text = new QLabel(error, this);
    text->setObjectName(QStringLiteral("ImportError"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    layout()->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout()->addWidget(buttons);
}

void TouchPortalImport::buildReview(const QJsonObject& preview) {
    auto* column = static_cast<QVBoxLayout*>(layout());
    const QJsonArray proposals = preview.value(QLatin1String("proposals")).toArray();
    const QString page = preview.value(QLatin1String("page")).toString().toHtmlEscaped();
    auto* intro = new QLabel(
        proposals.size() == 1
            ? tr("<b>%1</b>: 1 button can become an automation. Nothing is created until you "
                 "choose.")
                  .arg(page)
            : tr("<b>%1</b>: %2 buttons can become automations. Nothing is created until you "
                 "choose.")
                  .arg(page)
                  .arg(proposals.size()),
        this);
    intro->setObjectName(QStringLiteral("Intro"));
    intro->setTextFormat(Qt::RichText);
    intro->setWordWrap(true);
    column->addWidget(intro);

    auto* review = new QTreeWidget(this);
    review->setObjectName(QStringLiteral("ReviewList"));
    review->setHeaderLabels({tr("Button"), tr("Review")});
    review->setRootIsDecorated(true);
    review->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    static const NoteGroup groups[] = {
        {"unmapped", QT_TR_NOOP("Not found in this collection (left out)"), true},
        {"skipped", QT_TR_NOOP("Left out on purpose"), true},
        {"unsupported", QT_TR_NOOP("Touch Portal's own (nothing in Studio does it)"), false},
        {"check", QT_TR_NOOP("Check after import"), true},
        {"covered", QT_TR_NOOP("Already done by Studio (nothing to bring over)"), false},
        {"suggestion", QT_TR_NOOP("Suggestions"), false},
    };
    const QJsonArray notes = preview.value(QLatin1String("notes")).toArray();
    for (const NoteGroup& group : groups) {
        QList<QTreeWidgetItem*> rows;
        for (const QJsonValue& entry : notes) {
            const QJsonObject note = entry.toObject();
            if (note.value(QLatin1String("kind")).toString() == QLatin1String(group.kind)) {
                rows.append(new QTreeWidgetItem(
                    QStringList{note.value(QLatin1String("button")).toString(),
                                note.value(QLatin1String("message")).toString()}));
            }
        }
        if (rows.isEmpty()) {
            continue;
        }
        auto* head = new QTreeWidgetItem(
            QStringList{QStringLiteral("%1 (%2)").arg(tr(group.label)).arg(rows.size())});
        head->setData(0, Qt::UserRole, QString::fromLatin1(group.kind));
        review->addTopLevelItem(head);
        head->setFirstColumnSpanned(true);
        head->addChildren(rows);
        head->setExpanded(group.open);
    }
    column->addWidget(sectionLabel(tr("Review")));
    column->addWidget(review, 1);

    column->addWidget(sectionLabel(tr("Automations to create")));
    createList_ = new QTreeWidget(this);
    createList_->setObjectName(QStringLiteral("CreateList"));
    createList_->setHeaderLabels({tr("Button"), tr("Steps"), tr("As")});
    createList_->setRootIsDecorated(false);
    createList_->header()->setStretchLastSection(false);
    createList_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    for (int i = 0; i < proposals.size(); ++i) {
        const QJsonObject proposal = proposals.at(i).toObject();
        auto* row = new QTreeWidgetItem(QStringList{
            proposal.value(QLatin1String("button")).toString(),
            tr("%1 of %2")
                .arg(proposal.value(QLatin1String("mapped")).toInteger())
                .arg(proposal.value(QLatin1String("total")).toInteger())});
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(0, proposal.value(QLatin1String("unchecked")).toBool() ? Qt::Unchecked
                                                                                   : Qt::Checked);
        row->setData(0, Qt::UserRole, i);
        QString tip = AutomationsPanel::sentence(core_, proposal.value(QLatin1String("rule")).toObject());
        row->setToolTip(0, tip.remove(tags));
        createList_->addTopLevelItem(row);
        if (proposal.contains(QLatin1String("explicit"))) {
            auto* form = new QComboBox(createList_);
            form->addItem(tr("One switch with Layer by layer"), false);
            form->addItem(tr("Its own steps"), true);
            form->setToolTip(tr("Layer by layer plays each layer's own hide and show around the "
                                "switch, the way these steps did by hand"));
            createList_->setItemWidget(row, 2, form);
            forms_.insert(i, form);
        } else {
            row->setText(2, tr("Its own steps"));
        }
    }
    // The wheel scrolls the list past a row's form box rather than changing it.
    wheelguard::install(createList_);
    column->addWidget(createList_, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    createButton_ = buttons->addButton(tr("Create"), QDialogButtonBox::AcceptRole);
    createButton_->setObjectName(QStringLiteral("Primary"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, this, &TouchPortalImport::createChosen);
    connect(createList_, &QTreeWidget::itemChanged, this, &TouchPortalImport::updateCreateButton);
    column->addWidget(buttons);
    updateCreateButton();
}

QJsonArray TouchPortalImport::selection() const {
    QJsonArray chosen;
    if (createList_ == nullptr) {
        return chosen;
    }
    for (int i = 0; i < createList_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = createList_->topLevelItem(i);
        if (row->checkState(0) != Qt::Checked) {
            continue;
        }
        const int index = row->data(0, Qt::UserRole).toInt();
        const QComboBox* form = forms_.value(index);
        chosen.append(QJsonObject{{QStringLiteral("index"), index},
                                  {QStringLiteral("explicit"),
                                   form != nullptr && form->currentData().toBool()}});
    }
    return chosen;
}

void TouchPortalImport::updateCreateButton() {
    int ticked = 0;
    for (int i = 0; i < createList_->topLevelItemCount(); ++i) {
        ticked += createList_->topLevelItem(i)->checkState(0) == Qt::Checked ? 1 : 0;
    }
    createButton_->setText(ticked == 1 ? tr("Create 1 automation")
                                       : tr("Create %1 automations").arg(ticked));
    createButton_->setEnabled(ticked > 0);
}

void TouchPortalImport::createChosen() {
    const QByteArray file = path_.toUtf8();
    const QByteArray chosen = QJsonDocument(selection()).toJson(QJsonDocument::Compact);
    const QJsonObject answer =
        core_.handle() == nullptr
            ? QJsonObject{{QStringLiteral("error"), CoreClient::tr("Studio isn't ready")}}
            : answerObject(
                  core_touch_portal_create(core_.handle(), file.constData(), chosen.constData()));
    if (answer.contains(QLatin1String("error")) || answer.contains(QLatin1String("message"))) {
        const QString why = answer.contains(QLatin1String("message"))
                                ? answer.value(QLatin1String("message")).toString()
                                : answer.value(QLatin1String("error")).toString();
        QMessageBox box(QMessageBox::Warning, tr("Import from Touch Portal"),
                        tr("Nothing was created: %1").arg(why), QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return;
    }
    core_.refresh();
    accept();
}

}  // namespace tandra
