#include "window/live/stream_delay_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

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

int StreamDelayDialog::askStopWhen(int delaySecs, QWidget* parent) {
    const QString behind = durationText(delaySecs);
    QMessageBox box(QMessageBox::Question, tr("End the stream?"),
                    tr("Your stream is %1 behind.").arg(behind), QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("StopWhen"));
    box.setInformativeText(tr("Stop after the delay and viewers see everything up to now, then the "
                              "stream ends. Stop now and they miss the last %1.")
                               .arg(behind));
    QPushButton* after = box.addButton(tr("Stop after the delay"), QMessageBox::AcceptRole);
    after->setObjectName(QStringLiteral("StopAfterDelay"));
    QPushButton* now = box.addButton(tr("Stop now"), QMessageBox::DestructiveRole);
    now->setObjectName(QStringLiteral("StopNow"));
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(after);
    box.exec();
    if (box.clickedButton() == after) {
        return 0;
    }
    return box.clickedButton() == now ? 1 : 2;
}

StreamDelayDialog::StreamDelayDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("StreamDelayDialog"));
    setWindowTitle(tr("Stream delay"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(tr("Viewers see the stream this long after it happens. It applies "
                                "from the next time you go live."));
    intro->setObjectName(QStringLiteral("Muted"));
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* form = new QFormLayout();
    on_ = new QCheckBox(tr("Delay the stream"));
    on_->setChecked(QSettings().value(kDelayOn, false).toBool());
    form->addRow(on_);
    seconds_ = new QSpinBox();
    seconds_->setRange(1, kMaxDelaySecs);
    seconds_->setSuffix(tr(" s"));
    seconds_->setValue(storedDelay());
    seconds_->setEnabled(on_->isChecked());
    connect(on_, &QCheckBox::toggled, seconds_, &QSpinBox::setEnabled);
    form->addRow(tr("Delay"), seconds_);
    layout->addLayout(form);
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
