#include "selftest/hooks/inspector/aurora_shots_hook.h"

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFormLayout>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>

#include <memory>
#include <optional>

#include "core/core_client.h"
#include "looks/aurora_looks.h"
#include "panels/layers_panel.h"
#include "panels/settings_clipboard.h"
#include "preview/widget/preview_widget.h"
#include "selftest/harness/collection_readers.h"
#include "selftest/harness/fixture_commands.h"
#include "selftest/harness/renderer_picture.h"
#include "selftest/harness/steps.h"
#include "sources/typed_values.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

constexpr int kAuroraInspectorAfterMs = 4000;
constexpr int kAuroraMenuStepMs = 500;
constexpr int kAuroraSnapshotTries = 200;
constexpr int kAuroraSnapshotPauseMs = 20;
constexpr int kAuroraShotWidth = 1280;
constexpr int kAuroraShotHeight = 720;
constexpr int kAuroraFailed = 6;
constexpr int kAuroraNotSelected = 4;

struct AuroraRun {
    QApplication* app = nullptr;
    QWidget* window = nullptr;
    MainWindow* main = nullptr;
    CoreClient* client = nullptr;
    QString folder;
    bool ok = true;
    QString bricks;
    QString pexa;
    QString aurora;
    QString aurora2;
    QPointer<QMenu> looksMenu;
    QPointer<QMenu> layerMenu;
};

using AuroraRunPtr = std::shared_ptr<AuroraRun>;

void auroraExpect(AuroraRun& run, bool holds, const QString& expectation) {
    if (!holds) {
        qWarning().noquote() << QStringLiteral("aurora2-shots: FAIL ") + expectation;
    }
    run.ok = run.ok && holds;
}

QJsonObject valuesOf(const AuroraRun& run, const QString& sourceId) {
    return sourceValuesOf(run.client->readers(), sourceId);
}

QString layerOf(const AuroraRun& run, const QString& sourceId) {
    return itemForSource(run.client->readers(), sourceId);
}

QAction* actionNamed(QMenu* menu, const QString& text) {
    if (menu == nullptr) {
        return nullptr;
    }
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            return action;
        }
        if (QAction* inner = actionNamed(action->menu(), text)) {
            return inner;
        }
    }
    return nullptr;
}

QMenu* popLayerMenu(const AuroraRun& run, const QString& itemId) {
    auto* menu = new QMenu(run.window);
    if (auto* panel = run.window->findChild<LayersPanel*>(); panel != nullptr) {
        panel->fillLayerMenu(menu, itemId);
    }
    menu->popup(run.window->mapToGlobal(QPoint(240, 120)));
    return menu;
}

// The settings clipboard and a saved look given onto "Aurora 2", each one undo step.
QString copyPasteAndLookChecks(AuroraRun& run) {
    CoreClient& client = *run.client;
    auroraExpect(run, settingsclip::copy(client, run.aurora), QStringLiteral("copy"));
    auroraExpect(run, settingsclip::copiedTypeId() == QLatin1String("tandra.aurora"),
                 QStringLiteral("the clipboard holds an Aurora's"));
    const QJsonObject before = valuesOf(run, run.aurora2);
    const QString status =
        settingsclip::paste(client, settingsclip::sourcesOfLayers(client, {layerOf(run, run.aurora2)}));
    const QJsonObject after = valuesOf(run, run.aurora2);
    const QJsonObject copied = valuesOf(run, run.aurora);
    auroraExpect(run, after.value("mix") == copied.value("mix") && after.value("points") == copied.value("points"),
                 QStringLiteral("pasted"));
    auroraExpect(run, after.value("follow") == before.value("follow") && after.value("size") == before.value("size"),
                 QStringLiteral("follows and size kept"));
    auroraExpect(run, !after.contains("edges"), QStringLiteral("edges back to its default as the copy has it"));
    auroraExpect(run, client.undo() && valuesOf(run, run.aurora2) == before, QStringLiteral("one undo"));

    auroralooks::save(AuroraLook{QStringLiteral("Co-op glow"), valuesOf(run, run.aurora), false});
    AuroraLook teal;
    for (const AuroraLook& look : auroralooks::all()) {
        if (look.name == QLatin1String("Teal curtains")) {
            teal = look;
        }
    }
    const QJsonObject beforeLook = valuesOf(run, run.aurora2);
    const bool given = client.transact(QStringLiteral("Aurora look"),
                                       auroralooks::applyCommands(run.aurora2, beforeLook, teal), {});
    const QJsonObject withLook = valuesOf(run, run.aurora2);
    auroraExpect(run, given && auroralooks::matches(withLook, teal), QStringLiteral("look given"));
    auroraExpect(run, withLook.value("follow") == beforeLook.value("follow"), QStringLiteral("a look keeps what it follows"));
    auroraExpect(run, client.undo() && valuesOf(run, run.aurora2) == beforeLook, QStringLiteral("look undone"));
    return status;
}

// No form row of the inspector's page cut off or over the row above.
void checkFormRows(AuroraRun& run, QScrollArea* area) {
    int counted = 0;
    for (QFormLayout* form : area->widget()->findChildren<QFormLayout*>()) {
        // A form in a folded or hidden section is laid out only once it shows.
        if (form->parentWidget() == nullptr || !form->parentWidget()->isVisible()) {
            continue;
        }
        std::optional<QRect> previous;
        for (int row = 0; row < form->rowCount(); ++row) {
            QRect rect;
            bool any = false;
            for (const QFormLayout::ItemRole role :
                 {QFormLayout::LabelRole, QFormLayout::FieldRole, QFormLayout::SpanningRole}) {
                if (QLayoutItem* item = form->itemAt(row, role); item != nullptr && !item->isEmpty()) {
                    rect = any ? rect.united(item->geometry()) : item->geometry();
                    any = true;
                }
            }
            if (!any) {
                continue;
            }
            ++counted;
            QLayoutItem* labelItem = form->itemAt(row, QFormLayout::LabelRole);
            const auto* label = labelItem != nullptr ? qobject_cast<QLabel*>(labelItem->widget()) : nullptr;
            if (label != nullptr && label->hasHeightForWidth() &&
                label->height() < label->heightForWidth(label->width())) {
                qWarning().noquote() << "aurora2-shots: label" << label->text() << label->height() << "tall, needs"
                                     << label->heightForWidth(label->width());
                auroraExpect(run, false, QStringLiteral("a wrapped label has its whole height"));
            }
            if (previous && previous->bottom() >= rect.top()) {
                qWarning().noquote() << "aurora2-shots: row" << row << (label != nullptr ? label->text() : QString())
                                     << rect << "overlaps the row above" << *previous;
                auroraExpect(run, false, QStringLiteral("form rows don't overlap"));
            }
            previous = rect;
        }
    }
    qInfo().noquote() << "aurora2-shots: Inspector at" << area->width() << "px," << counted << "form rows checked";
}

// The canvas as the renderer draws it: the aurora takes red from the left capture, blue from
// the right one.
void checkCanvasByPosition(AuroraRun& run) {
    auto* preview = run.window->findChild<PreviewWidget*>();
    if (preview == nullptr) {
        return;
    }
    preview->initGpu();
    if (preview->renderer() == nullptr) {
        return;
    }
    const std::optional<QImage> drawn = rendererPicture(*preview, *run.client, kAuroraShotWidth, kAuroraShotHeight,
                                                        kAuroraSnapshotTries, kAuroraSnapshotPauseMs);
    if (!drawn) {
        auroraExpect(run, false, QStringLiteral("canvas picture"));
        return;
    }
    const QImage& picture = *drawn;
    auroraExpect(run, picture.save(QDir(run.folder).filePath(QStringLiteral("by-position.png"))),
                 QStringLiteral("canvas picture"));
    const QColor left = picture.pixelColor(160, 704);
    const QColor right = picture.pixelColor(1120, 704);
    qInfo().noquote() << "aurora2-shots: bottom left" << QStringLiteral("\"%1\"").arg(left.name()) << "bottom right"
                      << QStringLiteral("\"%1\"").arg(right.name());
    auroraExpect(run, left.red() > left.blue() + 40 && right.blue() > right.red() + 40,
                 QStringLiteral("left red, right blue"));
}

void pasteOffForColourStep(const AuroraRunPtr& run) {
    auroraExpect(*run, savePicture(run->layerMenu, QDir(run->folder).filePath(QStringLiteral("layer-menu-other-kind.png"))),
                 QStringLiteral("other menu picture"));
    const QAction* paste = actionNamed(run->layerMenu, QObject::tr("Paste settings"));
    auroraExpect(*run, paste != nullptr && !paste->isEnabled() && paste->toolTip().contains(QObject::tr("Aurora")),
                 QStringLiteral("paste greyed out on a color, saying it holds an Aurora's"));
    if (run->layerMenu) {
        run->layerMenu->hide();
    }
    qInfo().noquote() << "aurora2-shots:" << (run->ok ? "ok" : "FAIL");
    endRun(run->ok ? 0 : kAuroraFailed);
}

void pasteOnForAuroraStep(const AuroraRunPtr& run) {
    auroraExpect(*run, savePicture(run->layerMenu, QDir(run->folder).filePath(QStringLiteral("layer-menu.png"))),
                 QStringLiteral("layer menu picture"));
    const QAction* paste = actionNamed(run->layerMenu, QObject::tr("Paste settings"));
    auroraExpect(*run, paste != nullptr && paste->isEnabled(), QStringLiteral("paste on for another Aurora"));
    if (run->layerMenu) {
        run->layerMenu->hide();
    }
    run->layerMenu = popLayerMenu(*run, layerOf(*run, run->bricks));
    QTimer::singleShot(kAuroraMenuStepMs, run->app, [run] { pasteOffForColourStep(run); });
}

void looksMenuStep(const AuroraRunPtr& run) {
    auroraExpect(*run, savePicture(run->looksMenu, QDir(run->folder).filePath(QStringLiteral("looks-menu.png"))),
                 QStringLiteral("looks picture"));
    if (run->looksMenu) {
        run->looksMenu->hide();
    }
    run->layerMenu = popLayerMenu(*run, layerOf(*run, run->aurora2));
    QTimer::singleShot(kAuroraMenuStepMs, run->app, [run] { pasteOnForAuroraStep(run); });
}

void auroraInspectorStep(const AuroraRunPtr& run) {
    auto* area = run->window->findChild<QScrollArea*>(QStringLiteral("InspectorScroll"));
    if (area == nullptr) {
        auroraExpect(*run, false, QStringLiteral("no Inspector"));
    } else {
        auroraExpect(*run, savePicture(area, QDir(run->folder).filePath(QStringLiteral("aurora-settings.png"))),
                     QStringLiteral("settings picture"));
        checkFormRows(*run, area);
    }
    checkCanvasByPosition(*run);
    QToolButton* looks = nullptr;
    for (QToolButton* button : run->window->findChildren<QToolButton*>()) {
        if (button->isVisible() && button->text() == QObject::tr("Looks")) {
            looks = button;
        }
    }
    if (looks == nullptr || looks->menu() == nullptr) {
        auroraExpect(*run, false, QStringLiteral("no Looks button"));
        endRun(kAuroraFailed);
        return;
    }
    run->looksMenu = looks->menu();
    looks->menu()->popup(looks->mapToGlobal(QPoint(0, looks->height())));
    QTimer::singleShot(kAuroraMenuStepMs, run->app, [run] { looksMenuStep(run); });
}

QJsonObject colourValues(const QColor& colour, double width, double height) {
    return {{"color", typedColor(colour)}, {"size", typedVec2(width, height)}};
}

void armAuroraShots(HookFrame& frame, const QString& folder) {
    QDir().mkpath(folder);
    auto run = std::make_shared<AuroraRun>();
    run->app = frame.app;
    run->window = frame.window;
    run->main = frame.main;
    run->client = frame.client;
    run->folder = folder;
    CoreClient& client = *frame.client;
    const QJsonArray resolution = client.readers().mainCanvas().value("resolution").toArray();
    const double canvasWidth = resolution.size() > 0 ? resolution.at(0).toDouble(1920) : 1920;
    const double canvasHeight = resolution.size() > 1 ? resolution.at(1).toDouble(1080) : 1080;
    const double aspect = canvasWidth / canvasHeight;
    // In canvas heights: two captures side by side, 16:9, centred up and down.
    const double w = aspect * 0.5 - 0.012;
    const double h = w * 9 / 16;
    const double y = (1 - h) / 2;

    run->bricks = createSource(client, QStringLiteral("tandra.color"), QStringLiteral("Bricks"),
                               colourValues(QColor(20, 22, 28), aspect, 1));
    run->pexa = createSource(client, QStringLiteral("tandra.color"), QStringLiteral("Pexa's capture"),
                             colourValues(QColor(232, 42, 30), w, h));
    const QString ravo = createSource(client, QStringLiteral("tandra.color"), QStringLiteral("Ravo's capture"),
                                      colourValues(QColor(30, 76, 240), w, h));
    run->aurora = createSource(client, QStringLiteral("tandra.aurora"), QStringLiteral("Aurora"),
                               {{"follow", typedText(run->pexa + QLatin1Char(',') + ravo)},
                                {"mix", typedEnum(QStringLiteral("by_position"))},
                                {"points", typedFloat(12)},
                                {"drift", typedFloat(0)},
                                {"ease", typedFloat(0.5)},
                                {"size", typedVec2(aspect, 1)}});
    run->aurora2 = createSource(client, QStringLiteral("tandra.aurora"), QStringLiteral("Aurora 2"),
                                {{"follow", typedText(ravo)},
                                 {"edges", typedEnum(QStringLiteral("top"))},
                                 {"size", typedVec2(aspect, 0.3)}});
    const PlaceInto into = editedSceneOnMainCanvas(client);
    client.transact(QStringLiteral("Place"), QJsonArray{addItemCommand(into, run->bricks, 0, 0, true),
                                                        addItemCommand(into, run->aurora, 0, 0, true),
                                                        addItemCommand(into, run->pexa, 0, y, true),
                                                        addItemCommand(into, ravo, aspect * 0.5 + 0.012, y, true),
                                                        addItemCommand(into, run->aurora2, 0, 0, false)});

    const QString status = copyPasteAndLookChecks(*run);
    qInfo().noquote() << "aurora2-shots:" << status;
    if (run->main == nullptr || !run->main->selectLayerNamed(QStringLiteral("Aurora"))) {
        QTimer::singleShot(0, frame.app, [] { endRun(kAuroraNotSelected); });
        return;
    }
    QTimer::singleShot(kAuroraInspectorAfterMs, frame.app, [run] { auroraInspectorStep(run); });
}

}  // namespace

HookRow auroraShotsHook() {
    HookRow row;
    row.name = QStringLiteral("--aurora2-shots");
    row.value = ValueKind::Path;
    row.run = RunKind::Normal;
    row.editsCollection = true;
    row.exitCodes = {0, kAuroraNotSelected, kAuroraFailed};
    row.arm = [](HookFrame& frame, const QString& folder) { armAuroraShots(frame, folder); };
    return row;
}

}  // namespace tandra::selftest
