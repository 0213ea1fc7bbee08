#include "selftest/hooks/inspector/apply_effect_hook.h"

#include <QApplication>
#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>

#include <memory>

#include "core/core_client.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

struct EffectRun {
    QPointer<QWidget> window;
    QPointer<MainWindow> main;
    CoreClient* client = nullptr;
    QString effect;
    QString picture;
    bool twice = false;
    QPointer<QWidget> tilesParent;
};

void clickTiles(EffectRun& run) {
    if (!run.window) {
        return;
    }
    bool first = true;
    for (QToolButton* tile : run.window->findChildren<QToolButton*>(QStringLiteral("EffectTile"))) {
        if (first) {
            run.tilesParent = tile->parentWidget();
            first = false;
        }
        QString text = tile->text();
        text.replace(QStringLiteral("&&"), QStringLiteral("&"));
        if (text == run.effect) {
            tile->click();
        }
    }
}

void reportEffects(const std::shared_ptr<EffectRun>& run, QApplication* app) {
    if (!run->window) {
        endRun(3);
        return;
    }
    bool inPlace = false;
    if (run->tilesParent) {
        for (const QToolButton* tile : run->window->findChildren<QToolButton*>(QStringLiteral("EffectTile"))) {
            inPlace = tile->parentWidget() == run->tilesParent;
            break;
        }
    }
    qInfo().noquote() << "apply-effect: inspector" << (inPlace ? "updated in place" : "rebuilt");
    for (const QJsonValue& source : run->client->readers().collection().value("sources").toArray()) {
        for (const QJsonValue& value : source.toObject().value("filters").toArray()) {
            const QJsonObject filter = value.toObject();
            if (filter.value("type_id").toString() != QLatin1String("tandra.filter.effect")) {
                continue;
            }
            const QString effect = filter.value("props").toObject().value("values").toObject().value("effect").toObject().value("v").toString();
            qInfo().noquote() << "apply-effect: effect on" << filter.value("name").toString() << ":" << effect
                              << (filter.value("enabled").toBool(true) ? "on" : "off");
        }
    }
    const bool saved = savePicture(run->window, run->picture);
    if (!run->twice) {
        endRun(saved ? 0 : 3);
        return;
    }
    QTimer::singleShot(400, app, [run, saved] {
        if (!saved || !run->window) {
            endRun(3);
            return;
        }
        QString second = run->picture;
        second.replace(QRegularExpression(QStringLiteral("\\.png$")), QStringLiteral("-2.png"));
        endRun(savePicture(run->window, second) ? 0 : 3);
    });
}

}  // namespace

HookRow applyEffectHook() {
    HookRow row;
    row.name = QStringLiteral("--apply-effect");
    row.value = ValueKind::Text;
    row.run = RunKind::Picture;
    row.exitCodes = {0, 3};
    row.arm = [](HookFrame& frame, const QString& effect) {
        auto run = std::make_shared<EffectRun>();
        run->window = frame.window;
        run->main = frame.main;
        run->client = frame.client;
        run->effect = effect;
        run->picture = frame.picturePath;
        run->twice = hasSwitch(frame.arguments, QStringLiteral("--twice"));
        const QString layer = switchValue(frame.arguments, QStringLiteral("--select"));
        if (!layer.isEmpty() && frame.main != nullptr) {
            frame.main->selectLayerNamed(layer);
        }
        QTimer::singleShot(900, frame.window, [run] { clickTiles(*run); });
        QTimer::singleShot(2200, frame.app, [run, app = frame.app] { reportEffects(run, app); });
    };
    return row;
}

}  // namespace tandra::selftest
