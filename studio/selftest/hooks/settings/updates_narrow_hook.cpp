#include "selftest/hooks/settings/updates_narrow_hook.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFrame>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTimer>

#include "diagnostics/updates/update_controller.h"
#include "diagnostics/updates/updates_settings_dialog.h"
#include "selftest/harness/narrow_layout.h"
#include "selftest/harness/steps.h"

namespace tandra::selftest {
namespace {

// The downloads service whose name the network fixture's message carries.
const QString kDownloadsHost = QStringLiteral("downloads.tandra.studio");

QRect cardRect(const QWidget* widget, const QWidget* ancestor) {
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

int lastRowOf(const QRect& rect) {
    return rect.top() + rect.height() - 1;
}

QJsonObject withRunningVersion(QJsonObject partial) {
    partial.insert(QStringLiteral("current_version"), QStringLiteral("0.9.9-beta.98"));
    partial.insert(QStringLiteral("channel"), QStringLiteral("beta"));
    return partial;
}

struct CardFixture {
    QString name;
    QJsonObject status;
};

QList<CardFixture> cardFixtures(qint64 startMs) {
    return {
        {QStringLiteral("nothing-offered"), withRunningVersion({{"state", "idle"}, {"last_checked_ms", startMs}})},
        {QStringLiteral("not-allowed"),
         withRunningVersion({{"state", "error"},
                      {"error_kind", "not_allowed"},
                      {"error", "Internal builds are for the Tandra team: sign in to Tandra Connect with your team "
                                "account."}})},
        {QStringLiteral("network"),
         withRunningVersion({{"state", "error"},
                      {"error_kind", "network"},
                      {"error", QStringLiteral("Couldn't reach Tandra's downloads: io: Connection refused (os error "
                                               "111) while asking ") +
                                    kDownloadsHost + QStringLiteral(" for the beta channel")}})},
        {QStringLiteral("pending"),
         withRunningVersion({{"state", "available"}, {"version", "0.9.9-beta.99"}, {"install_pending", true}})},
        {QStringLiteral("uptodate"),
         withRunningVersion({{"state", "idle"}, {"latest", "0.9.9-beta.98"}, {"last_checked_ms", startMs}})},
    };
}

QLabel* flaggedIn(const QObject* parent, const char* name) {
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget == nullptr) {
            continue;
        }
        if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr && label->property(name).toBool()) {
            return label;
        }
        if (QLabel* inner = flaggedIn(widget, name)) {
            return inner;
        }
    }
    return nullptr;
}

int updatesNarrowCheck(QWidget* main, UpdateController& controller, const QString& folder) {
    QDir().mkpath(folder);
    const qint64 startMs = QDateTime::currentMSecsSinceEpoch();
    QStringList failures;
    TypeSizeOverride type(QStringLiteral("updates-narrow-check"), QStringLiteral("Updates narrow check"), failures);
    const QJsonObject reset = withRunningVersion({{"state", "idle"}});
    const int body = type.base().body;
    int layouts = 0;
    bool wrapped = false;
    for (int size : {body, body + 4}) {
        type.apply(size);
        pumpEvents(30);
        for (const CardFixture& fixture : cardFixtures(startMs)) {
            auto* dialog = new UpdatesSettingsDialog(&controller, main);
            emit controller.statusChanged(reset);
            dialog->show();
            pumpEvents(60);
            const int narrowest = dialog->minimumWidth();
            const QList<int> widths{narrowest, narrowest + 60, 640, 900, narrowest};
            layouts += int(widths.size());
            for (qsizetype k = 0; k < widths.size(); ++k) {
                dialog->resize(widths.at(k), 1);
                emit controller.statusChanged(reset);
                pumpEvents(40);
                emit controller.statusChanged(fixture.status);
                pumpEvents(80);
                const QString name =
                    QStringLiteral("%1-%2px-%3w-%4").arg(fixture.name).arg(size).arg(dialog->width()).arg(k + 1);
                const QStringList problems = checkUpdateCard(dialog);
                if (QLabel* status = flaggedLabel(dialog, "updateStatus");
                    status != nullptr && status->height() >= 2 * status->fontMetrics().lineSpacing()) {
                    wrapped = true;
                }
                saveWidgetShot(dialog, folder, name);
                for (const QString& problem : problems) {
                    failures << QStringLiteral("%1: %2").arg(name, problem);
                }
            }
            delete dialog;
        }
    }
    type.apply(body);
    if (!wrapped) {
        failures << QStringLiteral("no status line wrapped onto a second line: the check didn't test wrapping");
    }
    return reportFailures(QStringLiteral("updates-narrow: FAIL"), failures,
                          QStringLiteral("updates-narrow: ok (%1 layouts)").arg(layouts), 5);
}

}  // namespace

QLabel* flaggedLabel(const QWidget* widget, const char* name) {
    return widget != nullptr ? flaggedIn(widget, name) : nullptr;
}

QStringList checkUpdateCard(QWidget* dialog) {
    QLabel* version = flaggedLabel(dialog, "updateVersion");
    QLabel* status = flaggedLabel(dialog, "updateStatus");
    if (version == nullptr || status == nullptr) {
        return {QStringLiteral("no version or status line")};
    }
    auto* card = qobject_cast<QFrame*>(status->parentWidget());
    if (card == nullptr) {
        return {QStringLiteral("the status line isn't in the card")};
    }
    QStringList problems;
    if (QLayout* layout = dialog->layout(); layout != nullptr && layout->hasHeightForWidth()) {
        const int need = layout->totalHeightForWidth(dialog->width());
        if (dialog->height() < need) {
            problems << QStringLiteral("dialog %1 tall at %2 wide, its contents need %3")
                            .arg(dialog->height())
                            .arg(dialog->width())
                            .arg(need);
        }
    }
    const int cardNeed = card->hasHeightForWidth() ? card->heightForWidth(card->width()) : card->sizeHint().height();
    if (card->height() < cardNeed) {
        problems << QStringLiteral("card %1 tall, its contents need %2").arg(card->height()).arg(cardNeed);
    }
    const int statusNeed = status->heightForWidth(status->width());
    if (status->height() < statusNeed) {
        problems << QStringLiteral("status cut off: %1 tall at %2 wide, needs %3")
                        .arg(status->height())
                        .arg(status->width())
                        .arg(statusNeed);
    }
    if (version->height() < version->sizeHint().height()) {
        problems << QStringLiteral("title cut off: %1 tall, needs %2").arg(version->height()).arg(version->sizeHint().height());
    }
    const QRect t = cardRect(version, card);
    const QRect s = cardRect(status, card);
    if (s.intersects(t)) {
        problems << QStringLiteral("status at %1 overlaps the title at %2").arg(rectText(s), rectText(t));
    }
    if (s.top() < lastRowOf(t)) {
        problems << QStringLiteral("status at %1 isn't below the title at %2").arg(rectText(s), rectText(t));
    }
    for (const auto& [label, r] : {std::pair<QLabel*, QRect>{version, t}, std::pair<QLabel*, QRect>{status, s}}) {
        if (!card->rect().contains(r)) {
            problems << QStringLiteral("\"%1\" at %2 is outside the card (%3x%4)")
                            .arg(label->text().left(30), rectText(r))
                            .arg(card->width())
                            .arg(card->height());
        }
    }
    for (QPushButton* button : card->findChildren<QPushButton*>()) {
        const QRect b = cardRect(button, card);
        if (!card->rect().contains(b)) {
            problems << QStringLiteral("\"%1\" at %2 is outside the card").arg(button->text(), rectText(b));
        }
        if (b.intersects(s) || b.intersects(t)) {
            problems << QStringLiteral("\"%1\" overlaps the words").arg(button->text());
        }
        const QSize hint = button->sizeHint();
        if (button->width() < hint.width() || button->height() < hint.height()) {
            problems << QStringLiteral("\"%1\" squeezed").arg(button->text());
        }
    }
    const QRect c = cardRect(card, dialog);
    if (!dialog->rect().contains(c)) {
        problems << QStringLiteral("the card at %1 is outside the dialog").arg(rectText(c));
    }
    return problems;
}

HookRow updatesNarrowHook() {
    HookRow row;
    row.name = QStringLiteral("--updates-narrow");
    row.value = ValueKind::Path;
    row.run = RunKind::Normal;
    row.exitCodes = {0, 2, 5};
    row.arm = [](HookFrame& frame, const QString& folder) {
        QWidget* main = frame.window;
        QTimer::singleShot(0, frame.app, [main, folder] {
            auto* updates = main != nullptr ? main->findChild<UpdateController*>() : nullptr;
            endRun(updates != nullptr ? updatesNarrowCheck(main, *updates, folder) : 5);
        });
    };
    return row;
}

}  // namespace tandra::selftest
