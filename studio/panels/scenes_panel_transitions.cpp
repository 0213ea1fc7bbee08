// The scene menu's transition choices: the transition into a scene, and the ones that play when
// it comes after a certain other scene.

#include <QInputDialog>
#include <QMenu>

#include "core/core_client.h"
#include "panels/scenes_panel.h"

namespace tandra {
namespace {

// The built-in kinds, in menu order.
constexpr const char* kKinds[] = {
    "cut",        "fade",      "fade_to_color",    "slide",      "swipe",
    "luma_wipe",  "move",      "layer_by_layer",   "zoom_in",    "zoom_out",
    "blur",       "spin_blur", "pixelate",         "swirl",      "ripple",
    "glitch",     "dissolve",  "directional_wipe", "clock_wipe", "iris",
    "barn_doors", "blinds",    "checkerboard",     "page_curl",  "cube",
    "flip",       "luma_burn", "sliding_bars",     "color_shift"};

QString transitionKind(const QJsonObject& transition) {
    const QString type = transition.value("type").toString();
    return type == QLatin1String("effect") ? transition.value("effect").toString() : type;
}

QString menuText(QString text) {
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

void ScenesPanel::fillTransitionMenu(QMenu* menu, const QJsonObject& current,
                                     const QJsonObject& usual, const QString& usualLabel,
                                     const std::function<void(const QJsonObject&)>& apply,
                                     const QString& title) {
    QAction* usualEntry = menu->addAction(usualLabel);
    usualEntry->setCheckable(true);
    usualEntry->setChecked(current.isEmpty());
    connect(usualEntry, &QAction::triggered, this, [apply] { apply(QJsonObject()); });
    menu->addSeparator();
    int duration = current.value("duration_ms").toInt(usual.value("duration_ms").toInt(0));
    if (duration < 1) {
        duration = 300;
    }
    QMenu* effects = nullptr;
    for (const char* kind : kKinds) {
        const QString word = QString::fromLatin1(kind);
        const QJsonObject info =
            CoreClient::transitionInfo(word, word == QLatin1String("cut") ? 0 : duration);
        if (info.isEmpty()) {
            continue;
        }
        QMenu* into = menu;
        if (info.value("type").toString() == QLatin1String("effect")) {
            if (!effects) {
                effects = menu->addMenu(tr("Effects"));
            }
            into = effects;
        }
        QAction* action = into->addAction(CoreClient::transitionLabel(info));
        action->setCheckable(true);
        const bool chosen = !current.isEmpty() && current.value("name").toString().isEmpty() &&
                            transitionKind(current) == word;
        action->setChecked(chosen);
        connect(action, &QAction::triggered, this, [apply, info, chosen] {
            if (!chosen) {
                apply(info);
            }
        });
    }
    if (!current.isEmpty() && current.value("type").toString() != QLatin1String("cut") &&
        current.value("type").toString() != QLatin1String("stinger")) {
        menu->addSeparator();
        const int now = current.value("duration_ms").toInt(0);
        connect(menu->addAction(tr("Duration (%1 ms)…").arg(now)), &QAction::triggered, this,
                [this, apply, current, now, title] {
                    bool ok = false;
                    const int ms = QInputDialog::getInt(this, title, tr("How long it takes (ms)"),
                                                        now, 0, 20000, 50, &ok);
                    if (ok) {
                        QJsonObject changed = current;
                        changed.insert("duration_ms", ms);
                        apply(changed);
                    }
                });
    }
}

void ScenesPanel::addTransitionMenus(QMenu* menu, const QString& sceneId) {
    const StateReaders& state = core_.readers();
    QMenu* into = menu->addMenu(tr("Transition into this scene"));
    const QJsonObject defaults = state.defaultTransition();
    fillTransitionMenu(
        into, state.sceneTransitionIn(sceneId), defaults,
        tr("The default (%1)").arg(menuText(CoreClient::transitionLabel(defaults))),
        [this, sceneId](const QJsonObject& transition) {
            core_.setSceneTransition(sceneId, transition);
        },
        tr("Transition into this scene"));
    into->addSeparator();
    QMenu* coming = into->addMenu(tr("When coming from…"));
    coming->setObjectName(QStringLiteral("ComingFromMenu"));
    const QJsonObject ownIn = state.sceneTransitionIn(sceneId);
    const QJsonObject usual = ownIn.isEmpty() ? defaults : ownIn;
    bool any = false;
    for (const QString& from : state.sceneOrder()) {
        if (state.isDivider(from) || from == sceneId) {
            continue;
        }
        any = true;
        const QJsonObject pair = state.pairTransition(from, sceneId);
        QMenu* entry = coming->addMenu(menuText(state.displayName(from)));
        fillTransitionMenu(
            entry, pair, usual, tr("Usual (%1)").arg(menuText(CoreClient::transitionLabel(usual))),
            [this, from, sceneId](const QJsonObject& transition) {
                core_.setPairTransition(from, sceneId, transition);
            },
            tr("When coming from…"));
    }
    coming->setEnabled(any);
}

}  // namespace tandra
