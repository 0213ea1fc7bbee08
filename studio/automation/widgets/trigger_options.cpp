#include "automation/widgets/trigger_options.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace tandra {
namespace {

using Items = QList<std::pair<QString, QString>>;

QString storedString(const QJsonObject& trigger, const char* key, const char* fallback = "") {
    const QJsonValue value = trigger.value(QLatin1String(key));
    return value.isString() ? value.toString() : QLatin1String(fallback);
}

double storedDouble(const QJsonObject& trigger, const char* key, double fallback) {
    const QJsonValue value = trigger.value(QLatin1String(key));
    return value.isDouble() ? value.toDouble() : fallback;
}

bool storedBool(const QJsonObject& trigger, const char* key, bool fallback) {
    const QJsonValue value = trigger.value(QLatin1String(key));
    return value.isBool() ? value.toBool() : fallback;
}

qint64 wholeMs(const QDoubleSpinBox* seconds) { return std::llround(seconds->value() * 1000.0); }

void insertIfNotEmpty(QJsonObject& trigger, const char* key, const QString& value) {
    if (!value.isEmpty()) trigger.insert(QLatin1String(key), value);
}

QString chosenData(const QComboBox* box) { return box->currentData().toString(); }

}  // namespace

QComboBox* AutomationTriggerOptions::choices(const Items& items, const QString& current) {
    auto* box = new QComboBox;
    for (const auto& [text, value] : items) box->addItem(text, value);
    int index = box->findData(current);
    if (index < 0 && !current.isEmpty()) {
        box->addItem(tr("Unavailable (%1)").arg(current), current);
        index = box->count() - 1;
    } else if (index < 0) {
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
    connect(box, &QComboBox::currentIndexChanged, this, &AutomationTriggerOptions::changed);
    return box;
}

QDoubleSpinBox* AutomationTriggerOptions::number(double min, double max, const QString& suffix,
                                                 double value) {
    auto* box = new QDoubleSpinBox;
    box->setDecimals(suffix == tr(" s") ? 1 : 2);
    box->setRange(min, max);
    box->setSuffix(suffix);
    box->setValue(value);
    connect(box, &QDoubleSpinBox::valueChanged, this, &AutomationTriggerOptions::changed);
    return box;
}

QCheckBox* AutomationTriggerOptions::check(const QString& text, bool checked) {
    auto* box = new QCheckBox(text);
    box->setChecked(checked);
    connect(box, &QCheckBox::toggled, this, &AutomationTriggerOptions::changed);
    return box;
}

QLineEdit* AutomationTriggerOptions::line(const QString& text) {
    auto* edit = new QLineEdit(text);
    connect(edit, &QLineEdit::textChanged, this, &AutomationTriggerOptions::changed);
    return edit;
}

AutomationTriggerOptions::AutomationTriggerOptions(const QJsonArray& sources,
                                                   const QJsonArray& destinations,
                                                   const QJsonObject& trigger, QWidget* parent)
    : QWidget(parent) {
    form_ = new QFormLayout(this);
    form_->setContentsMargins(0, 0, 0, 0);
    const QString kind = storedString(trigger, "kind");
    const bool chat = kind == QLatin1String("chat");
    const bool app = isAppKind(kind);
    const QString s = tr(" s");

    activity_ = choices({{tr("Message"), "message"},
                         {tr("Follow"), "follow"},
                         {tr("Subscription"), "sub"},
                         {tr("Resubscription"), "resub"},
                         {tr("Gift subscription"), "gift_sub"},
                         {tr("Cheer or support"), "support"},
                         {tr("Raid"), "raid"},
                         {tr("Channel point redemption"), "redemption"}},
                        chat ? storedString(trigger, "event", "message") : "message");
    platform_ = choices({{tr("Any platform"), ""},
                         {tr("Orbisk"), "orbisk"},
                         {tr("Twitch"), "twitch"},
                         {tr("Kick"), "kick"},
                         {tr("YouTube"), "youtube"},
                         {tr("Owncast"), "owncast"},
                         {tr("Rumble"), "rumble"}},
                        storedString(trigger, "platform"));
    role_ = choices({{tr("Anyone"), "anyone"},
                     {tr("Broadcaster"), "broadcaster"},
                     {tr("Moderator"), "moderator"},
                     {tr("VIP"), "vip"},
                     {tr("Subscriber"), "subscriber"}},
                    storedString(trigger, "role", "anyone"));
    matches_ = choices({{tr("Contains"), "contains"},
                        {tr("Starts with"), "starts_with"},
                        {tr("Command"), "command"},
                        {tr("Regular expression"), "regex"}},
                       storedString(trigger, "matches", "contains"));
    text_ = line(storedString(trigger, "text"));
    text_->setPlaceholderText(tr("For example: !brb"));
    minimum_ = number(0, 1000000000, {}, storedDouble(trigger, "minimum", 0));
    unit_ = line(storedString(trigger, "unit"));
    unit_->setPlaceholderText(tr("For example: bits, kicks, USD"));
    reward_ = line(storedString(trigger, "reward"));
    cooldown_ = number(0, 3600, s, storedDouble(trigger, "cooldown_ms", 0) / 1000);
    userCooldown_ = number(0, 3600, s, storedDouble(trigger, "user_cooldown_ms", 0) / 1000);
    allowOwn_ = check(tr("Include messages sent from Studio"), storedBool(trigger, "allow_own", false));
    Items destinationItems{{tr("Any destination"), ""}, {tr("Orbisk"), "orbisk"}};
    for (const QJsonValue& value : destinations) {
        destinationItems.append({value.toObject().value("name").toString(),
                                 value.toObject().value("id").toString()});
    }
    destination_ = choices(destinationItems, storedString(trigger, "destination"));
    state_ = choices({{tr("Goes live"), "live"},
                      {tr("Stops"), "stopped"},
                      {tr("Drops or reconnects"), "reconnecting"},
                      {tr("Recovers"), "recovered"},
                      {tr("Fails"), "failed"}},
                     kind == QLatin1String("output_state") ? storedString(trigger, "event", "live")
                                                           : "live");
    started_ = check(tr("Recording starts (unchecked: stops)"), storedBool(trigger, "started", true));
    metric_ = choices({{tr("Dropped frames per second above"), "dropped_frames"},
                       {tr("Bitrate below (bits per second)"), "bitrate_below"}},
                      storedString(trigger, "metric", "dropped_frames"));
    Items audioItems{{tr("Microphone"), ""}};
    for (const QJsonValue& value : sources) {
        const QJsonObject source = value.toObject();
        const QJsonValue audio = source.value("audio");
        if (!audio.isNull() && !audio.isUndefined()) {
            audioItems.append({source.value("name").toString(), source.value("id").toString()});
        }
    }
    audioSource_ = choices(audioItems, storedString(trigger, "source"));
    direction_ = choices({{tr("Below"), "below"}, {tr("Above"), "above"}},
                         storedString(trigger, "direction", "below"));
    const bool level = kind == QLatin1String("audio_level");
    threshold_ = level ? number(-120, 0, tr(" dB"), storedDouble(trigger, "threshold_db", -50))
                       : number(0, 1000000000, {}, storedDouble(trigger, "threshold", 1));
    duration_ = number(0, 3600, s, storedDouble(trigger, "duration_ms", 30000) / 1000);
    hysteresis_ = number(0, 60, tr(" dB"), storedDouble(trigger, "hysteresis_db", 3));
    hysteresis_->setToolTip(tr("The level must cross back by this margin before it returns to normal."));
    backToNormal_ = check(tr("Fire when the level returns to normal"),
                          storedBool(trigger, "back_to_normal", false));
    const bool stopped = kind == QLatin1String("source_stopped");
    if (stopped) pendingSource_ = storedString(trigger, "source");
    watched_ = new QComboBox;
    watched_->setToolTip(tr("For example an NDI\u00ae source from another computer: if its sender "
                            "crashes or freezes, switch to a BRB scene"));
    connect(watched_, &QComboBox::currentIndexChanged, this, &AutomationTriggerOptions::changed);
    after_ = number(1, 60, s, stopped ? storedDouble(trigger, "after_ms", 3000) / 1000 : 3);
    after_->setToolTip(tr("How long it may send no new picture before it counts as stopped"));
    frozen_ = check(tr("Also when it keeps sending the same picture (a frozen sender)"),
                    stopped ? storedBool(trigger, "frozen", true) : true);
    frozen_->setToolTip(tr("Turn off for a source whose picture can rightly stand still that long, "
                           "such as a shared desktop"));
    if (app) pendingProgram_ = storedString(trigger, "program").trimmed();
    app_ = new QComboBox;
    app_->setAccessibleName(tr("Game or app"));
    app_->setToolTip(tr("A game is found as game capture finds it: installed from a game library, "
                        "captured before, or full screen. Browsers, video players, chat apps and "
                        "launchers never count."));
    program_ = line(app ? storedString(trigger, "program") : QString());
    program_->setPlaceholderText(tr("Its file name, for example: League of Legends.exe"));
    program_->setToolTip(tr("Exactly this program, by its file name (on a Mac, the app's name). "
                            "Capital letters and .exe don't matter."));
    title_ = line(app ? storedString(trigger, "title") : QString());
    title_->setPlaceholderText(tr("For example: (TM) Client"));
    startAfter_ = number(0, 3600, s, app ? storedDouble(trigger, "start_ms", 1500) / 1000 : 1.5);
    startAfter_->setToolTip(tr("How long it must stay in front first, so a launcher or loading "
                               "screen flashing past doesn't count"));
    stopAfter_ = number(0, 3600, s, app ? storedDouble(trigger, "stop_ms", 5000) / 1000 : 5);
    stopAfter_->setToolTip(tr("How long something else must stay in front, so a quick look at chat "
                              "changes nothing. A window that closes is gone at once."));
    notice_ = new QLabel;
    notice_->setObjectName("Muted");
    notice_->setWordWrap(true);

    form_->addRow(tr("Activity"), activity_);
    form_->addRow(tr("Platform"), platform_);
    form_->addRow(tr("From"), role_);
    form_->addRow(tr("Message"), matches_);
    form_->addRow(tr("Matching text"), text_);
    form_->addRow(tr("Minimum amount"), minimum_);
    form_->addRow(tr("Amount unit (optional)"), unit_);
    form_->addRow(tr("Reward title"), reward_);
    form_->addRow(tr("Rule cooldown"), cooldown_);
    form_->addRow(tr("Per person cooldown"), userCooldown_);
    form_->addRow(allowOwn_);
    form_->addRow(tr("Destination"), destination_);
    form_->addRow(tr("State"), state_);
    form_->addRow(started_);
    form_->addRow(tr("Watch"), metric_);
    form_->addRow(tr("Source"), audioSource_);
    form_->addRow(tr("Level"), direction_);
    form_->addRow(tr("Threshold"), threshold_);
    form_->addRow(tr("Continuously for"), duration_);
    form_->addRow(tr("Return margin"), hysteresis_);
    form_->addRow(backToNormal_);
    form_->addRow(tr("Source"), watched_);
    form_->addRow(tr("For"), after_);
    form_->addRow(frozen_);
    form_->addRow(tr("Game or app"), app_);
    form_->addRow(tr("Program"), program_);
    form_->addRow(tr("Window title contains (optional)"), title_);
    form_->addRow(tr("Counts as in front after"), startAfter_);
    form_->addRow(tr("Counts as gone after"), stopAfter_);
    form_->addRow(notice_);

    connect(activity_, &QComboBox::currentIndexChanged, this, [this] { setKind("chat"); });
    setSources({});
    setApps({}, {});
    if (app && storedBool(trigger, "any_app", false)) {
        app_->setCurrentIndex(app_->findData("@title"));
    }
    connect(app_, &QComboBox::currentIndexChanged, this, [this] {
        syncAppRows();
        emit changed();
    });
    syncAppRows();
}

AutomationTriggerOptions::~AutomationTriggerOptions() = default;

void AutomationTriggerOptions::setKind(const QString& kind) {
    for (int row = 0; row < form_->rowCount(); ++row) form_->setRowVisible(row, false);
    const QString a = chosenData(activity_);
    const bool chat = kind == QLatin1String("chat");
    const bool app = isAppKind(kind);
    const bool level = kind == QLatin1String("audio_level");
    const bool health = kind == QLatin1String("output_health");
    auto show = [this](QWidget* field, bool on) { form_->setRowVisible(field, on); };
    for (QWidget* field : {static_cast<QWidget*>(activity_), static_cast<QWidget*>(platform_),
                           static_cast<QWidget*>(role_), static_cast<QWidget*>(cooldown_),
                           static_cast<QWidget*>(userCooldown_), static_cast<QWidget*>(allowOwn_)}) {
        show(field, chat);
    }
    show(matches_, chat && a == QLatin1String("message"));
    show(text_, chat && a == QLatin1String("message"));
    const bool whole = a == QLatin1String("raid") || a == QLatin1String("gift_sub");
    show(minimum_, chat && (whole || a == QLatin1String("support")));
    minimum_->setDecimals(whole ? 0 : 2);
    if (auto* label = qobject_cast<QLabel*>(form_->labelForField(minimum_))) {
        label->setText(a == QLatin1String("raid")       ? tr("Minimum viewers")
                       : a == QLatin1String("gift_sub") ? tr("Minimum gifts")
                                                        : tr("Minimum amount"));
    }
    show(unit_, chat && a == QLatin1String("support"));
    show(reward_, chat && a == QLatin1String("redemption"));
    show(destination_, kind == QLatin1String("output_state") || health);
    show(state_, kind == QLatin1String("output_state"));
    show(started_, kind == QLatin1String("recording"));
    show(metric_, health);
    for (QWidget* field : {static_cast<QWidget*>(audioSource_), static_cast<QWidget*>(direction_),
                           static_cast<QWidget*>(hysteresis_),
                           static_cast<QWidget*>(backToNormal_)}) {
        show(field, level);
    }
    show(threshold_, level || health);
    show(duration_, level || health);
    for (QWidget* field : {static_cast<QWidget*>(app_), static_cast<QWidget*>(title_),
                           static_cast<QWidget*>(startAfter_), static_cast<QWidget*>(stopAfter_)}) {
        show(field, app);
    }
    show(program_, app && chosenData(app_) == QLatin1String("@typed"));
    show(notice_, app && !notice_->text().isEmpty());
    const bool stopped = kind == QLatin1String("source_stopped");
    for (QWidget* field : {static_cast<QWidget*>(watched_), static_cast<QWidget*>(after_),
                           static_cast<QWidget*>(frozen_)}) {
        show(field, stopped);
    }
    if ((level || health) && (threshold_->suffix() == tr(" dB")) != level) {
        if (level) {
            threshold_->setRange(-120, 0);
            threshold_->setSuffix(tr(" dB"));
            threshold_->setValue(-50);
        } else {
            threshold_->setRange(0, 1000000000);
            threshold_->setSuffix({});
            threshold_->setValue(1);
        }
    }
    static const QSet<QString> served{"chat",         "output_state",   "recording",
                                      "output_health", "audio_level",   "source_stopped",
                                      "app_in_front",  "app_left_front"};
    setVisible(served.contains(kind));
}

void AutomationTriggerOptions::syncAppRows() {
    if (auto* label = qobject_cast<QLabel*>(form_->labelForField(title_))) {
        label->setText(chosenData(app_) == QLatin1String("@title") ? tr("Window title contains")
                                                             : tr("Window title contains (optional)"));
    }
    if (app_->isVisibleTo(this)) {
        form_->setRowVisible(program_, chosenData(app_) == QLatin1String("@typed"));
        form_->setRowVisible(notice_, !notice_->text().isEmpty());
    }
}

void AutomationTriggerOptions::setApps(const QJsonArray& apps, const QString& reason) {
    QString restore = chosenData(app_);
    if (restore == QLatin1String("@typed") && !program_->text().trimmed().isEmpty()) {
        restore = program_->text().trimmed();
    }
    if (restore.isEmpty()) restore = pendingProgram_.isEmpty() ? QStringLiteral("@game") : pendingProgram_;
    const QSignalBlocker blocker(app_);
    app_->clear();
    app_->addItem(tr("Any game"), "@game");
    app_->addItem(tr("Any app, by its window title"), "@title");
    Items games;
    Items programs;
    QSet<QString> taken;
    for (const QJsonValue& value : apps) {
        const QJsonObject entry = value.toObject();
        const QString exe = entry.value("exe").toString().trimmed();
        if (exe.isEmpty()) continue;
        const QString lower = exe.toLower();
        if (taken.contains(lower) || lower.startsWith(QLatin1String("tandra-studio")) ||
            lower.startsWith(QLatin1String("tandra studio"))) {
            continue;
        }
        taken.insert(lower);
        const QString title = entry.value("title").toString().trimmed();
        const QString text = title.isEmpty() || title == exe
                                 ? exe
                                 : QStringLiteral("%1 \u2014 %2").arg(title.left(60), exe);
        (entry.value("game").isString() ? games : programs).append({text, exe});
    }
    if (!games.isEmpty() || !programs.isEmpty()) app_->insertSeparator(app_->count());
    for (const auto& [text, exe] : games) app_->addItem(tr("%1 (game)").arg(text), exe);
    std::stable_sort(programs.begin(), programs.end(), [](const auto& a, const auto& b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    for (const auto& [text, exe] : programs) app_->addItem(text, exe);
    app_->insertSeparator(app_->count());
    app_->addItem(tr("Another program\u2026"), "@typed");
    int index = app_->findData(restore);
    if (index < 0 && !restore.startsWith(QLatin1Char('@'))) {
        for (int i = 0; i < app_->count(); ++i) {
            const QString value = app_->itemData(i).toString();
            if (!value.isEmpty() && !value.startsWith(QLatin1Char('@')) &&
                value.compare(restore, Qt::CaseInsensitive) == 0) {
                index = i;
                break;
            }
        }
    }
    if (index < 0) {
        index = app_->findData("@typed");
        if (!restore.startsWith(QLatin1Char('@'))) {
            const QSignalBlocker quiet(program_);
            program_->setText(restore);
        }
    }
    app_->setCurrentIndex(index);
    notice_->setText(reason.isEmpty()
                         ? QString()
                         : tr("Studio can't see which window is in front here: %1. This automation "
                              "is kept, and runs on Windows, macOS and X11 desktops.")
                               .arg(reason));
    syncAppRows();
}

void AutomationTriggerOptions::setSources(const QJsonArray& sources) {
    QString restore = chosenData(watched_);
    if (restore.isEmpty()) restore = pendingSource_;
    const QSignalBlocker blocker(watched_);
    watched_->clear();
    for (const QJsonValue& value : sources) {
        const QJsonObject source = value.toObject();
        if (isWatchableSourceType(source.value("type_id").toString()) &&
            source.value("owner").toString().isEmpty()) {
            watched_->addItem(source.value("name").toString(), source.value("id").toString());
        }
    }
    if (!restore.isEmpty() && watched_->findData(restore) < 0) {
        watched_->addItem(tr("Unavailable (%1)").arg(tr("deleted, or a source that can't be watched")),
                          restore);
    }
    if (watched_->count() == 0) {
        watched_->addItem(tr("No NDI\u00ae, camera, capture card, game capture or Spout source yet"),
                          QString());
    }
    watched_->setCurrentIndex(std::max(0, watched_->findData(restore)));
}

QJsonObject AutomationTriggerOptions::trigger(const QString& kind) const {
    QJsonObject trigger{{"kind", kind}};
    const QString a = chosenData(activity_);
    if (kind == QLatin1String("chat")) {
        insertIfNotEmpty(trigger, "event", a);
        insertIfNotEmpty(trigger, "platform", chosenData(platform_));
        insertIfNotEmpty(trigger, "role", chosenData(role_));
        insertIfNotEmpty(trigger, "matches", chosenData(matches_));
        trigger.insert("text", text_->text());
        const bool amount = a == QLatin1String("support") || a == QLatin1String("raid") ||
                            a == QLatin1String("gift_sub");
        trigger.insert("minimum", amount ? minimum_->value() : 0.0);
        if (a == QLatin1String("support")) insertIfNotEmpty(trigger, "unit", unit_->text());
        if (a == QLatin1String("redemption")) insertIfNotEmpty(trigger, "reward", reward_->text());
        trigger.insert("cooldown_ms", wholeMs(cooldown_));
        trigger.insert("user_cooldown_ms", wholeMs(userCooldown_));
        trigger.insert("allow_own", allowOwn_->isChecked());
    } else if (kind == QLatin1String("recording")) {
        trigger.insert("started", started_->isChecked());
    } else if (kind == QLatin1String("output_state")) {
        insertIfNotEmpty(trigger, "destination", chosenData(destination_));
        insertIfNotEmpty(trigger, "event", chosenData(state_));
    } else if (kind == QLatin1String("output_health")) {
        insertIfNotEmpty(trigger, "destination", chosenData(destination_));
        insertIfNotEmpty(trigger, "metric", chosenData(metric_));
        trigger.insert("threshold", threshold_->value());
        trigger.insert("duration_ms", wholeMs(duration_));
    } else if (kind == QLatin1String("audio_level")) {
        insertIfNotEmpty(trigger, "source", chosenData(audioSource_));
        insertIfNotEmpty(trigger, "direction", chosenData(direction_));
        trigger.insert("threshold_db", threshold_->value());
        trigger.insert("duration_ms", wholeMs(duration_));
        trigger.insert("hysteresis_db", hysteresis_->value());
        trigger.insert("back_to_normal", backToNormal_->isChecked());
    } else if (kind == QLatin1String("source_stopped")) {
        trigger.insert("source", chosenData(watched_));
        trigger.insert("after_ms", wholeMs(after_));
        trigger.insert("frozen", frozen_->isChecked());
    } else if (isAppKind(kind)) {
        const QString chosen = chosenData(app_);
        if (chosen == QLatin1String("@title")) {
            trigger.insert("any_app", true);
        } else if (chosen == QLatin1String("@typed")) {
            insertIfNotEmpty(trigger, "program", program_->text().trimmed());
        } else if (chosen != QLatin1String("@game")) {
            trigger.insert("program", chosen);
        }
        insertIfNotEmpty(trigger, "title", title_->text().trimmed());
        trigger.insert("start_ms", wholeMs(startAfter_));
        trigger.insert("stop_ms", wholeMs(stopAfter_));
    }
    return trigger;
}

bool AutomationTriggerOptions::isComplete(const QString& kind) const {
    if (kind == QLatin1String("source_stopped")) {
        return !chosenData(watched_).isEmpty() && !watched_->currentText().startsWith(tr("Unavailable ("));
    }
    if (isAppKind(kind)) {
        const QString chosen = chosenData(app_);
        if (chosen == QLatin1String("@title") && title_->text().trimmed().isEmpty()) return false;
        if (chosen == QLatin1String("@typed")) {
            const QString typed = program_->text().trimmed();
            if (typed.isEmpty() || typed.contains(QLatin1Char('/')) ||
                typed.contains(QLatin1Char('\\'))) {
                return false;
            }
        }
        return true;
    }
    if (kind == QLatin1String("chat") && chosenData(activity_) == QLatin1String("message")) {
        if (text_->text().trimmed().isEmpty()) return false;
        if (chosenData(matches_) == QLatin1String("regex")) {
            return QRegularExpression(text_->text()).isValid();
        }
    }
    return true;
}

void AutomationTriggerOptions::addTriggerKinds(QComboBox* box) {
    box->addItem(tr("When a chat message or activity arrives"), "chat");
    box->addItem(tr("When a destination changes state"), "output_state");
    box->addItem(tr("When recording starts or stops"), "recording");
    box->addItem(tr("When output health drops"), "output_health");
    box->addItem(tr("When an audio level crosses a threshold"), "audio_level");
    box->addItem(tr("When a source stops sending pictures"), "source_stopped");
}

void AutomationTriggerOptions::addAppKinds(QComboBox* box, const QString& reason) {
    const std::pair<QString, QString> kinds[] = {
        {tr("While a game or app is in front"), "app_in_front"},
        {tr("When a game or app stops being in front"), "app_left_front"}};
    for (const auto& [text, kind] : kinds) {
        if (reason.isEmpty()) {
            box->addItem(text, kind);
            continue;
        }
        box->addItem(tr("Unavailable (%1)").arg(text), kind);
        box->setItemData(box->count() - 1,
                         tr("Studio can't see which window is in front here: %1.").arg(reason),
                         Qt::ToolTipRole);
    }
}

bool AutomationTriggerOptions::isAppKind(const QString& kind) {
    return kind == QLatin1String("app_in_front") || kind == QLatin1String("app_left_front");
}

bool AutomationTriggerOptions::isWatchableSourceType(const QString& typeId) {
    return typeId == QLatin1String("tandra.ndi") || typeId == QLatin1String("tandra.camera") ||
           typeId == QLatin1String("tandra.game_capture") || typeId == QLatin1String("tandra.spout");
}

QJsonArray savedWhipDestinations() {
    QSettings settings;
    QJsonArray destinations =
        QJsonDocument::fromJson(settings.value("destinations/whip").toByteArray()).array();
    bool named = false;
    for (qsizetype i = 0; i < destinations.size(); ++i) {
        QJsonObject destination = destinations.at(i).toObject();
        if (destinations.at(i).isObject() && destination.value("id").toString().isEmpty()) {
            destination.insert("id", QUuid::createUuid().toString(QUuid::WithoutBraces));
            destinations.replace(i, destination);
            named = true;
        }
    }
    if (named) {
        settings.setValue("destinations/whip", QJsonDocument(destinations).toJson(QJsonDocument::Compact));
    }
    return destinations;
}

}  // namespace tandra
