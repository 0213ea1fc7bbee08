#include "library/dynamic/add_items_dialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "library/dynamic/item_painting.h"
#include "library/dynamic/model/when_rule.h"
#include "library/dynamic/rule_editor.h"
#include "theme/wheel_guard.h"

namespace tandra::dynlib {

namespace {

QLabel* thumbnailLabel(const QString& file) {
    QImage image(QSize(192, 108), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        paintThumbnail(painter, QRectF(0, 0, 96, 54), file, 5);
    }
    auto* label = new QLabel;
    label->setFixedSize(96, 54);
    label->setPixmap(QPixmap::fromImage(image));
    return label;
}

QString questionFor(const QString& changesBy) {
    if (changesBy == QLatin1String("category")) {
        return AddItemsDialog::tr(
            "Which game or category does each one show? It shows only for exactly that one.");
    }
    if (changesBy == QLatin1String("title")) {
        return AddItemsDialog::tr("Which words in the stream's title bring each one up?");
    }
    if (changesBy == QLatin1String("time")) {
        return AddItemsDialog::tr("When in the day does each one show?");
    }
    return AddItemsDialog::tr("When in the year does each one show?");
}

}  // namespace

AddItemsDialog::AddItemsDialog(CoreClient& client, const QStringList& files,
                               const QString& changesBy, QWidget* parent)
    : QDialog(parent) {
    const auto count = static_cast<int>(files.size());
    setWindowTitle(count == 1 ? tr("Add a picture") : tr("Add %1 pictures").arg(count));
    resize(620, std::min(200 * count + 180, 720));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(10);
    auto* question = new QLabel(questionFor(changesBy));
    question->setWordWrap(true);
    layout->addWidget(question, 0);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* cards = new QWidget;
    auto* cardsLayout = new QVBoxLayout(cards);
    cardsLayout->setContentsMargins(0, 0, 0, 0);
    cardsLayout->setSpacing(10);
    for (const QString& file : files) {
        auto* card = new QFrame;
        card->setObjectName(QStringLiteral("FilterCard"));
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(10, 10, 10, 10);
        row->setSpacing(12);
        auto* picture = new QVBoxLayout;
        picture->addWidget(thumbnailLabel(file));
        auto* name = new QLabel(QFileInfo(file).fileName());
        name->setObjectName(QStringLiteral("Caption"));
        name->setMaximumWidth(96);
        name->setWordWrap(true);
        picture->addWidget(name);
        picture->addStretch(1);
        row->addLayout(picture, 0);
        auto* editor = new RuleEditor(client);
        editor->setFileHint(file);
        editor->setWhen(defaultRule(changesBy));
        connect(editor, &RuleEditor::edited, this, &AddItemsDialog::updateState);
        connect(editor, &RuleEditor::incomplete, this, &AddItemsDialog::updateState);
        row->addWidget(editor, 1);
        cardsLayout->addWidget(card);
        editors_ << editor;
    }
    cardsLayout->addStretch(1);
    scroll->setWidget(cards);
    // The wheel scrolls past the pictures' rules rather than changing one it passes over.
    wheelguard::install(scroll);
    layout->addWidget(scroll, 1);
    leftOut_ = new QLabel;
    leftOut_->setObjectName(QStringLiteral("Caption"));
    leftOut_->setWordWrap(true);
    leftOut_->setTextFormat(Qt::PlainText);
    leftOut_->hide();
    layout->addWidget(leftOut_, 0);
    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("Caption"));
    layout->addWidget(status_, 0);
    auto* buttons = new QDialogButtonBox;
    add_ = buttons->addButton(count == 1 ? tr("Add") : tr("Add %1").arg(count),
                              QDialogButtonBox::AcceptRole);
    add_->setObjectName(QStringLiteral("Primary"));
    add_->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons, 0);
    updateState();
}

void AddItemsDialog::showLeftOut(const QString& text) {
    leftOut_->setText(text);
    leftOut_->setVisible(!text.isEmpty());
}

QList<QJsonObject> AddItemsDialog::rules() const {
    QList<QJsonObject> rules;
    for (const RuleEditor* editor : editors_) {
        rules << editor->when();
    }
    return rules;
}

void AddItemsDialog::updateState() {
    int missing = 0;
    for (const RuleEditor* editor : editors_) {
        missing += editor->problem().isEmpty() ? 0 : 1;
    }
    add_->setEnabled(missing == 0);
    if (missing == 0) {
        status_->setText(tr("Each is copied into this library's own folder. New items go at the "
                            "bottom; drag them up to win over others."));
    } else if (missing == 1) {
        status_->setText(tr("1 still needs a rule. Nothing is added until each has one."));
    } else {
        status_->setText(tr("%1 still need a rule. Nothing is added until each has one.").arg(missing));
    }
}

}  // namespace tandra::dynlib
