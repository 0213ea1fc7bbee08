#include "window/live/go_live_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "mixer/enter_guard.h"
#include "window/live/destinations.h"
#include "window/live/go_live_providers.h"
#include "window/live/key_checks.h"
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
        auto* note = new QLabel;
        note->setObjectName(QStringLiteral("KeyNote"));
        note->setTextFormat(Qt::PlainText);
        note->setWordWrap(true);
        note->hide();
        layout->addWidget(note);
        notes_.append(note);
        const QString dest = record.value(QStringLiteral("dest")).toString();
        if (record.value(QStringLiteral("kind")).toString() == QLatin1String("platform") &&
            !dest.isEmpty() && golive::canEditPlatforms()) {
            auto* open = new QPushButton(tr("Open %1…").arg(destinations::recordName(record)));
            open->setObjectName(QStringLiteral("OpenPlatform"));
            open->setAutoDefault(false);
            open->hide();
            connect(open, &QPushButton::clicked, this, [this, dest] {
                golive::editPlatform(dest, this);
                // A key typed there is in the credential store now.
                refreshKeyNotes();
            });
            layout->addWidget(open, 0, Qt::AlignLeft);
            openButtons_.insert(ticks_.size() - 1, open);
        }
    }
    refreshKeyNotes();
    if (QWidget* summary = golive::mixSummary(this)) {
        layout->addWidget(summary);
    }
    const QString hint = golive::silentHint();
    if (!hint.isEmpty()) {
        auto* silent = new QLabel(hint);
        silent->setObjectName(QStringLiteral("SilentHint"));
        silent->setTextFormat(Qt::PlainText);
        silent->setWordWrap(true);
        layout->addWidget(silent);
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
    // Return in a field or on a tick goes to Go live, and only while it may be pressed.
    installEnterGuard(this, goLive_);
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

void GoLiveDialog::refreshKeyNotes() {
    const QJsonArray checks = keychecks::check(records_);
    for (int i = 0; i < notes_.size(); ++i) {
        const QJsonObject check = checks.at(i).toObject();
        const QStringList lines = keychecks::notes(check);
        notes_[i]->setText(lines.join(QLatin1Char('\n')));
        notes_[i]->setVisible(!lines.isEmpty());
        if (QPushButton* open = openButtons_.value(i)) {
            open->setVisible(keychecks::needsAttention(check));
        }
    }
}

void GoLiveDialog::updateButton() {
    goLive_->setEnabled(!chosenDestinations().isEmpty());
}

}  // namespace tandra
