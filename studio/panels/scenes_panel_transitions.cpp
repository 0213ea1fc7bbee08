// The scene menu's transition choices: the transition into a scene, and the ones that play when
// it comes after a certain other scene.

#include <QHash>
#include <QInputDialog>
#include <QJsonArray>
#include <QMenu>

#include "core/core_client.h"
#include "core/transition_labels.h"
#include "panels/scenes_panel.h"
#include "preview/transitions/transition_dialogs.h"
#include "preview/transitions/transition_pack_picker.h"
#include "theme/theme_manager.h"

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
        // A transition playing backwards stays backwards in the kind picked next, where it can.
        QJsonObject picked = info;
        if (current.value("reverse").toBool(false) && transitionReversible(info)) {
            picked.insert("reverse", true);
        }
        connect(action, &QAction::triggered, this, [apply, picked, chosen] {
            if (!chosen) {
                apply(picked);
            }
        });
    }
    if (current.value("type").toString() == QLatin1String("layer_by_layer")) {
        connect(menu->addAction(ThemeManager::instance().icon(QStringLiteral("sliders-horizontal")),
                                tr("Layer by layer settings…")),
                &QAction::triggered, this, [this, apply, current] {
                    QJsonObject edited = current;
                    if (layerByLayerDialog(this, edited)) {
                        apply(edited);
                    }
                });
    }
    menu->addSeparator();
    const bool unnamedPack = current.value("type").toString() == QLatin1String("pack") &&
                             current.value("name").toString().isEmpty();
    if (unnamedPack) {
        QAction* pack =
            menu->addAction(tr("Pack: %1").arg(menuText(CoreClient::transitionLabel(current))));
        pack->setCheckable(true);
        pack->setChecked(true);
    }
    connect(menu->addAction(ThemeManager::instance().icon(QStringLiteral("search")),
                            tr("From the pack…")),
            &QAction::triggered, this, [this, apply, current, unnamedPack, duration] {
                const QString id = TransitionPackPicker::pick(
                    this, PackForScenes, unnamedPack ? current.value("id").toString() : QString());
                if (id.isEmpty()) {
                    return;
                }
                QJsonObject info =
                    CoreClient::transitionInfo(QStringLiteral("pack:") + id, duration);
                if (info.isEmpty()) {
                    return;
                }
                if (current.value("reverse").toBool(false)) {
                    info.insert("reverse", true);
                }
                apply(info);
            });
    const QJsonArray saved = core_.readers().transitions();
    if (!saved.isEmpty()) {
        menu->addSeparator();
        for (const QJsonValue& value : saved) {
            const QJsonObject transition = value.toObject();
            QAction* action = menu->addAction(menuText(CoreClient::transitionLabel(transition)));
            action->setCheckable(true);
            action->setChecked(!current.isEmpty() &&
                               current.value("name") == transition.value("name"));
            connect(action, &QAction::triggered, this, [apply, transition] { apply(transition); });
        }
    }
    if (!current.isEmpty() && transitionReversible(current)) {
        menu->addSeparator();
        QAction* reverse = menu->addAction(
            ThemeManager::instance().icon(QStringLiteral("arrow-left-right")), tr("Reverse"));
        reverse->setCheckable(true);
        reverse->setChecked(current.value("reverse").toBool(false));
        connect(reverse, &QAction::triggered, this, [apply, current](bool on) {
            QJsonObject changed = current;
            if (on) {
                changed.insert("reverse", true);
            } else {
                changed.remove("reverse");
            }
            apply(changed);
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
    QMenu* into = menu->addMenu(ThemeManager::instance().icon(QStringLiteral("blend")),
                                tr("Transition into this scene"));
    const QJsonObject defaults = state.defaultTransition();
    fillTransitionMenu(
        into, state.sceneTransitionIn(sceneId), defaults,
        tr("The default (%1)").arg(menuText(CoreClient::transitionLabel(defaults))),
        [this, sceneId](const QJsonObject& transition) {
            core_.setSceneTransition(sceneId, transition);
        },
        tr("Transition into this scene"));
    addComingFromMenu(into, sceneId);
}

QMenu* ScenesPanel::addComingFromMenu(QMenu* menu, const QString& sceneId) {
    const StateReaders& state = core_.readers();
    const QJsonObject defaults = state.defaultTransition();
    menu->addSeparator();
    QMenu* coming = menu->addMenu(tr("When coming from…"));
    coming->setObjectName(QStringLiteral("ComingFromMenu"));
    const QJsonObject ownIn = state.sceneTransitionIn(sceneId);
    const QJsonObject usual = ownIn.isEmpty() ? defaults : ownIn;
    const QString usualLabel = tr("Usual (%1)").arg(menuText(CoreClient::transitionLabel(usual)));
    // The sections of the scene list: the scenes after each divider, up to the next one.
    struct Section {
        QString divider;
        QString name;
        QStringList scenes{};
    };
    QList<Section> sections;
    QHash<QString, QString> sectionOf;
    QStringList others;
    const QJsonArray dividers = state.collection().value("scene_dividers").toArray();
    for (const QString& id : state.sceneOrder()) {
        if (state.isDivider(id)) {
            QString name;
            for (const QJsonValue& divider : dividers) {
                if (divider.toObject().value("id").toString() == id) {
                    name = divider.toObject().value("name").toString().trimmed();
                }
            }
            sections.append({id, name});
            continue;
        }
        if (!sections.isEmpty()) {
            sections.last().scenes.append(id);
            sectionOf.insert(id, sections.last().divider);
        }
        if (id != sceneId) {
            others.append(id);
        }
    }
    bool anySection = false;
    for (const Section& section : sections) {
        if (section.name.isEmpty() && section.scenes.isEmpty()) {
            continue;
        }
        anySection = true;
        const QString caption =
            section.name.isEmpty()
                ? tr("Section starting at %1").arg(state.displayName(section.scenes.first()))
                : tr("Section: %1").arg(section.name);
        QMenu* entry = coming->addMenu(menuText(caption));
        fillTransitionMenu(
            entry, state.pairTransition(section.divider, sceneId), usual, usualLabel,
            [this, from = section.divider, sceneId](const QJsonObject& transition) {
                core_.setPairTransition(from, sceneId, transition);
            },
            tr("When coming from…"));
    }
    if (anySection && !others.isEmpty()) {
        coming->addSeparator();
    }
    for (const QString& from : others) {
        const QJsonObject pair = state.pairTransition(from, sceneId);
        const QJsonObject sectionPair = sectionOf.contains(from)
                                            ? state.pairTransition(sectionOf.value(from), sceneId)
                                            : QJsonObject();
        const bool bySection = !sectionPair.isEmpty();
        QString title = state.displayName(from);
        if (!pair.isEmpty()) {
            // A scene with a transition of its own into this one says which.
            const QString type = pair.value("type").toString();
            const QString label = CoreClient::transitionLabel(pair);
            title += QStringLiteral(" (%1)").arg(
                type == QLatin1String("cut") || type == QLatin1String("stinger")
                    ? label
                    : tr("%1, %2 ms").arg(label).arg(pair.value("duration_ms").toInt()));
        }
        QMenu* entry = coming->addMenu(menuText(title));
        fillTransitionMenu(
            entry, pair, bySection ? sectionPair : usual,
            bySection
                ? tr("The section's (%1)").arg(menuText(CoreClient::transitionLabel(sectionPair)))
                : usualLabel,
            [this, from, sceneId](const QJsonObject& transition) {
                core_.setPairTransition(from, sceneId, transition);
            },
            tr("When coming from…"));
    }
    const bool any = anySection || !others.isEmpty();
    QJsonArray clear;
    for (const QJsonValue& value : state.transitionPairs()) {
        const QJsonObject pair = value.toObject();
        if (pair.value("to").toString() == sceneId) {
            clear.append(QJsonObject{{"cmd", "set_pair_transition"},
                                     {"from", pair.value("from")},
                                     {"to", sceneId},
                                     {"transition", QJsonValue::Null}});
        }
    }
    if (!clear.isEmpty()) {
        coming->addSeparator();
        connect(coming->addAction(ThemeManager::instance().icon(QStringLiteral("x")),
                                  tr("Clear all (%1)").arg(clear.size())),
                &QAction::triggered, this, [this, clear, name = state.displayName(sceneId)] {
                    core_.transact(tr("%1 plays its usual transition from every scene").arg(name),
                                   clear);
                });
    }
    coming->setEnabled(any);
    return coming;
}

}  // namespace tandra
