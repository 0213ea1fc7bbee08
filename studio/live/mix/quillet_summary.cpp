#include "live/mix/quillet_summary.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/core_client.h"
#include "live/mix/viewer_mix_words.h"

namespace tandra {
namespace {

QString tr(const char* text, int n = -1) {
    return QCoreApplication::translate("quillet", text, nullptr, n);
}

// The labels of the rows that are not stems.
QStringList rowLabels(const QJsonArray& rows) {
    QStringList labels;
    for (const QJsonValue& one : rows) {
        const QJsonObject row = one.toObject();
        if (row.value(QStringLiteral("kind")).toString() != QLatin1String("stem")) {
            labels.append(row.value(QStringLiteral("label")).toString());
        }
    }
    return labels;
}

}  // namespace

QPair<QString, QString> quilletSummaryText(const QJsonObject& plan) {
    QString summary;
    const QJsonObject mixer = plan.value(QStringLiteral("mixer")).toObject();
    QStringList names = rowLabels(mixer.value(QStringLiteral("loose")).toArray());
    for (const QJsonValue& one : mixer.value(QStringLiteral("groups")).toArray()) {
        const QJsonObject group = one.toObject();
        const QStringList labels = rowLabels(group.value(QStringLiteral("rows")).toArray());
        if (!labels.isEmpty()) {
            names.append(QStringLiteral("%1 (%2)").arg(group.value(QStringLiteral("name")).toString(),
                                                      labels.join(QStringLiteral(", "))));
        }
    }
    int notSent = 0;
    for (const QJsonValue& one : plan.value(QStringLiteral("routes")).toArray()) {
        notSent += one.toObject().value(QStringLiteral("route")).toObject().value(QStringLiteral("route")).toString() ==
                           QLatin1String("not_sent")
                       ? 1
                       : 0;
    }
    if (mixer.value(QStringLiteral("shown")).toBool()) {
        const int sliders = mixer.value(QStringLiteral("sliders")).toInt() - mixer.value(QStringLiteral("silent_sliders")).toInt();
        summary = tr("%n sliders: ", sliders) + names.join(QStringLiteral("  ·  "));
    } else if (!names.isEmpty()) {
        summary = tr("One track (%1): viewers get its volume only.").arg(names.join(QStringLiteral(", ")));
    } else {
        summary = tr("No sound goes to viewers.");
    }
    QStringList vod;
    for (const QJsonValue& one : mixer.value(QStringLiteral("vod")).toArray()) {
        vod.append(one.toString());
    }
    QString text = vod.isEmpty() ? tr("The VOD will be silent.") : tr("VOD keeps %1.").arg(joinNames(vod));
    if (notSent > 0) {
        text += tr(" %n not sent.", notSent);
    }
    QStringList qualities;
    for (const QJsonValue& one : plan.value(QStringLiteral("qualities")).toArray()) {
        qualities.append(one.toString());
    }
    if (!qualities.isEmpty()) {
        text += tr(" Sends %1.").arg(joinNames(qualities));
    }
    return {summary, text};
}

void updateQuilletSummary(CoreClient& core, QLabel* summary, QLabel* detail) {
    const auto [first, second] = quilletSummaryText(viewerMixPlanFor(core));
    summary->setText(first);
    detail->setText(second);
}

QFrame* makeQuilletSummary(CoreClient& core, std::function<void()> change, QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("QuilletSummary"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(4);
    auto* header = new QHBoxLayout;
    auto* title = new QLabel(tr("What viewers can mix").toUpper());
    title->setObjectName(QStringLiteral("SectionLabel"));
    header->addWidget(title);
    header->addStretch(1);
    auto* link = new QPushButton(tr("Change…"));
    link->setObjectName(QStringLiteral("LinkButton"));
    link->setCursor(Qt::PointingHandCursor);
    link->setAutoDefault(false);
    header->addWidget(link);
    layout->addLayout(header);
    auto* summary = new QLabel;
    summary->setWordWrap(true);
    summary->setTextFormat(Qt::PlainText);
    layout->addWidget(summary);
    auto* detail = new QLabel;
    detail->setObjectName(QStringLiteral("Muted"));
    detail->setWordWrap(true);
    detail->setTextFormat(Qt::PlainText);
    layout->addWidget(detail);
    QObject::connect(link, &QPushButton::clicked, card, [change = std::move(change)] {
        if (change) {
            change();
        }
    });
    updateQuilletSummary(core, summary, detail);
    QObject::connect(&core, &CoreClient::changed, card,
                     [&core, summary, detail] { updateQuilletSummary(core, summary, detail); });
    return card;
}

}  // namespace tandra
