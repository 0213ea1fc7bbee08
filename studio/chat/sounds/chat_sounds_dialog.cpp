#include "chat/sounds/chat_sounds_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "chat/sounds/chat_sound_player.h"
#include "chat/sounds/chat_sound_wav.h"
#include "core/core_client.h"
#include "theme/theme_manager.h"

namespace tandra::chat {

namespace {

QLabel* caption(const QString& text, const char* name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

}  // namespace

QString chatSoundRowLabel(int row) {
    switch (row) {
        case 0: return ChatSoundsDialog::tr("Mentions me");
        case 1: return ChatSoundsDialog::tr("Welcome (first message this stream)");
        case 2: return ChatSoundsDialog::tr("Moderators");
        case 3: return ChatSoundsDialog::tr("VIPs");
        case 4: return ChatSoundsDialog::tr("Subscribers and members");
        case 5: return ChatSoundsDialog::tr("Everyone else");
        default: return {};
    }
}

QString chatSoundRowHint(int row) {
    switch (row) {
        case 0: return ChatSoundsDialog::tr("Your name, or @ your name, as a word in a message on any platform");
        case 1: return ChatSoundsDialog::tr("Someone's first message since you went live (or since Studio opened)");
        case 2: return ChatSoundsDialog::tr("Your moderators, on every platform");
        case 3: return ChatSoundsDialog::tr("Twitch, Kick and Orbisk VIPs (YouTube, Rumble and Owncast have no VIPs)");
        case 4: return ChatSoundsDialog::tr("Subscribers on Twitch, Kick and Orbisk, YouTube members, Rumble premium");
        case 5: return ChatSoundsDialog::tr("Every other message, after the quiet time");
        default: return {};
    }
}

ChatSoundsDialog::ChatSoundsDialog(CoreClient& core, ChatSoundPlayer* player, QWidget* parent)
    : QDialog(parent), core_(core), player_(player) {
    setWindowTitle(tr("Message sounds"));
    setMinimumWidth(520);
    QSettings settings;
    const ChatSoundRules loaded = ChatSoundRules::load(settings);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(12);
    layout->addWidget(caption(tr("A sound in your headphones when someone writes in chat. Only you hear "
                                 "it: it never goes out on stream, into a recording or to NDI."),
                              "Muted", this));
    soundsOn_ = new QCheckBox(tr("Play message sounds"), this);
    soundsOn_->setObjectName(QStringLiteral("ChatSoundsOn"));
    soundsOn_->setChecked(loaded.on);
    layout->addWidget(soundsOn_);

    body_ = new QWidget(this);
    auto* bodyLayout = new QVBoxLayout(body_);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(12);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    grid->setColumnStretch(1, 1);
    for (int i = 0; i < chatSoundRows; ++i) {
        Row& row = rows_[size_t(i)];
        const QString key = chatSoundRowKey(i);
        row.on = new QCheckBox(chatSoundRowLabel(i), body_);
        row.on->setObjectName(QStringLiteral("ChatSound_%1").arg(key));
        row.on->setToolTip(chatSoundRowHint(i));
        row.on->setChecked(loaded.rows[size_t(i)].on);
        row.sound = new QComboBox(body_);
        row.sound->setObjectName(QStringLiteral("ChatSoundPick_%1").arg(key));
        row.sound->setAccessibleName(tr("Sound for %1").arg(chatSoundRowLabel(i)));
        row.sound->setMinimumContentsLength(14);
        row.sound->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        row.play = new QToolButton(body_);
        row.play->setIcon(ThemeManager::instance().icon(QStringLiteral("play")));
        row.play->setAutoRaise(true);
        row.play->setToolTip(tr("Play this sound"));
        row.play->setAccessibleName(tr("Play the sound for %1").arg(chatSoundRowLabel(i)));
        row.file = loaded.rows[size_t(i)].file;
        fillSoundChoices(i);
        int current = row.sound->findData(loaded.rows[size_t(i)].sound);
        if (current < 0) {
            current = row.sound->findData(defaultChatSound(i));
        }
        row.sound->setCurrentIndex(current);
        row.sound->setProperty("previous", current);
        grid->addWidget(row.on, i, 0);
        grid->addWidget(row.sound, i, 1);
        grid->addWidget(row.play, i, 2);
        connect(row.on, &QCheckBox::toggled, this, &ChatSoundsDialog::updateEnabled);
        connect(row.play, &QToolButton::clicked, this, [this, i] { preview(i); });
        connect(row.sound, &QComboBox::activated, this, [this, i](int index) {
            QComboBox* box = rows_[size_t(i)].sound;
            if (box->itemData(index).toString() == QLatin1String("custom:choose")) {
                chooseSoundFile(i);
                return;
            }
            box->setProperty("previous", index);
            preview(i);
        });
    }
    bodyLayout->addLayout(grid);
    bodyLayout->addWidget(caption(tr("One sound per message: the first row that fits it, from the top."),
                                  "Caption", body_));
    auto* form = new QFormLayout;
    auto* volumeRow = new QHBoxLayout;
    volume_ = new QSlider(Qt::Horizontal, body_);
    volume_->setObjectName(QStringLiteral("ChatSoundsVolume"));
    volume_->setRange(0, 100);
    volume_->setValue(loaded.volume);
    volume_->setAccessibleName(tr("Message sound volume"));
    percent_ = new QLabel(tr("%1%").arg(loaded.volume), body_);
    percent_->setObjectName(QStringLiteral("Muted"));
    percent_->setMinimumWidth(percent_->fontMetrics().horizontalAdvance(QStringLiteral("100%")));
    volumeRow->addWidget(volume_, 1);
    volumeRow->addWidget(percent_);
    form->addRow(tr("Volume"), volumeRow);
    auto* quietRow = new QHBoxLayout;
    quiet_ = new QSpinBox(body_);
    quiet_->setObjectName(QStringLiteral("ChatSoundsQuiet"));
    quiet_->setRange(0, 300);
    quiet_->setSuffix(tr(" s"));
    quiet_->setSpecialValueText(tr("Off"));
    quiet_->setValue(loaded.quietSecs);
    quiet_->setAccessibleName(tr("Quiet time between sounds, in seconds"));
    quietRow->addWidget(quiet_);
    quietRow->addStretch();
    form->addRow(tr("Quiet time between sounds"), quietRow);
    bodyLayout->addLayout(form);
    bodyLayout->addWidget(caption(
        tr("After any sound, Everyone else stays quiet this long, so a busy chat doesn't ding on every "
           "line (Off: every message, up to 5 minutes). The rows above it still play, at most one "
           "every 2 seconds."),
        "Caption", body_));
    layout->addWidget(body_);
    note_ = caption(QString(), "Caption", this);
    layout->addWidget(note_);
    refreshHeadphonesNote();
    layout->addStretch();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);

    connect(soundsOn_, &QCheckBox::toggled, this, &ChatSoundsDialog::updateEnabled);
    connect(volume_, &QSlider::valueChanged, this,
            [this](int value) { percent_->setText(tr("%1%").arg(value)); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        QSettings settings;
        rules().save(settings);
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    updateEnabled();
}

void ChatSoundsDialog::fillSoundChoices(int i) {
    Row& row = rows_[size_t(i)];
    const QSignalBlocker quiet(row.sound);
    row.sound->clear();
    auto* model = qobject_cast<QStandardItemModel*>(row.sound->model());
    const auto heading = [&](const QString& text) {
        row.sound->addItem(text);
        if (model != nullptr) {
            QStandardItem* item = model->item(row.sound->count() - 1);
            item->setFlags(item->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
        }
    };
    for (const auto kind : {BuiltInChatSound::Classic, BuiltInChatSound::Distinctive}) {
        heading(kind == BuiltInChatSound::Classic ? tr("Classic") : tr("Distinctive"));
        for (const BuiltInChatSound& sound : builtInChatSounds()) {
            if (sound.kind == kind) {
                row.sound->addItem(QStringLiteral("  ") + sound.label, sound.id);
            }
        }
    }
    row.sound->insertSeparator(row.sound->count());
    if (!row.file.isEmpty()) {
        row.sound->addItem(tr("Your file: %1").arg(QFileInfo(row.file).fileName()), QStringLiteral("custom"));
        row.sound->setItemData(row.sound->count() - 1, row.file, Qt::ToolTipRole);
    }
    row.sound->addItem(tr("Custom…"), QStringLiteral("custom:choose"));
}

void ChatSoundsDialog::chooseSoundFile(int i) {
    Row& row = rows_[size_t(i)];
    const QString chosen = QFileDialog::getOpenFileName(
        this, tr("Sound for %1").arg(chatSoundRowLabel(i)),
        row.file.isEmpty() ? QString() : QFileInfo(row.file).absolutePath(),
        tr("Sounds (*.wav *.mp3 *.ogg *.oga *.opus *.flac *.m4a *.aac)"));
    if (chosen.isEmpty()) {
        row.sound->setCurrentIndex(row.sound->property("previous").toInt());
        return;
    }
    row.file = chosen;
    fillSoundChoices(i);
    const int custom = row.sound->findData(QStringLiteral("custom"));
    row.sound->setCurrentIndex(custom);
    row.sound->setProperty("previous", custom);
    preview(i);
}

void ChatSoundsDialog::preview(int i) {
    const ChatSoundRules made = rules();
    if (player_ == nullptr ||
        !player_->playRule(made.rows[size_t(i)], defaultChatSound(i), made.volume)) {
        refreshHeadphonesNote();
    }
}

ChatSoundRules ChatSoundsDialog::rules() const {
    ChatSoundRules made;
    made.on = soundsOn_->isChecked();
    made.volume = volume_->value();
    made.quietSecs = quiet_->value();
    for (int i = 0; i < chatSoundRows; ++i) {
        const Row& row = rows_[size_t(i)];
        ChatSoundRule& rule = made.rows[size_t(i)];
        rule.on = row.on->isChecked();
        const QString data = row.sound->currentData().toString();
        rule.sound = data.isEmpty() || data.startsWith(QLatin1String("custom:")) ? defaultChatSound(i) : data;
        rule.file = row.file;
    }
    return made;
}

void ChatSoundsDialog::updateEnabled() {
    const bool on = soundsOn_->isChecked();
    body_->setEnabled(on);
    for (Row& row : rows_) {
        row.sound->setEnabled(on && row.on->isChecked());
        row.play->setEnabled(true);
    }
}

void ChatSoundsDialog::refreshHeadphonesNote() {
    const QJsonObject status = core_.monitorStatus();
    QString name = QStringLiteral("Caption");
    QString text = tr("They play on your Headphones output (Settings › Audio), at its volume.");
    if (status.value(QStringLiteral("cues_on_stream_risk")).toBool()) {
        name = QStringLiteral("ErrorText");
        text = tr("Your Desktop audio captures the same output as your headphones, so message sounds "
                  "stay quiet: they'd be heard on stream. Choose another Headphones output in "
                  "Settings › Audio.");
    } else if (!status.value(QStringLiteral("error")).toString().isEmpty()) {
        name = QStringLiteral("ErrorText");
        text = tr("Your Headphones output can't play right now (%1). Check it in Settings › Audio.")
                   .arg(status.value(QStringLiteral("error")).toString());
    } else if (!status.isEmpty() && !status.value(QStringLiteral("cues_heard")).toBool(true)) {
        name = QStringLiteral("ErrorText");
        text = tr("Headphones are off in Settings › Audio, so message sounds have nowhere to play.");
    }
    note_->setObjectName(name);
    note_->setText(text);
    note_->style()->unpolish(note_);
    note_->style()->polish(note_);
}

}  // namespace tandra::chat
