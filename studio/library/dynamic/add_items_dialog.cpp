#include "library/dynamic/add_items_dialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "library/dynamic/item_painting.h"
#include "library/dynamic/model/when_rule.h"
#include "library/dynamic/rule_editor.h"

namespace tandra::dynlib {

namespace {

QLabel* thumbnailLabel(const QString& file) {
    QPixmap pixmap(QSize(144, 80));
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        paintThumbnail(painter, QRectF(0, 0, 72, 40), file, 5);
    }
    auto* label = new QLabel;
    label->setPixmap(pixmap);
    return label;
}

}  // namespace

AddItemsDialog::AddItemsDialog(CoreClient& client, const QStringList& files,
                               const QString& changesBy, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(files.size() == 1 ? tr("Add a picture")
                                     : tr("Add %1 pictures").arg(files.size()));
    resize(720, 560);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 14);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* rows = new QWidget;
    auto* rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setSpacing(14);
    for (const QString& file : files) {
        auto* row = new QHBoxLayout;
        auto* picture = new QVBoxLayout;
        picture->addWidget(thumbnailLabel(file));
        auto* name = new QLabel(QFileInfo(file).fileName());
        name->setObjectName(QStringLiteral("Caption"));
        name->setWordWrap(true);
        name->setMaximumWidth(140);
        picture->addWidget(name);
        picture->addStretch(1);
        row->addLayout(picture);
        auto* editor = new RuleEditor(client);
        editor->setFileHint(file);
        editor->setWhen(defaultRule(changesBy));
        connect(editor, &RuleEditor::edited, this, &AddItemsDialog::updateButton);
        connect(editor, &RuleEditor::incomplete, this, &AddItemsDialog::updateButton);
        row->addWidget(editor, 1);
        rowsLayout->addLayout(row);
        editors_ << editor;
    }
    rowsLayout->addStretch(1);
    scroll->setWidget(rows);
    layout->addWidget(scroll, 1);
    auto* buttons = new QDialogButtonBox;
    add_ = buttons->addButton(files.size() == 1 ? tr("Add") : tr("Add %1").arg(files.size()),
                              QDialogButtonBox::AcceptRole);
    add_->setObjectName(QStringLiteral("Primary"));
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    updateButton();
}

QList<QJsonObject> AddItemsDialog::rules() const {
    QList<QJsonObject> rules;
    for (const RuleEditor* editor : editors_) {
        rules << editor->when();
    }
    return rules;
}

void AddItemsDialog::updateButton() {
    bool complete = true;
    for (const RuleEditor* editor : editors_) {
        complete = complete && editor->problem().isEmpty();
    }
    add_->setEnabled(complete);
}

}  // namespace tandra::dynlib
