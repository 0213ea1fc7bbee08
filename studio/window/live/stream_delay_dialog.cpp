#include "window/live/stream_delay_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace tandra {
namespace {

const QString kDelayOn = QStringLiteral("stream/delay_on");
const QString kDelaySecs = QStringLiteral("stream/delay_secs");
constexpr int kDefaultDelaySecs = 60;
constexpr int kMaxDelaySecs = 600;

int storedDelay() {
    return std::clamp(QSettings().value(kDelaySecs, kDefaultDelaySecs).toInt(), 1, kMaxDelaySecs);
}

}  // namespace

int streamDelaySecs() {
    return QSettings().value(kDelayOn, false).toBool() ? storedDelay() : 0;
}

QString StreamDelayDialog::durationText(int seconds) {
    if (seconds < 60) {
        return tr("%1 s").arg(seconds);
    }
    if (seconds % 60 == 0) {
        return tr("%1 min").arg(seconds / 60);
    }
    return tr("%1 min %2 s").arg(seconds / 60).arg(seconds % 60);
}

QMessageBox* StreamDelayDialog::stopWhenQuestion(int delaySecs, QWidget* parent) {
    const QString behind = durationText(delaySecs);
    auto* box = new QMessageBox(QMessageBox::Question, tr("End the stream?"),
                                tr("Your stream is %1 behind.").arg(behind), QMessageBox::NoButton, parent);
    box->setObjectName(QStringLiteral("StopWhen"));
    box->setInformativeText(tr("Stop after the delay and viewers see everything up to now, then the "
                               "stream ends. Stop now and they miss the last %1.")
                                .arg(behind));
    QPushButton* after = box->addButton(tr("Stop after the delay"), QMessageBox::AcceptRole);
    after->setObjectName(QStringLiteral("StopAfterDelay"));
    QPushButton* now = box->addButton(tr("Stop now"), QMessageBox::DestructiveRole);
    now->setObjectName(QStringLiteral("StopNow"));
    box->addButton(QMessageBox::Cancel);
    box->setDefaultButton(after);
    return box;
}

int StreamDelayDialog::askStopWhen(int delaySecs, QWidget* parent) {
    const std::unique_ptr<QMessageBox> box(stopWhenQuestion(delaySecs, parent));
    box->exec();
    const QAbstractButton* clicked = box->clickedButton();
    if (clicked == nullptr) {
        return 2;
    }
    if (clicked->objectName() == QLatin1String("StopAfterDelay")) {
        return 0;
    }
    return clicked->objectName() == QLatin1String("StopNow") ? 1 : 2;
}

StreamDelayDialog::StreamDelayDialog(bool live, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("StreamDelayDialog"));
    setWindowTitle(tr("Stream delay"));
    setMinimumWidth(440);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(12);
    auto wrapped = [layout](const QString& text, const char* objectName) {
        auto* label = new QLabel(text);
        label->setObjectName(QString::fromLatin1(objectName));
        label->setWordWrap(true);
        layout->addWidget(label);
        return label;
    };
    wrapped(tr("Holds your stream back before it goes out, so viewers see everything this much "
               "later. Made for competitive games, where a live view could give your position "
               "away."),
            "Muted");
    on_ = new QCheckBox(tr("Delay the stream"));
    on_->setChecked(QSettings().value(kDelayOn, false).toBool());
    layout->addWidget(on_);
    auto* form = new QFormLayout();
    auto* field = new QHBoxLayout();
    seconds_ = new QSpinBox();
    seconds_->setRange(1, kMaxDelaySecs);
    seconds_->setSingleStep(1);
    seconds_->setSuffix(tr(" s"));
    seconds_->setValue(storedDelay());
    seconds_->setEnabled(on_->isChecked());
    duration_ = new QLabel(durationText(seconds_->value()));
    duration_->setObjectName(QStringLiteral("Muted"));
    field->addWidget(seconds_);
    field->addWidget(duration_);
    field->addStretch(1);
    form->addRow(tr("Delay"), field);
    layout->addLayout(form);
    wrapped(tr("Only what goes out to Orbisk and your platforms waits. Your recording, the replay "
               "buffer and the virtual camera stay in real time. Studio keeps the delayed stream "
               "in memory, about as much as it sends in that time."),
            "Caption");
    if (live) {
        wrapped(tr("You're live now: a new delay applies the next time you go live."), "Caption");
    }
    layout->addStretch(1);
    connect(on_, &QCheckBox::toggled, seconds_, &QSpinBox::setEnabled);
    connect(seconds_, &QSpinBox::valueChanged, duration_,
            [this](int value) { duration_->setText(durationText(value)); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        apply();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void StreamDelayDialog::apply() {
    QSettings settings;
    settings.setValue(kDelayOn, on_->isChecked());
    settings.setValue(kDelaySecs, seconds_->value());
}

}  // namespace tandra
