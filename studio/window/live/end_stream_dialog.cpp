#include "window/live/end_stream_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "mixer/enter_guard.h"

namespace tandra {

EndStreamDialog::EndStreamDialog(const QList<endplan::Row>& plan, const QStringList& preselected,
                                 QWidget* parent)
    : QDialog(parent), plan_(plan) {
    setObjectName(QStringLiteral("EndStreamDialog"));
    setWindowTitle(tr("End the stream where?"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(tr("Ticked destinations end; the others keep streaming."));
    intro->setObjectName(QStringLiteral("Muted"));
    intro->setWordWrap(true);
    layout->addWidget(intro);
    for (const endplan::Row& row : plan_) {
        QString text = row.detail.isEmpty() ? row.label : tr("%1 · %2").arg(row.label, row.detail);
        if (row.vertical) {
            text = tr("%1 (vertical)").arg(text);
        }
        auto* tick = new QCheckBox(text.replace(QLatin1Char('&'), QStringLiteral("&&")));
        tick->setObjectName(QStringLiteral("EndDestination"));
        tick->setChecked(preselected.isEmpty() || preselected.contains(row.key));
        connect(tick, &QCheckBox::toggled, this, &EndStreamDialog::updateButton);
        layout->addWidget(tick);
        ticks_.append(tick);
    }
    auto* buttons = new QDialogButtonBox();
    QPushButton* keep = buttons->addButton(tr("Keep streaming"), QDialogButtonBox::RejectRole);
    keep->setObjectName(QStringLiteral("KeepStreaming"));
    end_ = buttons->addButton(tr("End stream"), QDialogButtonBox::AcceptRole);
    end_->setObjectName(QStringLiteral("EndStreamButton"));
    connect(end_, &QPushButton::clicked, this, &EndStreamDialog::confirm);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    installEnterGuard(this, end_);
    updateButton();
}

void EndStreamDialog::confirm() {
    if (tickedKeys().isEmpty()) {
        return;
    }
    confirmed_ = true;
    accept();
}

QStringList EndStreamDialog::tickedKeys() const {
    QStringList keys;
    for (int i = 0; i < ticks_.size(); ++i) {
        if (ticks_[i]->isChecked()) {
            keys.append(plan_[i].key);
        }
    }
    return keys;
}

void EndStreamDialog::updateButton() {
    end_->setEnabled(!tickedKeys().isEmpty());
}

}  // namespace tandra
