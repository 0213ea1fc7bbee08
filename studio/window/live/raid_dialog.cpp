#include "window/live/raid_dialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QDialogButtonBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <memory>
#include <thread>

#include "core/core_string.h"
#include "core/optional_core_entry.h"

namespace tandra {
namespace {

// The core's raid control: an operation name and its request, both JSON texts.
using RaidEntry = char*(const char* op, const char* request);

RaidEntry* raidEntry() {
    static RaidEntry* const entry = optionalCoreEntry<RaidEntry>("core_raid_request");
    return entry;
}

using RaidCall = std::function<QJsonObject(const QString&, const QJsonObject&)>;

RaidCall& testCall() {
    static RaidCall call;
    return call;
}

const QString kAskOnEnd = QStringLiteral("raid/askOnEnd");

// What the waiting caller and the late answer share: it lives until the last of them is done.
struct RecentWord {
    std::atomic<bool> done{false};
    QJsonObject answer;
};

}  // namespace

QJsonObject raidCall(const QString& op, const QJsonObject& request) {
    if (testCall()) {
        return testCall()(op, request);
    }
    if (!raidEntry()) {
        return QJsonObject{{"error", QCoreApplication::translate("tandra::RaidDialog",
                                                                 "raiding isn't available in this build")}};
    }
    const QByteArray text = QJsonDocument(request).toJson(QJsonDocument::Compact);
    const QJsonDocument answer =
        QJsonDocument::fromJson(takeCoreString(raidEntry()(op.toUtf8().constData(), text.constData())));
    if (answer.isArray()) {
        return QJsonObject{{"list", answer.array()}};
    }
    return answer.object();
}

void setRaidCallForTests(RaidCall call) {
    testCall() = std::move(call);
}

QStringList raidCapablePlatforms() {
    if (!raidEntry() && !testCall()) {
        return {};
    }
    const QJsonObject answer = raidCall(QStringLiteral("providers"), {});
    QStringList platforms;
    for (const QJsonValue& one : answer.value(QStringLiteral("list")).toArray()) {
        const QString id = one.toObject().value(QStringLiteral("id")).toString();
        if (!id.isEmpty() && !platforms.contains(id)) {
            platforms.append(id);
        }
    }
    return platforms;
}

QString alreadyRaided(const QStringList& platforms, int timeoutMs) {
    if (platforms.isEmpty()) {
        return {};
    }
    auto shared = std::make_shared<RecentWord>();
    const QJsonObject request{{"platforms", QJsonArray::fromStringList(platforms)},
                              {"timeout_ms", timeoutMs}};
    QEventLoop loop;
    QPointer<QEventLoop> waiting(&loop);
    std::thread([shared, request, waiting] {
        const QJsonObject answer = raidCall(QStringLiteral("recent"), request);
        QMetaObject::invokeMethod(
            qApp,
            [shared, answer, waiting] {
                shared->answer = answer;
                shared->done.exchange(true);
                if (waiting) {
                    waiting->quit();
                }
            },
            Qt::QueuedConnection);
    }).detach();
    QTimer::singleShot(timeoutMs + 1000, &loop, &QEventLoop::quit);
    if (!shared->done.load()) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!shared->done.load()) {
        qInfo().noquote() << "tandra: raid: no word on an earlier raid in time; End stream offers "
                             "the Raid step as usual";
        return {};
    }
    const QJsonObject recent = shared->answer.value(QStringLiteral("recent")).toObject();
    QString name = recent.value(QStringLiteral("display_name")).toString();
    if (name.isEmpty()) {
        name = recent.value(QStringLiteral("login")).toString();
    }
    if (!name.isEmpty()) {
        qInfo().noquote() << QStringLiteral("tandra: raid: End stream: already raided %1, so no Raid step (%2, %3s ago)")
                                 .arg(name, recent.value(QStringLiteral("source")).toString())
                                 .arg(static_cast<qint64>(recent.value(QStringLiteral("seconds_ago")).toDouble()));
    }
    return name;
}

QString alreadyRaidedText(const QString& name) {
    return QCoreApplication::translate("tandra::RaidDialog", "You already raided %1.").arg(name);
}

QStringList raidOfferPlatforms(const QStringList& platforms, QString* raided, int waitMs) {
    if (!QSettings().value(kAskOnEnd, true).toBool() || platforms.isEmpty()) {
        return {};
    }
    const QString name = alreadyRaided(platforms, waitMs);
    if (name.isEmpty()) {
        return platforms;
    }
    if (raided) {
        *raided = name;
    }
    return {};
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
        // One leg per platform, each naming its channel by login.
        QJsonArray targets;
        for (const QString& platform : platforms_) {
            targets.append(QJsonObject{{"login", target}, {"platform", platform}});
        }
        QStringList failures;
        const QJsonObject answer = raidCall(QStringLiteral("start"), QJsonObject{{"targets", targets}});
        if (answer.contains(QStringLiteral("error"))) {
            failures.append(answer.value(QStringLiteral("error")).toString());
        }
        outcome_ = failures.isEmpty()
                       ? tr("Sent your viewers to %1.").arg(target)
                       : tr("Couldn't raid %1: %2").arg(target, failures.join(QStringLiteral("; ")));
    }
    accept();
}

}  // namespace tandra
