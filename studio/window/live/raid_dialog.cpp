#include "window/live/raid_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include "core/core_string.h"
#include "core/optional_core_entry.h"

namespace tandra {
namespace {

// The core's raid request: {"op": "providers"} answers {"list": [{"id"}, ...]}; {"op": "raid",
// "platform", "target"} sends the viewers, answering {"error"} when it couldn't.
using RaidEntry = char*(const char* request);

RaidEntry* raidEntry() {
    static RaidEntry* const entry = optionalCoreEntry<RaidEntry>("core_raid_request");
    return entry;
}

const QString kAskOnEnd = QStringLiteral("raid/askOnEnd");

}  // namespace

QStringList raidCapablePlatforms() {
    if (!raidEntry()) {
        return {};
    }
    const QJsonObject answer =
        parseObject(takeCoreString(raidEntry()(R"({"op":"providers"})")));
    QStringList platforms;
    for (const QJsonValue& one : answer.value(QStringLiteral("list")).toArray()) {
        const QString id = one.toObject().value(QStringLiteral("id")).toString();
        if (!id.isEmpty() && !platforms.contains(id)) {
            platforms.append(id);
        }
    }
    return platforms;
}

QStringList raidOfferPlatforms(const QStringList& platforms) {
    return QSettings().value(kAskOnEnd, true).toBool() ? platforms : QStringList();
}

RaidDialog::RaidDialog(const QStringList& platforms, const QString& names, QWidget* parent)
    : QDialog(parent), platforms_(platforms) {
    setObjectName(QStringLiteral("RaidDialog"));
    setWindowTitle(tr("Raid before you end?"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(names.isEmpty()
                                 ? tr("Send your viewers to another channel as the stream ends.")
                                 : tr("Send your viewers on %1 to another channel as it ends.")
                                       .arg(names));
    intro->setTextFormat(Qt::PlainText);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    target_ = new QLineEdit();
    target_->setObjectName(QStringLiteral("RaidTarget"));
    target_->setPlaceholderText(tr("Channel to raid"));
    layout->addWidget(target_);
    ask_ = new QCheckBox(tr("Ask me to raid when I end a stream"));
    ask_->setChecked(QSettings().value(kAskOnEnd, true).toBool());
    layout->addWidget(ask_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
    endOnly_ = buttons->addButton(tr("End without raiding"), QDialogButtonBox::DestructiveRole);
    endOnly_->setObjectName(QStringLiteral("EndWithoutRaid"));
    raid_ = buttons->addButton(tr("Raid and end"), QDialogButtonBox::AcceptRole);
    raid_->setObjectName(QStringLiteral("RaidAndEnd"));
    raid_->setEnabled(false);
    connect(target_, &QLineEdit::textChanged, this,
            [this](const QString& text) { raid_->setEnabled(!text.trimmed().isEmpty()); });
    connect(raid_, &QPushButton::clicked, this, [this] { finish(true); });
    connect(endOnly_, &QPushButton::clicked, this, [this] { finish(false); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void RaidDialog::finish(bool raid) {
    end_ = true;
    if (!ask_->isChecked() && QSettings().value(kAskOnEnd, true).toBool()) {
        QSettings().setValue(kAskOnEnd, false);
        askTurnedOff_ = true;
    }
    const QString target = target_->text().trimmed();
    if (raid && !target.isEmpty()) {
        QStringList failures;
        for (const QString& platform : platforms_) {
            if (!raidEntry()) {
                failures.append(tr("raiding isn't available in this build"));
                break;
            }
            const QByteArray request =
                QJsonDocument(QJsonObject{{"op", "raid"}, {"platform", platform}, {"target", target}})
                    .toJson(QJsonDocument::Compact);
            const QJsonObject answer = parseObject(takeCoreString(raidEntry()(request.constData())));
            if (answer.contains(QStringLiteral("error"))) {
                failures.append(answer.value(QStringLiteral("error")).toString());
            }
        }
        outcome_ = failures.isEmpty()
                       ? tr("Sent your viewers to %1.").arg(target)
                       : tr("Couldn't raid %1: %2").arg(target, failures.join(QStringLiteral("; ")));
    }
    accept();
}

}  // namespace tandra
