#include "selftest/hooks/preview/layer_transition_hooks.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>

#include <memory>
#include <optional>

#include "core/core_client.h"
#include "inspector/sections/transitions/layer_transition.h"
#include "inspector/sections/transitions/layer_transitions_section.h"
#include "preview/transitions/transition_bar.h"
#include "preview/transitions/transition_pack_picker.h"
#include "preview/widget/layer_menu_filler.h"
#include "selftest/harness/collection_readers.h"
#include "selftest/harness/steps.h"
#include "window/main_window.h"

namespace tandra::selftest {

namespace {

constexpr int kNoStartingSoonLayer = 5;
constexpr int kTransitionSetUpRefused = 6;
constexpr int kTransitionsFailed = 7;
const QString kStartingSoonName = QStringLiteral("Starting soon");

// What both checks hold for their whole run.
struct TransitionRun {
    QApplication* app = nullptr;
    QPointer<QWidget> window;
    CoreClient* client = nullptr;
    QString folder;
    QString layer;
    bool ok = true;
    QPointer<QMenu> menu;
    QPointer<QMenu> submenu;
};
using TransitionPtr = std::shared_ptr<TransitionRun>;

// The edited scene's last layer whose source is named "Starting soon"; empty without one.
QString startingSoonLayer(const StateReaders& state) {
    QString found;
    for (const QJsonValue& value : state.editItems(state.editScene())) {
        const QJsonObject item = value.toObject();
        const QJsonObject content = item.value("content").toObject();
        if (content.value("kind").toString() == QLatin1String("source") &&
            state.displayName(content.value("source").toString()) == kStartingSoonName) {
            found = item.value("id").toString();
        }
    }
    return found;
}

void saveLayerTransitionShot(const TransitionPtr& run, QWidget* widget, const QString& name) {
    if (!savePicture(widget, run->folder + "/" + name)) {
        run->ok = false;
    }
}

void saveTransitionPackShot(const TransitionPtr& run, QWidget* widget, const QString& name) {
    if (!savePicture(widget, run->folder + "/" + name)) {
        run->ok = false;
        qWarning().noquote() << "transition-pack: couldn't save" << name;
    }
}

using TransitionShotSaver = void (*)(const TransitionPtr& run, QWidget* widget, const QString& name);

LayerTransitionsSection* layerTransitionsSectionOf(const TransitionPtr& run) {
    return run->window != nullptr ? run->window->findChild<LayerTransitionsSection*>() : nullptr;
}

// Scrolls the inspector to the section; the section, or null without one.
LayerTransitionsSection* revealLayerTransitionsSection(const TransitionPtr& run) {
    LayerTransitionsSection* section = layerTransitionsSectionOf(run);
    auto* area = run->window != nullptr ? run->window->findChild<QScrollArea*>(QStringLiteral("InspectorScroll")) : nullptr;
    if (section != nullptr && area != nullptr) {
        area->ensureWidgetVisible(section, 0, 40);
    }
    return section;
}

// Presses the section's Play and pictures it as "play-1.png" to "play-3.png" at those moments.
void playLayerTransitionsSection(const TransitionPtr& run, LayerTransitionsSection* section, TransitionShotSaver save, const int (&momentsMs)[3]) {
    const QString play = QCoreApplication::translate("tandra::LayerTransitionsSection", "Play");
    for (QToolButton* button : section->findChildren<QToolButton*>()) {
        if (button->text() == play) {
            button->click();
        }
    }
    QPointer<LayerTransitionsSection> held = section;
    for (int shot = 0; shot < 3; ++shot) {
        QTimer::singleShot(momentsMs[shot], section, [run, held, save, shot] {
            save(run, held, QStringLiteral("play-%1.png").arg(shot + 1));
        });
    }
}

std::optional<TransitionPtr> startTransitionRun(HookFrame& frame, const QString& folder) {
    auto run = std::make_shared<TransitionRun>();
    run->app = frame.app;
    run->window = frame.window;
    run->client = frame.client;
    run->folder = folder;
    run->layer = startingSoonLayer(frame.client->readers());
    if (run->layer.isEmpty()) {
        // Armed before the event loop runs: the code is given once it does.
        QTimer::singleShot(0, frame.app, [] { endRun(kNoStartingSoonLayer); });
        return std::nullopt;
    }
    return run;
}

void selectStartingSoon(HookFrame& frame) {
    if (frame.main != nullptr) {
        frame.main->selectLayerNamed(kStartingSoonName);
    }
}

void refuseTransitionSetUp(HookFrame& frame) {
    QTimer::singleShot(0, frame.app, [] { endRun(kTransitionSetUpRefused); });
}

// Layer transitions.

void layerTransitionsReport(const TransitionPtr& run) {
    saveLayerTransitionShot(run, run->menu, QStringLiteral("menu.png"));
    if (run->submenu != nullptr) {
        saveLayerTransitionShot(run, run->submenu, QStringLiteral("submenu.png"));
    }
    const bool menuFound = run->submenu != nullptr;
    if (run->menu != nullptr) {
        run->menu->close();
        run->menu->deleteLater();
    }
    run->client->transact(QStringLiteral("Hide"), QJsonArray{QJsonObject{{"cmd", "set_item_visible"},
                                                                         {"item", run->layer},
                                                                         {"visible", false},
                                                                         {"animate", false}}});
    const QJsonObject item = itemById(run->client->readers(), run->layer);
    const QJsonObject reveal = item.value("reveal").toObject();
    const bool rolls = !item.value("visible").toBool(true) && !reveal.value("showing").toBool(true) &&
                       reveal.value("transition").toObject().value("effect").toString() == QLatin1String("roll");
    qInfo().noquote() << "layer-transitions: pictures" << (run->ok ? 1 : 0) << "| hide plays its roll"
                      << (rolls ? 1 : 0) << "| menu" << (menuFound ? 1 : 0);
    endRun(run->ok && rolls && menuFound ? 0 : kTransitionsFailed);
}

void openShowTransitionMenu(const TransitionPtr& run) {
    if (run->window == nullptr) {
        endRun(kTransitionsFailed);
        return;
    }
    run->menu = new QMenu(run->window);
    fillLayerMenuFor(run->menu, run->layer);
    run->menu->popup(run->window->mapToGlobal(QPoint(240, 240)));
    for (QAction* action : run->menu->actions()) {
        if (action->text() == QObject::tr("Show transition")) {
            run->submenu = action->menu();
        }
    }
    if (run->submenu != nullptr) {
        run->submenu->popup(run->window->mapToGlobal(QPoint(480, 260)));
    }
    QTimer::singleShot(500, run->app, [run] { layerTransitionsReport(run); });
}

void revealLayerTransitions(const TransitionPtr& run) {
    revealLayerTransitionsSection(run);
    QTimer::singleShot(200, run->window, [run] {
        saveLayerTransitionShot(run, run->window, QStringLiteral("inspector.png"));
        if (LayerTransitionsSection* section = layerTransitionsSectionOf(run)) {
            playLayerTransitionsSection(run, section, saveLayerTransitionShot, {150, 700, 1750});
        }
    });
}

void armLayerTransitions(HookFrame& frame, const QString& folder) {
    const std::optional<TransitionPtr> started = startTransitionRun(frame, folder);
    if (!started) {
        return;
    }
    const TransitionPtr run = *started;
    CoreClient& client = *frame.client;
    const bool shown = client.transact(
        QStringLiteral("Show"), QJsonArray{itemTransitionCommand(run->layer, true, customTransition({}, "toss"))});
    const bool hidden =
        shown && client.transact(QStringLiteral("Hide"),
                                 QJsonArray{itemTransitionCommand(run->layer, false, customTransition({}, "roll"))});
    if (!hidden) {
        refuseTransitionSetUp(frame);
        return;
    }
    selectStartingSoon(frame);
    QTimer::singleShot(900, frame.app, [run] { revealLayerTransitions(run); });
    QTimer::singleShot(3200, frame.app, [run] { openShowTransitionMenu(run); });
}

// The transition pack.

QJsonObject reversedTransition(QJsonObject transition) {
    transition.insert("reverse", true);
    return transition;
}

// Opens the pack picker, pictures it after `afterMs` (and, for scenes, searched) and closes it.
void openPackPicker(const TransitionPtr& run, int mode, const QString& current) {
    QPointer<TransitionPackPicker> picker = TransitionPackPicker::open(run->window, mode, current);
    if (picker == nullptr) {
        saveTransitionPackShot(run, nullptr, mode == PackForScenes ? QStringLiteral("pack-scenes-all.png")
                                                     : QStringLiteral("pack-layers.png"));
        return;
    }
    if (mode == PackForLayers) {
        QTimer::singleShot(3000, picker, [run, picker] {
            saveTransitionPackShot(run, picker, QStringLiteral("pack-layers.png"));
            picker->close();
        });
        return;
    }
    QTimer::singleShot(2500, picker, [run, picker] {
        saveTransitionPackShot(run, picker, QStringLiteral("pack-scenes-all.png"));
        picker->setSearchText(QStringLiteral("zoom"));
        QTimer::singleShot(2500, picker, [run, picker] {
            saveTransitionPackShot(run, picker, QStringLiteral("pack-scenes.png"));
            picker->close();
        });
    });
}

void packPickerPictures(const TransitionPtr& run) {
    auto* bar = run->window != nullptr ? run->window->findChild<TransitionBar*>() : nullptr;
    QAbstractItemView* view = bar != nullptr ? bar->transitionBox()->view() : nullptr;
    saveTransitionPackShot(run, view != nullptr ? view->window() : nullptr, QStringLiteral("picker.png"));
    saveTransitionPackShot(run, run->window, QStringLiteral("window.png"));
    if (bar != nullptr) {
        bar->transitionBox()->hidePopup();
    }
    openPackPicker(run, PackForScenes, QStringLiteral("cube"));
}

void revealPackSection(const TransitionPtr& run) {
    revealLayerTransitionsSection(run);
    QTimer::singleShot(300, run->window, [run] {
        saveTransitionPackShot(run, run->window, QStringLiteral("inspector-window.png"));
        LayerTransitionsSection* section = layerTransitionsSectionOf(run);
        saveTransitionPackShot(run, section, QStringLiteral("inspector.png"));
        if (section != nullptr) {
            playLayerTransitionsSection(run, section, saveTransitionPackShot, {120, 250, 420});
        }
    });
}

void transitionPackReport(const TransitionPtr& run) {
    const QJsonObject usual = run->client->readers().defaultTransition();
    const QJsonObject show =
        itemById(run->client->readers(), run->layer).value("transitions").toObject().value("show").toObject();
    const bool model = usual.value("type").toString() == QLatin1String("pack") &&
                       usual.value("id").toString() == QLatin1String("cube") && usual.value("reverse").toBool(false) &&
                       show.value("effect").toString() == QLatin1String("pack") && show.value("reverse").toBool(false);
    qInfo().noquote() << "transition-pack: pictures" << (run->ok ? 1 : 0) << "| model" << (model ? 1 : 0) << "| pack"
                      << CoreClient::transitionPack().size();
    endRun(run->ok && model ? 0 : kTransitionsFailed);
}

void armTransitionPack(HookFrame& frame, const QString& folder) {
    const std::optional<TransitionPtr> started = startTransitionRun(frame, folder);
    if (!started) {
        return;
    }
    const TransitionPtr run = *started;
    CoreClient& client = *frame.client;
    const QJsonObject usual = CoreClient::transitionInfo(QStringLiteral("pack:cube"), 1200);
    const bool defaulted = !usual.isEmpty() && client.setDefaultTransition(reversedTransition(usual));
    const bool shown =
        defaulted && client.transact(QStringLiteral("Show"),
                                     QJsonArray{itemTransitionCommand(
                                         run->layer, true, reversedTransition(packTransition({}, QStringLiteral("swirl"))))});
    if (!shown) {
        refuseTransitionSetUp(frame);
        return;
    }
    selectStartingSoon(frame);
    QWidget* window = frame.window;
    QTimer::singleShot(4000, window, [window] {
        if (auto* bar = window->findChild<TransitionBar*>()) {
            bar->transitionBox()->showPopup();
        }
    });
    QTimer::singleShot(4700, frame.app, [run] { packPickerPictures(run); });
    QTimer::singleShot(10500, frame.app, [run] { openPackPicker(run, PackForLayers, QStringLiteral("swirl")); });
    QTimer::singleShot(14500, frame.app, [run] { revealPackSection(run); });
    QTimer::singleShot(16500, frame.app, [run] { transitionPackReport(run); });
}

}  // namespace

std::vector<HookRow> layerTransitionHooks() {
    HookRow layer;
    layer.name = QStringLiteral("--layer-transitions");
    layer.value = ValueKind::Path;
    layer.editsCollection = true;
    layer.exitCodes = {0, kNoStartingSoonLayer, kTransitionSetUpRefused, kTransitionsFailed};
    layer.arm = [](HookFrame& frame, const QString& folder) { armLayerTransitions(frame, folder); };

    HookRow pack;
    pack.name = QStringLiteral("--transition-pack");
    pack.value = ValueKind::Path;
    pack.editsCollection = true;
    pack.exitCodes = {0, kNoStartingSoonLayer, kTransitionSetUpRefused, kTransitionsFailed};
    pack.arm = [](HookFrame& frame, const QString& folder) { armTransitionPack(frame, folder); };
    return {layer, pack};
}

}  // namespace tandra::selftest
