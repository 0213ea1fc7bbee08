#include "settings/network_cards_dialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include "settings/dialog_fit.h"

namespace tandra {
namespace {

constexpr int networkPickName = Qt::UserRole + 1;

QString networkCardText(const char* text) {
    return QCoreApplication::translate("NetworkCardsDialog", text);
}

QLabel* networkLabel(const QString& text, const char* objectName, bool wrap = true) {
    auto* label = new QLabel(text);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setWordWrap(wrap);
    return label;
}

QString pickKey(const QJsonValue& value) {
    return value.isObject() ? value.toObject().value(QStringLiteral("key")).toString()
                            : value.toString();
}

QString cardEntryText(const QJsonObject& card) {
    const QString name = card.value(QStringLiteral("name")).toString();
    if (!card.value(QStringLiteral("streams")).toBool()) {
        return networkCardText("%1 (not connected)").arg(name);
    }
    const QJsonArray addresses = card.value(QStringLiteral("addresses")).toArray();
    if (addresses.isEmpty()) {
        return name;
    }
    return NetworkCardsDialog::tr("%1 (%2)").arg(name, addresses.first().toString());
}

QJsonObject findCard(const QJsonArray& cards, const QString& key) {
    for (const QJsonValue& card : cards) {
        if (card.toObject().value(QStringLiteral("key")).toString() == key) {
            return card.toObject();
        }
    }
    return {};
}

void fillCardBox(QComboBox* box, const QString& firstText, const QString& firstWord,
                 const QJsonArray& cards, const QJsonValue& value) {
    const QSignalBlocker blocker(box);
    box->clear();
    box->addItem(firstText, firstWord);
    for (const QJsonValue& entry : cards) {
        const QJsonObject card = entry.toObject();
        box->addItem(cardEntryText(card), card.value(QStringLiteral("key")).toString());
        box->setItemData(box->count() - 1, card.value(QStringLiteral("name")).toString(), networkPickName);
    }
    const QString key = pickKey(value);
    if (value.isObject() && findCard(cards, key).isEmpty()) {
        const QString name = value.toObject().value(QStringLiteral("name")).toString();
        box->addItem(networkCardText("%1 (not here now)").arg(name.isEmpty() ? key : name), key);
        box->setItemData(box->count() - 1, name, networkPickName);
    }
    int selected = 0;
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemData(i).toString() == key) {
            selected = i;
            break;
        }
    }
    box->setCurrentIndex(selected);
}

QJsonValue boxPick(const QComboBox* box, const QString& defaultWord) {
    const QString data = box->currentData().toString();
    if (data.isEmpty() || data == defaultWord) {
        return defaultWord;
    }
    return QJsonObject{{"key", data}, {"name", box->currentData(networkPickName).toString()}};
}

QWidget* networkCardFrame(const QJsonObject& card) {
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("Card"));
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(10, 6, 10, 6);
    auto* text = new QVBoxLayout;
    text->setSpacing(1);
    text->addWidget(networkLabel(card.value(QStringLiteral("name")).toString(), "CardTitle"));
    QStringList addresses;
    for (const QJsonValue& address : card.value(QStringLiteral("addresses")).toArray()) {
        addresses << address.toString();
    }
    QLabel* addressLabel = networkLabel(addresses.join(QStringLiteral(", ")), "Caption");
    addressLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->addWidget(addressLabel);
    row->addLayout(text, 1);
    row->addWidget(networkLabel(card.value(QStringLiteral("streams")).toBool()
                                  ? NetworkCardsDialog::tr("Connected")
                                  : NetworkCardsDialog::tr("Not connected"),
                              "Caption", false));
    return frame;
}

}  // namespace

NetworkCardsDialog::NetworkCardsDialog(QWidget* parent, CardList cardList, Apply apply)
    : QDialog(parent),
      cardList_(cardList ? std::move(cardList) : CardList([] { return QJsonObject(); })),
      apply_(apply ? std::move(apply) : Apply([](const QJsonObject&) {
          return QJsonObject{{"error", "nothing takes the choice"}};
      })) {
    setWindowTitle(tr("Network cards"));
    // At least that wide, and as large as its contents ask at any type size.
    keepFittingContents(this, 560);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(12);
    layout->addWidget(networkLabel(tr("Network cards"), "DialogTitle", false));
    layout->addWidget(networkLabel(
        tr("Choose the network card your stream goes out on, and a backup for when it's unplugged "
           "or loses its connection: for two internet connections on two cards. Automatic uses "
           "your system's default network, as before."),
        "Muted"));

    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    streamOn_ = new QComboBox;
    streamOn_->setObjectName(QStringLiteral("NetworkStreamOn"));
    backup_ = new QComboBox;
    backup_->setObjectName(QStringLiteral("NetworkBackup"));
    explanation_ = networkLabel(QString(), "Caption");
    form->addRow(tr("Stream on"), streamOn_);
    form->addRow(tr("Backup"), backup_);
    form->addRow(QString(), explanation_);
    layout->addLayout(form);

    layout->addWidget(networkLabel(tr("Your network cards"), "SectionLabel", false));
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMinimumHeight(140);
    auto* inner = new QWidget;
    cards_ = new QVBoxLayout(inner);
    cards_->setContentsMargins(0, 0, 0, 0);
    cards_->setSpacing(6);
    scroll->setWidget(inner);
    layout->addWidget(scroll, 1);

    layout->addWidget(networkLabel(
        tr("A new choice applies from each stream's next connection: a stream that's up is never "
           "cut. If the card you stream on loses its link, Studio reconnects on the backup at "
           "once (and after two failed tries when its internet is down), moving back at the next "
           "reconnect once it's connected again. RTMP, RTMPS, WHIP and Orbisk's Quillet go out on "
           "the card chosen; SRT follows your system's default network for now."),
        "Caption"));
    error_ = networkLabel(QString(), "Caption");
    error_->hide();
    layout->addWidget(error_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &NetworkCardsDialog::save);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(streamOn_, &QComboBox::currentIndexChanged, this,
            &NetworkCardsDialog::updateExplanation);
    connect(backup_, &QComboBox::currentIndexChanged, this,
            &NetworkCardsDialog::updateExplanation);
    rebuild(cardList_());
    refresh_ = new QTimer(this);
    refresh_->setInterval(2000);
    connect(refresh_, &QTimer::timeout, this, &NetworkCardsDialog::pollCards);
    refresh_->start();
}

void NetworkCardsDialog::rebuild(const QJsonObject& list) {
    QJsonValue preferred;
    QJsonValue backup;
    if (streamOn_->count() > 0) {
        preferred = boxPick(streamOn_, QStringLiteral("auto"));
        backup = boxPick(backup_, QStringLiteral("none"));
    } else {
        const QJsonObject choice = list.value(QStringLiteral("choice")).toObject();
        preferred = choice.value(QStringLiteral("preferred"));
        backup = choice.value(QStringLiteral("backup"));
    }
    list_ = list;
    const QJsonArray cards = list.value(QStringLiteral("cards")).toArray();
    fillCardBox(streamOn_, tr("Automatic (system default)"), QStringLiteral("auto"), cards,
                preferred);
    fillCardBox(backup_, tr("None"), QStringLiteral("none"), cards, backup);

    while (QLayoutItem* item = cards_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (cards.isEmpty()) {
        cards_->addWidget(networkLabel(tr("No network cards with an address were found."), "Muted"));
    }
    for (const QJsonValue& card : cards) {
        cards_->addWidget(networkCardFrame(card.toObject()));
    }
    cards_->addStretch();
    updateExplanation();
}

QJsonObject NetworkCardsDialog::currentChoice() const {
    const QJsonValue preferred = boxPick(streamOn_, QStringLiteral("auto"));
    QJsonValue backup = boxPick(backup_, QStringLiteral("none"));
    if (!preferred.isObject() || pickKey(backup) == pickKey(preferred)) {
        backup = QStringLiteral("none");
    }
    return {{"preferred", preferred}, {"backup", backup}};
}

void NetworkCardsDialog::updateExplanation() {
    const QJsonValue preferred = boxPick(streamOn_, QStringLiteral("auto"));
    const QJsonValue backup = boxPick(backup_, QStringLiteral("none"));
    const QJsonArray cards = list_.value(QStringLiteral("cards")).toArray();
    backup_->setEnabled(preferred.isObject());
    if (!preferred.isObject()) {
        explanation_->setText(tr("Streams go out on your system's default network."));
        return;
    }
    const bool same = backup.isObject() && pickKey(backup) == pickKey(preferred);
    const bool hasBackup = backup.isObject() && !same;
    const QJsonObject preferredCard = findCard(cards, pickKey(preferred));
    const QJsonObject backupCard = hasBackup ? findCard(cards, pickKey(backup)) : QJsonObject();
    const QString backupName =
        hasBackup ? backup.toObject().value(QStringLiteral("name")).toString() : QString();
    QString preferredName = preferred.toObject().value(QStringLiteral("name")).toString();
    if (preferredName.isEmpty()) {
        preferredName = pickKey(preferred);
    }
    QString text;
    if (preferredCard.isEmpty() || !preferredCard.value(QStringLiteral("streams")).toBool()) {
        const bool backupServes =
            !backupCard.isEmpty() && backupCard.value(QStringLiteral("streams")).toBool();
        text = tr("%1 isn't connected now: streams go out on %2 until it's back.")
                   .arg(preferredName,
                        backupServes ? backupName : tr("your system's default network"));
    } else if (backupName.isEmpty()) {
        text = tr("Streams go out on %1. With no backup, a stream that can't use it goes out on "
                  "your system's default network.")
                   .arg(preferredName);
    } else {
        text = tr("Streams go out on %1. If it loses its connection, Studio reconnects on %2 at "
                  "once.")
                   .arg(preferredName, backupName);
    }
    if (same) {
        text += QLatin1Char(' ') + tr("The backup is the same card: choose another, or None.");
    }
    explanation_->setText(text);
}

void NetworkCardsDialog::pollCards() {
    const QJsonObject fresh = cardList_();
    if (fresh.value(QStringLiteral("cards")) != list_.value(QStringLiteral("cards"))) {
        rebuild(fresh);
    }
}

void NetworkCardsDialog::save() {
    const QJsonObject answer = apply_(currentChoice());
    if (answer.contains(QStringLiteral("error"))) {
        error_->setText(tr("Couldn't save: %1").arg(answer.value(QStringLiteral("error")).toString()));
        error_->show();
        return;
    }
    accept();
}

QString NetworkCardsDialog::explanation() const {
    return explanation_->text();
}

QString NetworkCardsDialog::error() const {
    return error_->isHidden() ? QString() : error_->text();
}

QStringList NetworkCardsDialog::cardLines() const {
    QStringList lines;
    for (int i = 0; i < cards_->count(); ++i) {
        QWidget* widget = cards_->itemAt(i)->widget();
        if (!widget) {
            continue;
        }
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            lines << label->text();
            continue;
        }
        QStringList parts;
        for (const QLabel* label : widget->findChildren<QLabel*>()) {
            parts << label->text();
        }
        lines << parts.join(QStringLiteral(" | "));
    }
    return lines;
}

}  // namespace tandra
