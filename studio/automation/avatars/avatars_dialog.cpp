#include "automation/avatars/avatars_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>

#include "automation/avatars/mouth_meter.h"
#include "automation/model/avatar_records.h"
#include "ffi/tandra_core.h"

namespace tandra {

namespace {

const char* const kNameSets[] = {"vrm0", "vrm1", "viseme", "visemes15", "custom"};

QJsonDocument documentOf(char* text) {
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text));
    core_free_string(text);
    return document;
}

QString text(const QJsonObject& object, const char* key, const QString& fallback = {}) {
    return object.value(QLatin1String(key)).toString(fallback);
}

void selectData(QComboBox* box, const QString& data) {
    box->setCurrentIndex(std::max(0, box->findData(data)));
}

}  // namespace

QJsonObject objectFromCoreText(char* text) {
    if (text == nullptr) {
        return {};
    }
    return documentOf(text).object();
}

QJsonArray arrayFromCoreText(char* text) {
    if (text == nullptr) {
        return {};
    }
    return documentOf(text).array();
}

QJsonObject sendAvatarSettings(const QJsonObject& change) {
    const QByteArray body = QJsonDocument(change).toJson(QJsonDocument::Compact);
    return objectFromCoreText(core_avatars_set(body.constData()));
}

bool AvatarsDialog::featureEnabled() {
    return objectFromCoreText(core_avatars_get()).value(QLatin1String("feature")).toBool(false);
}

bool AvatarsDialog::setFeatureEnabled(bool on, QString* error) {
    const QJsonObject answer = sendAvatarSettings({{QStringLiteral("feature"), on}});
    if (!answer.contains(QLatin1String("error"))) {
        return true;
    }
    if (error != nullptr) {
        *error = text(answer, "error");
    }
    return false;
}

QDoubleSpinBox* AvatarsDialog::makeDoubleSpin(double minimum, double maximum, double step,
                                              const QString& suffix, int decimals) {
    auto* box = new QDoubleSpinBox(this);
    box->setDecimals(decimals);
    box->setRange(minimum, maximum);
    box->setSingleStep(step);
    box->setSuffix(suffix);
    return box;
}

AvatarsDialog::AvatarsDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Avatars"));
    setMinimumSize(900, 720);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 18, 20, 18);
    outer->setSpacing(12);
    auto* intro = new QLabel(
        tr("Your mic moves your avatar's mouth in Warudo, VSeeFace, VNyan or any app that takes "
           "VMC. Studio hears the mic it already captures and sends only the mouth: the app keeps "
           "its idle motion, breathing and blinking. In the app, add a VMC receiver on the port "
           "below for each avatar."),
        this);
    intro->setObjectName(QStringLiteral("Muted"));
    intro->setWordWrap(true);
    outer->addWidget(intro);

    auto* columns = new QHBoxLayout;
    columns->setSpacing(16);
    auto* left = new QVBoxLayout;
    list_ = new QListWidget(this);
    list_->setFixedWidth(240);
    left->addWidget(list_, 1);
    auto* listButtons = new QHBoxLayout;
    add_ = new QPushButton(tr("Add"), this);
    add_->setToolTip(tr("Pair a mic with an avatar"));
    remove_ = new QPushButton(tr("Remove"), this);
    listButtons->addWidget(add_);
    listButtons->addWidget(remove_);
    listButtons->addStretch(1);
    left->addLayout(listButtons);
    columns->addLayout(left);

    auto* right = new QVBoxLayout;
    empty_ = new QLabel(
        tr("Add a pairing for each person: their mic, and the avatar app's address and port."),
        this);
    empty_->setObjectName(QStringLiteral("Muted"));
    empty_->setWordWrap(true);
    empty_->setAlignment(Qt::AlignCenter);
    right->addWidget(empty_, 1);
    editor_ = new QWidget(this);
    auto* editorLayout = new QVBoxLayout(editor_);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    auto* form = new QFormLayout;
    name_ = new QLineEdit(editor_);
    name_->setMaxLength(80);
    name_->setPlaceholderText(tr("Ondel \u2192 Warudo Ondel"));
    form->addRow(tr("Name"), name_);
    voice_ = new QComboBox(editor_);
    voice_->setToolTip(tr("The audio source whose voice moves the mouth"));
    form->addRow(tr("Voice"), voice_);
    auto* app = new QHBoxLayout;
    host_ = new QLineEdit(editor_);
    host_->setPlaceholderText(QStringLiteral("127.0.0.1"));
    host_->setToolTip(
        tr("The computer the avatar app runs on: 127.0.0.1 for this one, or another "
           "computer's name or IP address"));
    app->addWidget(host_, 1);
    app->addWidget(new QLabel(QStringLiteral(":"), editor_));
    port_ = new QSpinBox(editor_);
    port_->setRange(1, 65535);
    port_->setToolTip(
        tr("The port of the app's VMC receiver (39539 is VMC's usual one; give each "
           "avatar its own)"));
    app->addWidget(port_);
    form->addRow(tr("Avatar app"), app);
    names_ = new QComboBox(editor_);
    names_->setToolTip(tr("What the app calls the mouth's five shapes"));
    names_->addItem(tr("VRM 0: A I U E O"));
    names_->setItemData(0, tr("VMC's own names: VSeeFace, VNyan, and Warudo's VMC face tracking"),
                        Qt::ToolTipRole);
    names_->addItem(tr("VRM 1: aa ih ou ee oh"));
    names_->setItemData(1, tr("VRM 1.0 expression names"), Qt::ToolTipRole);
    names_->addItem(tr("Viseme blendshapes: viseme_aa \u2026 viseme_O"));
    names_->setItemData(2,
                        tr("The mesh's own blendshapes (Ready Player Me, Avaturn, Oculus visemes): "
                           "Warudo's Set Character Tracking Blendshapes drives them directly"),
                        Qt::ToolTipRole);
    names_->addItem(tr("All 15 viseme blendshapes: viseme_sil \u2026 viseme_U"));
    names_->setItemData(
        3,
        tr("Every Oculus viseme on the mesh, consonants too (P/B/M, F/V, TH, T/D, "
           "K/G, CH, S/Z, N/L, R): for avatars that have them, such as Ready Player "
           "Me and Avaturn"),
        Qt::ToolTipRole);
    names_->addItem(tr("Custom names"));
    form->addRow(tr("Mouth names"), names_);
    customRow_ = new QWidget(editor_);
    auto* customLine = new QHBoxLayout(customRow_);
    customLine->setContentsMargins(0, 0, 0, 0);
    const char* const placeholders[] = {"aa", "ih", "ou", "ee", "oh"};
    for (size_t i = 0; i < custom_.size(); ++i) {
        custom_[i] = new QLineEdit(customRow_);
        custom_[i]->setMaxLength(64);
        custom_[i]->setPlaceholderText(QString::fromLatin1(placeholders[i]));
        customLine->addWidget(custom_[i]);
    }
    form->addRow(customRow_);
    engine_ = new QComboBox(editor_);
    form->addRow(tr("Engine"), engine_);
    quality_ = new QComboBox(editor_);
    quality_->addItem(tr("High"), QStringLiteral("high"));
    quality_->addItem(tr("Standard"), QStringLiteral("standard"));
    quality_->setToolTip(
        tr("High: the larger, more accurate network (about 2.5% of one CPU core "
           "per mic). Standard: a lighter one, about a third of that"));
    form->addRow(tr("Lip sync quality"), quality_);
    auto* delayRow = new QHBoxLayout;
    delay_ = new QSpinBox(editor_);
    delay_->setSuffix(QStringLiteral(" ms"));
    delay_->setRange(0, 1000);
    delay_->setToolTip(
        tr("Holds the mouth back so it lands with your voice on stream (your mic's "
           "sync offset, less the avatar app's own delay)"));
    delayRow->addWidget(delay_);
    delayRow->addStretch(1);
    form->addRow(tr("Delay"), delayRow);
    followMute_ = new QCheckBox(tr("Close the mouth while the mic is muted"), editor_);
    form->addRow(followMute_);
    editorLayout->addLayout(form);

    auto* tuning = new QGroupBox(tr("Tuning"), editor_);
    auto* grid = new QGridLayout(tuning);
    grid->setHorizontalSpacing(12);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    auto spin = [this](int minimum, int maximum, int step) {
        auto* box = new QSpinBox(this);
        box->setRange(minimum, maximum);
        box->setSingleStep(step);
        box->setSuffix(QStringLiteral(" ms"));
        return box;
    };
    gain_ = makeDoubleSpin(-20, 40, 1, QStringLiteral(" dB"), 1);
    voiceScale_ = makeDoubleSpin(0.7, 1.4, 0.02, QString(), 2);
    gate_ = makeDoubleSpin(-90, -10, 1, QStringLiteral(" dB"), 0);
    attack_ = spin(0, 300, 1);
    range_ = makeDoubleSpin(6, 60, 1, QStringLiteral(" dB"), 0);
    release_ = spin(5, 500, 1);
    hold_ = spin(0, 500, 1);
    boost_ = makeDoubleSpin(0.25, 4, 0.05, QString(), 2);
    blend_ = spin(0, 200, 1);
    anticipation_ = spin(-40, 40, 5);
    energy_ = new QComboBox(this);
    energy_->addItem(tr("Calm"), QStringLiteral("calm"));
    energy_->addItem(tr("Natural"), QStringLiteral("natural"));
    energy_->addItem(tr("Lively"), QStringLiteral("lively"));
    openness_ = makeDoubleSpin(0.4, 2.5, 0.05, QString(), 2);
    bleed_ = makeDoubleSpin(0, 40, 1, QStringLiteral(" dB"), 0);
    const struct {
        QString label;
        QWidget* control;
        QString tip;
    } knobs[] = {
        {tr("Gain"), gain_, tr("Added to the voice first: a quiet mic needs more")},
        {tr("Voice"), voiceScale_,
         tr("Below 1 for a deep voice, above 1 for a high one: picks the right vowels")},
        {tr("Gate"), gate_,
         tr("Quieter than this, the mouth stays closed: room noise and keyboard clicks never move "
            "it")},
        {tr("Opens in"), attack_,
         tr("How long a mouth shape takes to arrive (Animaze's attack duration). 0: at once")},
        {tr("Range"), range_,
         tr("How far under your recent loudest the mouth starts to open: smaller opens it only on "
            "loud sounds")},
        {tr("Closes in"), release_, QString()},
        {tr("Hold"), hold_,
         tr("How long each mouth shape holds at its fullest before it fades (Animaze's hold "
            "duration)")},
        {tr("Boost"), boost_,
         tr("Every mouth shape's strength times this (Animaze's viseme boost factor)")},
        {tr("Blend"), blend_,
         tr("How long the mouth takes to flow from one shape into the next instead of snapping")},
        {tr("Anticipation"), anticipation_,
         tr("How far ahead of its sound each shape forms: a real mouth moves a little early")},
        {tr("Mouth energy"), energy_,
         tr("How lively the mouth looks, on top of the other knobs: Calm has smaller vowels and "
            "slower blends, Lively wider vowels and quicker shapes")},
        {tr("Openness"), openness_,
         tr("How wide the vowels open (1 = as tuned): higher, quieter vowels open most of the "
            "way")},
        {tr("Bleed rejection"), bleed_,
         tr("Two people, two mics, one room: while another paired mic is this much louder, this "
            "mic is only hearing that person and this mouth rests. 0 turns it off")},
    };
    int n = 0;
    for (const auto& knob : knobs) {
        knob.control->setParent(tuning);
        knob.control->setToolTip(knob.tip);
        grid->addWidget(new QLabel(knob.label, tuning), n / 2, (n % 2) * 2);
        grid->addWidget(knob.control, n / 2, (n % 2) * 2 + 1);
        ++n;
    }
    auto* reset = new QPushButton(tr("Reset tuning"), tuning);
    grid->addWidget(reset, 7, 3, Qt::AlignRight);
    editorLayout->addWidget(tuning);
    meter_ = new MouthMeter(editor_);
    editorLayout->addWidget(meter_);
    state_ = new QLabel(editor_);
    state_->setObjectName(QStringLiteral("Caption"));
    state_->setWordWrap(true);
    editorLayout->addWidget(state_);
    saveLabel_ = new QLabel(editor_);
    saveLabel_->setObjectName(QStringLiteral("Caption"));
    saveLabel_->setWordWrap(true);
    editorLayout->addWidget(saveLabel_);
    editorLayout->addStretch(1);
    right->addWidget(editor_, 1);
    columns->addLayout(right, 1);
    outer->addLayout(columns, 1);

    auto* bottom = new QHBoxLayout;
    auto* note = new QLabel(tr("Saved as you go. Stream Deck, Touch Portal and automations turn "
                               "pairings on and off with Avatar lip sync."),
                            this);
    note->setObjectName(QStringLiteral("Caption"));
    note->setWordWrap(true);
    bottom->addWidget(note, 1);
    auto* done = new QPushButton(tr("Done"), this);
    done->setDefault(true);
    done->setProperty("variant", QStringLiteral("primary"));
    bottom->addWidget(done);
    outer->addLayout(bottom);

    saveTimer_ = new QTimer(this);
    saveTimer_->setSingleShot(true);
    saveTimer_->setInterval(250);
    connect(saveTimer_, &QTimer::timeout, this, &AvatarsDialog::save);
    pollTimer_ = new QTimer(this);
    pollTimer_->setInterval(50);
    connect(pollTimer_, &QTimer::timeout, this, &AvatarsDialog::pollState);

    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (loading_) {
            return;
        }
        if (savePending()) {
            save();
        }
        showPairing(row);
    });
    connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (loading_) {
            return;
        }
        const int row = list_->row(item);
        if (row < 0 || row >= pairings_.size()) {
            return;
        }
        QJsonObject record = pairings_.at(row).toObject();
        record.insert(QStringLiteral("enabled"), item->checkState() == Qt::Checked);
        pairings_.replace(row, record);
        save();
    });
    for (QLineEdit* line :
         {name_, host_, custom_[0], custom_[1], custom_[2], custom_[3], custom_[4]}) {
        connect(line, &QLineEdit::textEdited, this, &AvatarsDialog::edited);
    }
    for (QSpinBox* box : {port_, delay_, attack_, release_, hold_, blend_, anticipation_}) {
        connect(box, &QSpinBox::valueChanged, this, &AvatarsDialog::edited);
    }
    for (QDoubleSpinBox* box : {gain_, voiceScale_, gate_, range_, boost_, openness_, bleed_}) {
        connect(box, &QDoubleSpinBox::valueChanged, this, &AvatarsDialog::edited);
    }
    for (QComboBox* box : {voice_, names_, engine_, energy_, quality_}) {
        connect(box, &QComboBox::currentIndexChanged, this, &AvatarsDialog::edited);
    }
    connect(followMute_, &QCheckBox::toggled, this, &AvatarsDialog::edited);
    // The gate marker follows the control before anything is saved.
    connect(gate_, &QDoubleSpinBox::valueChanged, meter_, [this](double gate) {
        meter_->setState(meter_->level(), gate, meter_->isOpen(), meter_->mouth());
    });
    connect(names_, &QComboBox::currentIndexChanged, this,
            [this](int index) { customRow_->setVisible(index == 4); });
    connect(add_, &QPushButton::clicked, this, [this] {
        if (!loading_)
            addPairing();
    });
    connect(remove_, &QPushButton::clicked, this, [this] {
        if (!loading_)
            removePairing();
    });
    connect(reset, &QPushButton::clicked, this, [this] {
        if (current_ == -1) {
            return;
        }
        QJsonObject record = pairings_.at(current_).toObject();
        record.remove(QStringLiteral("tuning"));
        pairings_.replace(current_, record);
        save();
        showPairing(current_);
    });
    connect(done, &QPushButton::clicked, this, [this] {
        if (savePending()) {
            save();
        }
        accept();
    });
    load();
}

AvatarsDialog::~AvatarsDialog() {
    if (savePending()) {
        save();
    }
}

bool AvatarsDialog::savePending() const {
    return saveTimer_->isActive();
}

void AvatarsDialog::edited() {
    if (loading_) {
        return;
    }
    commitForm();
    saveTimer_->start();
}

void AvatarsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    pollTimer_->start();
    // The state shows with the window, not a poll later.
    pollState();
}

void AvatarsDialog::hideEvent(QHideEvent* event) {
    pollTimer_->stop();
    if (savePending()) {
        save();
    }
    QDialog::hideEvent(event);
}

void AvatarsDialog::closeEvent(QCloseEvent* event) {
    // A name typed just before the window closes is written before it goes.
    if (savePending()) {
        save();
    }
    QDialog::closeEvent(event);
}

void AvatarsDialog::load() {
    settings_ = objectFromCoreText(core_avatars_get());
    pairings_ = settings_.value(QLatin1String("pairings")).toArray();
    loading_ = true;
    engine_->clear();
    for (const QJsonValue& entry : settings_.value(QLatin1String("engines")).toArray()) {
        const QJsonObject engine = entry.toObject();
        engine_->addItem(text(engine, "name"), text(engine, "id"));
        engine_->setItemData(engine_->count() - 1, text(engine, "description"), Qt::ToolTipRole);
    }
    delay_->setRange(0, settings_.value(QLatin1String("max_delay_ms")).toInt(1000));
    loading_ = false;
    rebuildList();
    if (current_ == -1 && !pairings_.isEmpty()) {
        current_ = 0;
    }
    loading_ = true;
    list_->setCurrentRow(current_);
    loading_ = false;
    showPairing(current_);
}

void AvatarsDialog::rebuildList() {
    loading_ = true;
    list_->clear();
    for (const QJsonValue& entry : pairings_) {
        const QJsonObject record = entry.toObject();
        const QString name = text(record, "name");
        auto* item = new QListWidgetItem(name.isEmpty() ? tr("Unnamed") : name, list_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(record.value(QLatin1String("enabled")).toBool(true) ? Qt::Checked
                                                                                : Qt::Unchecked);
        item->setToolTip(tr("Checked: it runs"));
    }
    remove_->setEnabled(!pairings_.isEmpty());
    add_->setEnabled(pairings_.size() < settings_.value(QLatin1String("max_pairings")).toInt(16));
    loading_ = false;
}

QString AvatarsDialog::sourceName(const QString& id) const {
    for (const QJsonValue& entry : settings_.value(QLatin1String("sources")).toArray()) {
        if (text(entry.toObject(), "id") == id) {
            return text(entry.toObject(), "name");
        }
    }
    return {};
}

void AvatarsDialog::showPairing(int row) {
    current_ = row >= 0 && row < pairings_.size() ? row : -1;
    editor_->setVisible(current_ != -1);
    empty_->setVisible(current_ == -1);
    remove_->setEnabled(current_ != -1);
    if (current_ == -1) {
        return;
    }
    const QJsonObject record = pairings_.at(current_).toObject();
    loading_ = true;
    name_->setText(text(record, "name"));
    voice_->clear();
    for (const QJsonValue& entry : settings_.value(QLatin1String("sources")).toArray()) {
        voice_->addItem(text(entry.toObject(), "name"), text(entry.toObject(), "id"));
    }
    const QString source = text(record, "source");
    const QString sourceNamed = text(record, "source_name");
    int voice = source.isEmpty() ? -1 : voice_->findData(source);
    if (voice < 0 && !sourceNamed.isEmpty()) {
        for (int i = 0; i < voice_->count(); ++i) {
            if (voice_->itemText(i) == sourceNamed) {
                voice = i;
            }
        }
    }
    if (voice < 0 && (!source.isEmpty() || !sourceNamed.isEmpty())) {
        voice_->addItem(
            tr("%1 (not in this collection)").arg(sourceNamed.isEmpty() ? source : sourceNamed),
            source);
        voice = voice_->count() - 1;
    }
    voice_->setCurrentIndex(voice);
    host_->setText(text(record, "host"));
    port_->setValue(record.value(QLatin1String("port"))
                        .toInt(settings_.value(QLatin1String("vmc_port")).toInt(39539)));
    const QString nameSet = text(record, "names", QStringLiteral("vrm0"));
    int position = 0;
    for (int i = 0; i < 5; ++i) {
        if (nameSet == QLatin1String(kNameSets[i])) {
            position = i;
        }
    }
    names_->setCurrentIndex(position);
    customRow_->setVisible(position == 4);
    const QJsonArray customNames = record.value(QLatin1String("custom_names")).toArray();
    for (size_t i = 0; i < custom_.size(); ++i) {
        custom_[i]->setText(customNames.at(static_cast<qsizetype>(i)).toString());
    }
    selectData(engine_, text(record, "engine", QStringLiteral("phonetic")));
    selectData(quality_, text(record, "quality", QStringLiteral("high")));
    delay_->setValue(record.value(QLatin1String("delay_ms")).toInt(0));
    followMute_->setChecked(record.value(QLatin1String("follow_mute")).toBool(true));
    const AvatarTuning t = avatarTuning(record);
    gain_->setValue(t.gainDb);
    voiceScale_->setValue(t.voiceScale);
    gate_->setValue(t.gateDb);
    attack_->setValue(t.attackMs);
    range_->setValue(t.rangeDb);
    release_->setValue(t.releaseMs);
    hold_->setValue(t.holdMs);
    boost_->setValue(t.boost);
    blend_->setValue(t.blendMs);
    anticipation_->setValue(t.anticipationMs);
    const int energy = energy_->findData(t.energy);
    energy_->setCurrentIndex(energy < 0 ? 1 : energy);
    openness_->setValue(t.openness);
    bleed_->setValue(t.bleedDb);
    loading_ = false;
    pollState();
}

void AvatarsDialog::commitForm() {
    if (current_ == -1) {
        return;
    }
    QJsonObject record = pairings_.at(current_).toObject();
    record.insert(QStringLiteral("name"), name_->text().trimmed());
    if (const QString source = voice_->currentData().toString(); !source.isEmpty()) {
        record.insert(QStringLiteral("source"), source);
        if (const QString named = sourceName(source); !named.isEmpty()) {
            record.insert(QStringLiteral("source_name"), named);
        }
    }
    record.insert(QStringLiteral("host"), host_->text().trimmed());
    record.insert(QStringLiteral("port"), port_->value());
    record.insert(QStringLiteral("names"),
                  QLatin1String(kNameSets[std::max(0, names_->currentIndex())]));
    QJsonArray customNames;
    for (const QLineEdit* line : custom_) {
        customNames.append(line->text().trimmed());
    }
    record.insert(QStringLiteral("custom_names"), customNames);
    record.insert(QStringLiteral("engine"), engine_->currentData().toString());
    record.insert(QStringLiteral("quality"), quality_->currentData().toString());
    record.insert(QStringLiteral("delay_ms"), delay_->value());
    record.insert(QStringLiteral("follow_mute"), followMute_->isChecked());
    AvatarTuning t;
    t.gainDb = gain_->value();
    t.voiceScale = voiceScale_->value();
    t.gateDb = gate_->value();
    t.attackMs = attack_->value();
    t.rangeDb = range_->value();
    t.releaseMs = release_->value();
    t.holdMs = hold_->value();
    t.boost = boost_->value();
    t.blendMs = blend_->value();
    t.anticipationMs = anticipation_->value();
    t.energy = energy_->currentData().toString();
    t.openness = openness_->value();
    t.bleedDb = bleed_->value();
    record.insert(QStringLiteral("tuning"), tuningObject(t));
    pairings_.replace(current_, record);
    loading_ = true;
    if (QListWidgetItem* item = list_->item(current_)) {
        const QString name = text(record, "name");
        item->setText(name.isEmpty() ? tr("Unnamed") : name);
    }
    loading_ = false;
}

void AvatarsDialog::save() {
    saveTimer_->stop();
    const QJsonObject answer = sendAvatarSettings({{QStringLiteral("pairings"), pairings_}});
    if (answer.contains(QLatin1String("error"))) {
        saveLabel_->setText(tr("Not saved: %1").arg(text(answer, "error")));
        return;
    }
    saveLabel_->clear();
    settings_ = answer;
    pairings_ = answer.value(QLatin1String("pairings")).toArray();
}

void AvatarsDialog::addPairing() {
    if (savePending()) {
        save();
    }
    pairings_.append(
        newPairing(settings_, pairings_, QUuid::createUuid().toString(QUuid::WithoutBraces)));
    save();
    rebuildList();
    const int last = static_cast<int>(pairings_.size()) - 1;
    loading_ = true;
    list_->setCurrentRow(last);
    loading_ = false;
    showPairing(last);
    name_->setFocus();
    name_->selectAll();
}

void AvatarsDialog::removePairing() {
    if (current_ == -1) {
        return;
    }
    pairings_.removeAt(current_);
    save();
    rebuildList();
    const int next = std::min(current_, static_cast<int>(pairings_.size()) - 1);
    loading_ = true;
    list_->setCurrentRow(next);
    loading_ = false;
    showPairing(next);
}

void AvatarsDialog::pollState() {
    if (current_ == -1 || !isVisible()) {
        return;
    }
    const QString id = text(pairings_.at(current_).toObject(), "id");
    const QJsonArray states = arrayFromCoreText(core_avatars_state());
    for (const QJsonValue& entry : states) {
        const QJsonObject state = entry.toObject();
        if (text(state, "id") != id) {
            continue;
        }
        const QJsonObject heard = state.value(QLatin1String("heard")).toObject();
        const QJsonArray mouth = state.value(QLatin1String("mouth")).toArray();
        std::array<double, 5> shapes{};
        for (size_t i = 0; i < shapes.size(); ++i) {
            shapes[i] = mouth.at(static_cast<qsizetype>(i)).toDouble(0);
        }
        meter_->setState(heard.value(QLatin1String("level_db")).toDouble(-120), gate_->value(),
                         heard.value(QLatin1String("open")).toBool(false), shapes);
        state_->setText(avatarStateText(text(state, "state"), text(state, "error")));
        return;
    }
    meter_->setState(-120, gate_->value(), false, {});
    state_->setText(avatarStateText(QStringLiteral("off"), QString()));
}

}  // namespace tandra
