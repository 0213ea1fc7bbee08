#include "window/live/go_live_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "window/live/destinations.h"
#include "window/live/stream_delay_dialog.h"

namespace tandra {

GoLiveDialog::GoLiveDialog(const QJsonArray& records, QWidget* parent)
    : QDialog(parent), records_(records) {
    setObjectName(QStringLiteral("GoLiveDialog"));
    setWindowTitle(tr("Go live"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(tr("Where to?").toUpper());
    heading->setObjectName(QStringLiteral("SectionLabel"));
    layout->addWidget(heading);
    for (const QJsonValue& one : records_) {
        const QJsonObject record = one.toObject();
        QString name = destinations::recordName(record);
        if (record.value(QStringLiteral("canvas")).toString() == QLatin1String("vertical")) {
            name = tr("%1 (vertical)").arg(name);
        }
        // A check box shows its text as it is; "&" would make a mnemonic.
        auto* tick = new QCheckBox(QString(name).replace(QLatin1Char('&'), QStringLiteral("&&")));
        tick->setObjectName(QStringLiteral("GoLiveDestination"));
        tick->setChecked(true);
        connect(tick, &QCheckBox::toggled, this, &GoLiveDialog::updateButton);
        layout->addWidget(tick);
        ticks_.append(tick);
    }
    const int delay = streamDelaySecs();
    if (delay > 0) {
        auto* delayed = new QLabel(tr("Viewers see the stream %1 late (stream delay).")
                                       .arg(StreamDelayDialog::durationText(delay)));
        delayed->setObjectName(QStringLiteral("Muted"));
        delayed->setWordWrap(true);
        layout->addWidget(delayed);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
    goLive_ = buttons->addButton(tr("Go live"), QDialogButtonBox::AcceptRole);
    goLive_->setObjectName(QStringLiteral("GoLiveButton"));
    goLive_->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    updateButton();
}

QJsonArray GoLiveDialog::chosenDestinations() const {
    QJsonArray chosen;
    for (int i = 0; i < ticks_.size(); ++i) {
        if (ticks_[i]->isChecked()) {
            chosen.append(records_.at(i));
        }
    }
    return chosen;
}

void GoLiveDialog::updateButton() {
    goLive_->setEnabled(!chosenDestinations().isEmpty());
}

}  // namespace tandra
