// The chat overlay's alert rows: the least support shown, the sound and picture of every alert
// and of each kind, the picture's height, what each kind of alert says, and sample events.

#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstdint>

#include "core/core_client.h"
#include "core/optional_core_entry.h"
#include "inspector/sections/chat_overlay/chat_overlay_section.h"
#include "preview/geometry/scene_geometry.h"
#include "sources/typed_values.h"
#include "theme/theme_manager.h"
#include "widgets/elided_tool_button.h"
#include "widgets/modal_hold.h"
#include "widgets/preset_spin_box.h"

namespace tandra {

namespace {

using TestAlertEntry = uint8_t(const char*);
using SimulateChatEntry = void(uint32_t, float);

TestAlertEntry* testAlertEntry() {
    static TestAlertEntry* const entry = optionalCoreEntry<TestAlertEntry>("core_send_test_alert");
    return entry;
}

SimulateChatEntry* simulateChatEntry() {
    static SimulateChatEntry* const entry =
        optionalCoreEntry<SimulateChatEntry>("core_chat_simulate");
    return entry;
}

struct AlertKind {
    const char* key;
    const char* label;
};

// The kinds whose sound and picture can be their own.
constexpr AlertKind kFileKinds[] = {
    {"follow", QT_TRANSLATE_NOOP("tandra::ChatOverlaySection", "Follows")},
    {"sub", QT_TRANSLATE_NOOP("tandra::ChatOverlaySection", "Subscriptions")},
    {"support", QT_TRANSLATE_NOOP("tandra::ChatOverlaySection", "Glints, bits, KICKs")},
    {"redemption", QT_TRANSLATE_NOOP("tandra::ChatOverlaySection", "Redemptions")},
    {"raid", QT_TRANSLATE_NOOP("tandra::ChatOverlaySection", "Raids")},
    {"card", QT_TRANSLATE_NOOP("tandra::ChatOverlaySection", "Polls, predictions, giveaways")},
};

struct WordsKind {
    const char* key;
    const char* label;
    const char* usual;
};

constexpr WordsKind kWordKinds[] = {
    {"follow", QT_TRANSLATE_NOOP("tandra::ChatOverlaySection", "Follow"), "{name} followed"},
    {"sub", QT_TRANSLATE_NOOP("tandra::ChatOverlaySection", "Subscription"), "{name} subscribed"},
    {"resub", QT_TRANSLATE_NOOP("tandra::ChatOverlaySection", "Resubscription"),
     "{name} resubscribed · {months} months"},
    {"gift_sub", QT_TRANSLATE_NOOP("tandra::ChatOverlaySection", "Gifted subs"),
     "{name} gifted {amount}"},
    {"support", QT_TRANSLATE_NOOP("tandra::ChatOverlaySection", "Glints, bits, KICKs"),
     "{name} sent {amount}"},
    {"redemption", QT_TRANSLATE_NOOP("tandra::ChatOverlaySection", "Redemption"),
     "{name} redeemed {reward}"},
    {"raid", QT_TRANSLATE_NOOP("tandra::ChatOverlaySection", "Raid"),
     "{name} is raiding with {amount}"},
};

bool isSoundKey(const QString& key) {
    return key == QLatin1String("alert_sound");
}

QString targetKey(const QString& key, const QString& kind) {
    return kind.isEmpty() ? key : key + QLatin1Char('.') + kind;
}

double roundHalfAway(double x) {
    return x >= 0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5);
}

}  // namespace

void ChatOverlaySection::buildAlertRows() {
    minSupport_ = new PresetSpinBox(PresetSpinBox::Plain, this);
    minSupport_->setDecimals(0);
    minSupport_->setRange(0, 1000000);
    minSupport_->setPresets({1, 5, 10, 25, 50, 100, 250, 500, 1000, 2500, 5000, 10000, 25000,
                             50000, 100000});
    minSupport_->setSpecialValueText(tr("Any amount"));
    minSupport_->setToolTip(
        tr("Glints, bits, KICKs and the like below this stay off the stream (counted in their "
           "own unit)"));
    connect(minSupport_, &QDoubleSpinBox::valueChanged, this, [this](double amount) {
        setProp("min_support", typedFloat(amount), tr("Minimum support shown"),
                QStringLiteral("chat-min-support"));
    });
    form_->addRow(tr("Support at least"), minSupport_);
    form_->addRow(tr("Alert sound"), alertFileRow(QStringLiteral("alert_sound")));
    form_->addRow(tr("Alert picture"), alertFileRow(QStringLiteral("alert_image")));
    pictureHeight_ = new QDoubleSpinBox(this);
    pictureHeight_->setRange(16, 1080);
    pictureHeight_->setDecimals(0);
    pictureHeight_->setSingleStep(1);
    pictureHeight_->setSuffix(tr(" px"));
    pictureHeight_->setKeyboardTracking(true);
    pictureHeight_->setToolTip(tr("How tall alert pictures show"));
    connect(pictureHeight_, &QDoubleSpinBox::valueChanged, this, [this](double px) {
        setProp("alert_image_size", typedFloat(px / referenceHeight()), tr("Alert picture height"),
                QStringLiteral("chat-alert-image-size"));
    });
    form_->addRow(tr("Picture height"), pictureHeight_);
    alertWords_ = new QToolButton(this);
    alertWords_->setText(tr("Alert words…"));
    alertWords_->setIcon(ThemeManager::instance().icon(QStringLiteral("type"), false));
    alertWords_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    alertWords_->setToolTip(tr("Write what each kind of alert says"));
    connect(alertWords_, &QToolButton::clicked, this, &ChatOverlaySection::editEventTexts);
    form_->addRow(QString(), alertWords_);
}

QWidget* ChatOverlaySection::buildTestRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    test_ = new QToolButton(row);
    test_->setText(tr("Send a test"));
    test_->setIcon(ThemeManager::instance().icon(QStringLiteral("messages-square"), false));
    test_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    test_->setPopupMode(QToolButton::MenuButtonPopup);
    layout->addWidget(test_);
    layout->addStretch(1);
    if (!testAlertEntry() || !simulateChatEntry()) {
        // A core without the chat bus's samples: say so instead of a button that does nothing.
        test_->setEnabled(false);
        test_->setToolTip(tr("Sample chat and events aren't available in this version of Tandra "
                             "yet."));
        return row;
    }
    test_->setToolTip(tr("Show sample chat and events in your chat overlays and the Chat panel, "
                         "to style them before anyone chats. Nothing is sent to any platform, but "
                         "if you are live, viewers see the samples on stream."));
    connect(test_, &QToolButton::clicked, this, [this] { sendTestAlert(QStringLiteral("message")); });
    auto* menu = new QMenu(test_);
    const std::pair<QString, const char*> samples[] = {
        {tr("Chat message"), "message"}, {tr("Follow"), "follow"},
        {tr("Subscription"), "sub"},     {tr("Glints"), "support"},
        {tr("Redemption"), "redemption"}, {tr("Raid"), "raid"}};
    for (const auto& [text, kind] : samples) {
        const QString key = QString::fromLatin1(kind);
        connect(menu->addAction(text), &QAction::triggered, this,
                [this, key] { sendTestAlert(key); });
    }
    menu->addSeparator();
    connect(menu->addAction(tr("Simulate busy chat (30 s)")), &QAction::triggered, this,
            [this] { simulateChat(30, 3); });
    connect(menu->addAction(tr("Simulate a raid flood (15 s)")), &QAction::triggered, this,
            [this] { simulateChat(15, 12); });
    connect(menu->addAction(tr("Stop simulating")), &QAction::triggered, this,
            [this] { simulateChat(0, 0); });
    test_->setMenu(menu);
    return row;
}

void ChatOverlaySection::sendTestAlert(const QString& kind) {
    if (TestAlertEntry* entry = testAlertEntry()) {
        entry(kind.toUtf8().constData());
    }
}

void ChatOverlaySection::simulateChat(unsigned seconds, float perSecond) {
    if (SimulateChatEntry* entry = simulateChatEntry()) {
        entry(seconds, perSecond);
    }
}

QWidget* ChatOverlaySection::alertFileRow(const QString& key) {
    const bool sound = isSoundKey(key);
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    AlertRow parts;
    parts.file = new ElidedToolButton(row);
    parts.file->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    parts.file->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    parts.file->setIcon(ThemeManager::instance().icon(
        sound ? QStringLiteral("volume-2") : QStringLiteral("image"), false));
    layout->addWidget(parts.file, 1);
    parts.clear = new QToolButton(row);
    parts.clear->setIcon(ThemeManager::instance().icon(QStringLiteral("x"), false));
    parts.clear->setToolTip(sound ? tr("No alert sound") : tr("No alert picture"));
    parts.clear->setAccessibleName(parts.clear->toolTip());
    layout->addWidget(parts.clear);
    auto* kinds = new QToolButton(row);
    kinds->setIcon(ThemeManager::instance().icon(QStringLiteral("ellipsis"), false));
    kinds->setToolTip(sound ? tr("A different sound for each kind of alert")
                            : tr("A different picture for each kind of alert"));
    kinds->setAccessibleName(sound ? tr("Sounds by kind of alert") : tr("Pictures by kind of alert"));
    kinds->setPopupMode(QToolButton::InstantPopup);
    parts.kinds = new QMenu(kinds);
    kinds->setMenu(parts.kinds);
    layout->addWidget(kinds);
    alertRows_.insert(key, parts);
    connect(parts.file, &QToolButton::clicked, this, [this, key] { chooseAlertFile(key, {}, {}); });
    connect(parts.clear, &QToolButton::clicked, this, [this, key] { setAlertFile(key, {}, {}); });
    QMenu* menu = parts.kinds;
    connect(menu, &QMenu::aboutToShow, this, [this, menu, key] { fillAlertKindMenu(menu, key); });
    return row;
}

ElidedToolButton* ChatOverlaySection::alertFileButton(const QString& key) const {
    return alertRows_.value(key).file;
}

QToolButton* ChatOverlaySection::alertClearButton(const QString& key) const {
    return alertRows_.value(key).clear;
}

QMenu* ChatOverlaySection::alertKindMenu(const QString& key) const {
    return alertRows_.value(key).kinds;
}

void ChatOverlaySection::fillAlertKindMenu(QMenu* menu, const QString& key) {
    const bool sound = isSoundKey(key);
    menu->clear();
    const QJsonObject source = sourceRecord();
    for (const AlertKind& kind : kFileKinds) {
        const QString kindKey = QString::fromLatin1(kind.key);
        const QString label = tr(kind.label);
        const QString value = valueText(source, targetKey(key, kindKey));
        QString described =
            value.isEmpty() ? (sound ? tr("the overlay's sound") : tr("the overlay's picture"))
            : value == QLatin1String("none") ? (sound ? tr("no sound") : tr("no picture"))
                                             : QFileInfo(value).fileName();
        described.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QMenu* sub = menu->addMenu(tr("%1: %2").arg(label, described));
        QAction* overlay = sub->addAction(sound ? tr("The overlay's sound") : tr("The overlay's picture"));
        overlay->setCheckable(true);
        overlay->setChecked(value.isEmpty());
        connect(overlay, &QAction::triggered, this,
                [this, key, kindKey] { setAlertFile(key, {}, kindKey); });
        connect(sub->addAction(sound ? tr("Choose a sound…") : tr("Choose a picture…")),
                &QAction::triggered, this,
                [this, key, kindKey, label] { chooseAlertFile(key, kindKey, label); });
        QAction* none = sub->addAction(sound ? tr("No sound") : tr("No picture"));
        none->setCheckable(true);
        none->setChecked(value == QLatin1String("none"));
        connect(none, &QAction::triggered, this,
                [this, key, kindKey] { setAlertFile(key, QStringLiteral("none"), kindKey); });
    }
}

void ChatOverlaySection::chooseAlertFile(const QString& key, const QString& kind,
                                         const QString& kindLabel) {
    const bool sound = isSoundKey(key);
    const QString current = valueText(sourceRecord(), targetKey(key, kind));
    const QString caption =
        kind.isEmpty() ? (sound ? tr("Choose an alert sound") : tr("Choose an alert picture"))
                       : (sound ? tr("Sound for %1") : tr("Picture for %1")).arg(kindLabel);
    const QString start = current.isEmpty() || current == QLatin1String("none")
                              ? QString()
                              : QFileInfo(current).absolutePath();
    const QString filter = sound ? tr("Sounds (*.wav *.mp3 *.ogg *.oga *.opus *.flac *.m4a *.aac)")
                                 : tr("Pictures (*.gif *.webp *.png *.jpg *.jpeg)");
    const ModalHold hold(this);
    const QString path = QFileDialog::getOpenFileName(this, caption, start, filter);
    if (!path.isEmpty()) {
        setAlertFile(key, path, kind);
    }
}

void ChatOverlaySection::setAlertSound(const QString& path, const QString& kind) {
    setAlertFile(QStringLiteral("alert_sound"), path, kind);
}

void ChatOverlaySection::setAlertFile(const QString& key, const QString& path,
                                      const QString& kind) {
    const bool sound = isSoundKey(key);
    const bool file = !path.isEmpty() && path != QLatin1String("none");
    const QJsonValue value = path.isEmpty()  ? QJsonValue(QJsonValue::Null)
                             : file          ? QJsonValue(typedPath(path))
                                             : QJsonValue(typedText(path));
    QJsonArray commands{QJsonObject{{"cmd", "set_property"},
                                    {"node", sourceId_},
                                    {"key", targetKey(key, kind)},
                                    {"value", value}}};
    // A sound plays through the overlay's own mixer channel: the first one makes it.
    if (sound && file && sourceRecord().value("audio").isNull()) {
        commands.append(QJsonObject{{"cmd", "add_audio"}, {"source", sourceId_}});
        commands.append(QJsonObject{
            {"cmd", "set_audio"},
            {"source", sourceId_},
            {"field", QJsonObject{{"field", "monitor"}, {"value", "monitor_and_output"}}}});
    }
    const ModalHold hold(this);
    core_->transact(sound ? tr("Alert sound") : tr("Alert picture"), commands, {});
}

void ChatOverlaySection::editEventTexts() {
    const QJsonObject source = sourceRecord();
    const ModalHold hold(this);
    QDialog dialog(this);
    dialog.setWindowTitle(tr("Alert words"));
    dialog.setMinimumWidth(520);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(12);
    auto* help = new QLabel(
        tr("What each alert says. {name} is the viewer, {amount} what they sent or brought "
           "(\"500 Glints\", \"25 viewers\"), {months} how long they've subscribed, {reward} what "
           "they redeemed. Leave a line empty for the usual words."),
        &dialog);
    help->setTextFormat(Qt::PlainText);
    help->setWordWrap(true);
    help->setObjectName(QStringLiteral("Muted"));
    layout->addWidget(help);
    auto* form = new QFormLayout;
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(8);
    QList<std::pair<QString, QLineEdit*>> fields;
    QStringList before;
    for (const WordsKind& kind : kWordKinds) {
        const QString key = QStringLiteral("alert_text.") + QString::fromLatin1(kind.key);
        auto* field = new QLineEdit(&dialog);
        field->setMaxLength(200);
        field->setText(valueText(source, key));
        field->setPlaceholderText(QString::fromUtf8(kind.usual));
        field->setClearButtonEnabled(true);
        form->addRow(tr(kind.label), field);
        fields.append({key, field});
        before.append(valueText(source, key));
    }
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Save"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("Primary"));
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    QJsonArray commands;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QString words = fields.at(i).second->text().trimmed();
        if (words == before.at(i)) {
            continue;
        }
        commands.append(QJsonObject{
            {"cmd", "set_property"},
            {"node", sourceId_},
            {"key", fields.at(i).first},
            {"value", words.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(typedText(words))}});
    }
    if (commands.isEmpty()) {
        return;
    }
    if (!valueText(source, QStringLiteral("theme")).isEmpty()) {
        commands.append(QJsonObject{{"cmd", "set_property"},
                                    {"node", sourceId_},
                                    {"key", "theme"},
                                    {"value", typedText({})}});
    }
    core_->transact(tr("Alert words"), commands, {});
}

void ChatOverlaySection::refreshAlertRows() {
    const QJsonObject source = sourceRecord();
    {
        const QSignalBlocker block(minSupport_);
        minSupport_->setValue(valueFloat(source, QStringLiteral("min_support"), 0));
    }
    {
        const QSignalBlocker block(pictureHeight_);
        pictureHeight_->setValue(roundHalfAway(
            valueFloat(source, QStringLiteral("alert_image_size"), 0.16) * referenceHeight()));
    }
    for (auto it = alertRows_.begin(); it != alertRows_.end(); ++it) {
        const bool sound = isSoundKey(it.key());
        const QString value = valueText(source, it.key());
        it.value().file->setFullText(
            value.isEmpty() ? (sound ? tr("Choose a sound…") : tr("Choose a picture…"))
                            : QFileInfo(value).fileName());
        it.value().file->setToolTip(
            value.isEmpty()
                ? (sound ? tr("Plays for each new alert this overlay shows, through its own mixer "
                              "channel")
                         : tr("Shows above each new alert (GIF, WebP, PNG or JPEG)"))
                : value);
        it.value().clear->setVisible(!value.isEmpty());
    }
}

}  // namespace tandra
