#include "inspector/sections/timer_section.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/core_client.h"
#include "ffi/tandra_core.h"
#include "inspector/sections/section_edit.h"
#include "inspector/sections/timer_automations.h"
#include "inspector/sections/timer_commands.h"
#include "sources/typed_values.h"
#include "theme/theme_manager.h"
#include "widgets/roomy_icon_button.h"
#include "widgets/wrap_check_box.h"
#include "widgets/duration_text.h"

namespace tandra {

namespace {

constexpr int kReadoutMs = 250;

QJsonValue storedValue(const QJsonObject& record, const char* key) {
    return record.value("props").toObject().value("values").toObject().value(key).toObject().value(
        "v");
}

void pick(QComboBox* box, const QString& data) {
    const int at = box->findData(data, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    box->setCurrentIndex(at < 0 ? 0 : at);
}

// A button that drops its icon, never its words, when its row has too little room.
RoomyPushButton* button(const QString& text, const char* icon, const QString& tip, QWidget* parent) {
    auto* out = new RoomyPushButton(text, parent);
    if (icon != nullptr) {
        out->setOptionalIcon(ThemeManager::instance().icon(QString::fromLatin1(icon)));
    }
    out->setToolTip(tip);
    return out;
}

void widen(QWidget* widget) {
    widget->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

}  // namespace

TimerSection::TimerSection(CoreClient& core, const QString& sourceId, QWidget* parent)
    : QWidget(parent), core_(&core), sourceId_(sourceId) {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(6);

    auto* caption = new QLabel(
        tr("Counts down to zero, or up like a stopwatch. Start it, pause it and add time here, "
           "from the layer's menu, with a hotkey, or from an automation (a channel point redeem "
           "adding minutes)."),
        this);
    caption->setObjectName("Caption");
    caption->setWordWrap(true);
    root->addWidget(caption);

    auto* readoutRow = new QHBoxLayout;
    readoutRow->setContentsMargins(0, 0, 0, 0);
    time_ = new QLabel(this);
    QFont font = time_->font();
    if (font.pointSizeF() > 0) {
        font.setPointSizeF(font.pointSizeF() * 1.6);
    } else {
        font.setPixelSize(static_cast<int>(std::lround(font.pixelSize() * 1.6)));
    }
    font.setWeight(QFont::DemiBold);
    font.setStyleHint(QFont::Monospace);
    time_->setFont(font);
    time_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    time_->setAccessibleName(tr("Time showing"));
    status_ = new QLabel(this);
    status_->setObjectName("Muted");
    status_->setWordWrap(true);
    // Beside the readout it takes what the time leaves, wrapping its words there, so that the
    // time itself (999:59:59 at most) keeps the room a narrow dock has.
    status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    readoutRow->addWidget(time_);
    readoutRow->addSpacing(8);
    readoutRow->addWidget(status_, 1, Qt::AlignVCenter);
    root->addLayout(readoutRow);

    auto* playRow = new QHBoxLayout;
    playRow->setContentsMargins(0, 0, 0, 0);
    playRow->setSpacing(6);
    play_ = new QPushButton(this);
    reset_ = button(tr("Reset"), "rotate-ccw", tr("Back to its starting time, stopped"), this);
    playRow->addWidget(play_);
    playRow->addWidget(reset_);
    playRow->addStretch(1);
    hotkeys_ = new QToolButton(this);
    hotkeys_->setIcon(ThemeManager::instance().icon(QStringLiteral("keyboard"), false));
    hotkeys_->setToolTip(tr("Hotkeys and automations for this timer"));
    hotkeys_->setPopupMode(QToolButton::InstantPopup);
    hotkeys_->setProperty("menuButton", true);
    hotkeysMenu_ = new QMenu(hotkeys_);
    hotkeys_->setMenu(hotkeysMenu_);
    connect(hotkeysMenu_, &QMenu::aboutToShow, this, &TimerSection::fillHotkeyMenu);
    playRow->addWidget(hotkeys_);
    root->addLayout(playRow);

    auto* amountRow = new QHBoxLayout;
    amountRow->setContentsMargins(0, 0, 0, 0);
    amountRow->setSpacing(6);
    amount_ = new QDoubleSpinBox(this);
    amount_->setDecimals(0);
    amount_->setRange(0, 600000);
    amount_->setValue(5);
    amount_->setAccessibleName(tr("Amount of time"));
    widen(amount_);
    unit_ = new QComboBox(this);
    unit_->addItem(tr("seconds"), qint64{1000});
    unit_->addItem(tr("minutes"), qint64{60000});
    unit_->addItem(tr("hours"), qint64{3600000});
    unit_->setCurrentIndex(1);
    widen(unit_);
    amountRow->addWidget(amount_, 1);
    amountRow->addWidget(unit_, 1);
    root->addLayout(amountRow);

    auto* buttonsRow = new QHBoxLayout;
    buttonsRow->setContentsMargins(0, 0, 0, 0);
    buttonsRow->setSpacing(6);
    RoomyPushButton* add = button(tr("Add"), "plus",
                                  tr("Add this much time (a countdown that ran out counts down again)"), this);
    RoomyPushButton* remove = button(tr("Remove"), "minus", tr("Take this much time off, never below zero"), this);
    RoomyPushButton* set = button(tr("Set"), nullptr,
                                  tr("Make it exactly this much time, running or paused as it is"), this);
    RoomyPushButton::linkIconGroup({add, remove, set});
    add_ = add;
    remove_ = remove;
    set_ = set;
    // Each keeps at least its words: in a narrow dock the three drop their icons together rather
    // than cut "Remove" short.
    for (QPushButton* b : {add_, remove_, set_}) {
        b->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        buttonsRow->addWidget(b, 1);
    }
    root->addLayout(buttonsRow);

    auto* form = new QFormLayout;
    form->setContentsMargins(0, 4, 0, 0);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(8);
    mode_ = new QComboBox(this);
    mode_->addItem(tr("Down to zero"), QStringLiteral("countdown"));
    mode_->addItem(tr("Up, like a stopwatch"), QStringLiteral("count_up"));
    widen(mode_);
    form->addRow(tr("Counts"), mode_);
    startsAt_ = new QLineEdit(this);
    startsAt_->setPlaceholderText(QStringLiteral("1:00:00"));
    startsAt_->setToolTip(tr("Where a countdown starts: 1:00:00, 36:00:00, 90m or 1h 30m"));
    form->addRow(tr("Starts at"), startsAt_);
    format_ = new QComboBox(this);
    format_->addItem(tr("1:02:03, hours left out under an hour"), QStringLiteral("auto"));
    format_->addItem(tr("0:02:03"), QStringLiteral("h_mm_ss"));
    format_->addItem(tr("00:02:03"), QStringLiteral("hh_mm_ss"));
    format_->addItem(tr("62:03 (minutes and seconds)"), QStringLiteral("mm_ss"));
    format_->addItem(tr("3723 (seconds)"), QStringLiteral("seconds"));
    format_->setToolTip(tr("Hours keep counting past a day: 36 hours shows 36:00:00"));
    widen(format_);
    form->addRow(tr("Shows time as"), format_);
    zeroText_ = new QLineEdit(this);
    zeroText_->setPlaceholderText(tr("0:00"));
    zeroText_->setToolTip(
        tr("Words a countdown shows once it reaches zero, such as \"Subathon "
           "over!\" (empty: it shows 0:00)"));
    form->addRow(tr("At zero, show"), zeroText_);
    root->addLayout(form);

    // Its words wrap in a narrow dock rather than holding the whole page wide.
    keepRunning_ = new WrapCheckBox(tr("Keep running when Studio closes"), this);
    keepRunning_->setToolTip(
        tr("A crash or restart in the middle of a subathon comes back to the same end time, "
           "counted while Studio was closed. Off, it starts over from its starting time when "
           "Studio opens."));
    root->addWidget(keepRunning_);

    readout_ = new QTimer(this);
    readout_->setInterval(kReadoutMs);

    connect(play_, &QPushButton::clicked, this, [this] {
        const bool running = timerStatus().value("running").toBool(false);
        timers::send(*core_, sourceId_, running ? QStringLiteral("pause") : QStringLiteral("start"),
                     0);
    });
    connect(reset_, &QPushButton::clicked, this,
            [this] { timers::send(*core_, sourceId_, QStringLiteral("reset"), 0); });
    connect(add_, &QPushButton::clicked, this, [this] {
        if (const qint64 a = amountMs(); a > 0) {
            timers::send(*core_, sourceId_, QStringLiteral("add"), a);
        }
    });
    connect(remove_, &QPushButton::clicked, this, [this] {
        if (const qint64 a = amountMs(); a > 0) {
            timers::send(*core_, sourceId_, QStringLiteral("remove"), a);
        }
    });
    connect(set_, &QPushButton::clicked, this,
            [this] { timers::send(*core_, sourceId_, QStringLiteral("set"), amountMs()); });
    connect(unit_, &QComboBox::currentIndexChanged, this, [this] {
        amount_->setMaximum(
            static_cast<double>(timers::kMaxMs / unit_->currentData().toLongLong()));
    });
    connect(mode_, &QComboBox::activated, this, [this] {
        setProp("timer_mode", typedEnum(mode_->currentData().toString()), tr("Timer counts"));
    });
    connect(format_, &QComboBox::activated, this, [this] {
        setProp("timer_format", typedEnum(format_->currentData().toString()), tr("Timer format"));
    });
    connect(startsAt_, &QLineEdit::textEdited, this, [this] { startsAtTyped_ = true; });
    connect(startsAt_, &QLineEdit::editingFinished, this, &TimerSection::sendStartsAt);
    connect(zeroText_, &QLineEdit::textEdited, this, [this] { zeroTextTyped_ = true; });
    connect(zeroText_, &QLineEdit::editingFinished, this, &TimerSection::sendZeroText);
    connect(keepRunning_, &QCheckBox::toggled, this, [this](bool on) {
        setProp("timer_keep_running", typedBool(on), keepRunning_->text());
    });
    connect(readout_, &QTimer::timeout, this, &TimerSection::updateReadout);

    amount_->setMaximum(600000);
    readout_->start();
    refresh();
}

TimerSection::~TimerSection() {
    // The edits go with this widget before they can say their editing finished: what was typed
    // is sent, for the timer it was typed for.
    leaving_ = true;
    readout_->stop();
    const QSignalBlocker a(startsAt_), b(zeroText_);
    flush();
}

void TimerSection::flush() {
    if (startsAtTyped_) {
        sendStartsAt();
    }
    if (zeroTextTyped_) {
        sendZeroText();
    }
}

QJsonObject TimerSection::sourceRecord() const {
    return core_->readers().source(sourceId_);
}

void TimerSection::setProp(const QString& key, const QJsonObject& value, const QString& label) {
    sendSectionEdit(
        *core_, leaving_, label,
        QJsonArray{QJsonObject{
            {"cmd", "set_property"}, {"node", sourceId_}, {"key", key}, {"value", value}}},
        {});
}

qint64 TimerSection::amountMs() const {
    const qint64 unit = unit_->currentData().toLongLong();
    const double x = amount_->value();
    const auto n = static_cast<qint64>(x >= 0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5));
    return std::min(unit * n, timers::kMaxMs);
}

void TimerSection::sendStartsAt() {
    startsAtTyped_ = false;
    const qint64 ms = timers::parseDuration(startsAt_->text());
    if (ms < 0) {
        if (!leaving_) {
            refresh();
        }
        return;
    }
    setProp("timer_duration_ms", typedInt(std::min(ms, timers::kMaxMs)), tr("Timer starts at"));
}

void TimerSection::sendZeroText() {
    zeroTextTyped_ = false;
    const QString text = zeroText_->text();
    if (text == storedValue(sourceRecord(), "timer_zero_text").toString()) {
        return;
    }
    setProp("timer_zero_text", typedText(text), tr("Timer words at zero"));
}

void TimerSection::refresh() {
    const QJsonObject record = sourceRecord();
    if (record.isEmpty()) {
        return;
    }
    {
        const QSignalBlocker block(mode_);
        const QJsonValue mode = storedValue(record, "timer_mode");
        pick(mode_, mode.isUndefined() ? QStringLiteral("countdown") : mode.toString());
    }
    {
        const QSignalBlocker block(format_);
        const QJsonValue format = storedValue(record, "timer_format");
        pick(format_, format.isUndefined() ? QStringLiteral("auto") : format.toString());
    }
    const bool countdown = mode_->currentData().toString() == QLatin1String("countdown");
    startsAt_->setEnabled(countdown);
    zeroText_->setEnabled(countdown);
    if (!startsAt_->hasFocus()) {
        const QJsonValue duration = storedValue(record, "timer_duration_ms");
        const qint64 ms =
            duration.isUndefined() ? 3600000 : static_cast<qint64>(duration.toDouble());
        startsAt_->setText(timers::clockText(ms));
        startsAtTyped_ = false;
    }
    if (!zeroText_->hasFocus()) {
        zeroText_->setText(storedValue(record, "timer_zero_text").toString());
        zeroTextTyped_ = false;
    }
    {
        const QSignalBlocker block(keepRunning_);
        const QJsonValue keep = storedValue(record, "timer_keep_running");
        keepRunning_->setChecked(keep.isUndefined() || keep.toBool(false));
    }
    updateReadout();
}

QJsonObject TimerSection::timerStatus() const {
    const QByteArray json = QJsonDocument(sourceRecord()).toJson(QJsonDocument::Compact);
    char* answer = core_timer_state(json.constData());
    const QJsonObject status =
        QJsonDocument::fromJson(answer != nullptr ? QByteArray(answer) : QByteArray("{}")).object();
    core_free_string(answer);
    return status;
}

void TimerSection::updateReadout() {
    if (!isVisible()) {
        return;
    }
    const QJsonObject status = timerStatus();
    time_->setText(status.value("text").toString());
    const bool running = status.value("running").toBool(false);
    const bool started = !storedValue(sourceRecord(), "timer_state").isUndefined();
    const bool finished = status.value("finished").toBool(false);
    status_->setText(running    ? tr("Running")
                     : !started ? tr("Not started")
                     : finished ? tr("Done")
                                : tr("Paused"));
    if (running) {
        play_->setText(tr("Pause"));
        play_->setIcon(ThemeManager::instance().icon(QStringLiteral("pause")));
        play_->setToolTip(tr("Stop it where it is"));
    } else {
        play_->setText(started && !finished ? tr("Resume") : tr("Start"));
        play_->setIcon(ThemeManager::instance().icon(QStringLiteral("play")));
        play_->setToolTip(tr("Start counting (a countdown that's done starts over)"));
    }
}

void TimerSection::fillHotkeyMenu() {
    hotkeysMenu_->clear();
    const qint64 a = std::max<qint64>(amountMs(), 1000);
    const QIcon keyboard = ThemeManager::instance().icon(QStringLiteral("keyboard"), false);
    const auto item = [this](const QIcon& icon, const QString& text, const QString& op, qint64 ms,
                             bool redemption) {
        connect(hotkeysMenu_->addAction(icon, text), &QAction::triggered, this,
                [this, op, ms, redemption] {
                    timers::makeAutomation(*core_, sourceId_, op, ms, redemption, this);
                });
    };
    item(keyboard, tr("Hotkey to start or pause…"), QStringLiteral("toggle"), 0, false);
    item(keyboard, tr("Hotkey to reset…"), QStringLiteral("reset"), 0, false);
    item(keyboard, tr("Hotkey to add %1…").arg(durationText(a)), QStringLiteral("add"), a, false);
    item(keyboard, tr("Hotkey to take off %1…").arg(durationText(a)), QStringLiteral("remove"), a,
         false);
    hotkeysMenu_->addSeparator();
    item(ThemeManager::instance().icon(QStringLiteral("star"), false),
         tr("When a channel point reward is redeemed, add %1…").arg(durationText(a)),
         QStringLiteral("add"), a, true);
}

}  // namespace tandra
