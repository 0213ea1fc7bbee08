#include "selftest/registry.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

#include "diagnostics/single_instance.h"

#include "selftest/harness/report.h"
#include "selftest/harness/switches.h"
#include "selftest/hooks/automation/automation_editor_check.h"
#include "selftest/hooks/automation/detect_fires_check.h"
#include "selftest/hooks/automation/edit_detector_hook.h"
#include "selftest/hooks/automation/stray_windows_hook.h"
#include "selftest/hooks/chat/chat_alert_hooks.h"
#include "selftest/hooks/chat/chat_hooks.h"
#include "selftest/hooks/chat/chat_look_hooks.h"
#include "selftest/hooks/chat/chat_resize_hook.h"
#include "selftest/hooks/chat/raid_step_check.h"
#include "selftest/hooks/chat/rumble_test_hook.h"
#include "selftest/hooks/gallery/gallery_hook.h"
#include "selftest/hooks/gallery/plugin_runtime_check.h"
#include "selftest/hooks/gallery/publishing_hooks.h"
#include "selftest/hooks/imports/import_hooks.h"
#include "selftest/hooks/inspector/choose_again_hook.h"
#include "selftest/hooks/inspector/inspector_hooks.h"
#include "selftest/hooks/inspector/vkcapture_check.h"
#include "selftest/hooks/layers/layer_menu_check.h"
#include "selftest/hooks/layers/layer_menu_hook.h"
#include "selftest/hooks/layers/layers_drag_hook.h"
#include "selftest/hooks/live/category_search_hook.h"
#include "selftest/hooks/live/live_hooks.h"
#include "selftest/hooks/mixer/drag_volume_hook.h"
#include "selftest/hooks/mixer/mixer_hooks.h"
#include "selftest/hooks/panels/add_menu_hook.h"
#include "selftest/hooks/panels/add_to_scenes_hook.h"
#include "selftest/hooks/panels/drag_reorder_hook.h"
#include "selftest/hooks/panels/panel_hooks.h"
#include "selftest/hooks/plugins/plugin_hooks.h"
#include "selftest/hooks/preview/click_at_hook.h"
#include "selftest/hooks/preview/crop_bounds_hook.h"
#include "selftest/hooks/preview/crop_drag_hook.h"
#include "selftest/hooks/preview/esc_cycle_hook.h"
#include "selftest/hooks/preview/layer_transition_hooks.h"
#include "selftest/hooks/preview/nested_edit_hook.h"
#include "selftest/hooks/preview/offcanvas_layer_hook.h"
#include "selftest/hooks/preview/projector_check.h"
#include "selftest/hooks/preview/radius_drag_hook.h"
#include "selftest/hooks/preview/remove_vertical_check.h"
#include "selftest/hooks/preview/render_scenes_hook.h"
#include "selftest/hooks/preview/scene_crop_hook.h"
#include "selftest/hooks/preview/short_layout_hook.h"
#include "selftest/hooks/preview/snap_border_hook.h"
#include "selftest/hooks/preview/snap_drag_hook.h"
#include "selftest/hooks/preview/transition_hooks.h"
#include "selftest/hooks/preview/vertical_pin_hook.h"
#include "selftest/hooks/settings/settings_hooks.h"
#include "selftest/hooks/settings/dialog_pictures.h"
#include "selftest/hooks/settings/package_hooks.h"
#include "selftest/hooks/shell/first_run_check.h"
#include "selftest/hooks/sources/sources_manager_hook.h"
#include "selftest/hooks/shell/fresh_log_check.h"
#include "selftest/hooks/shell/update_channels_check.h"
#include "selftest/hooks/shell/update_hooks.h"
#include "selftest/hooks/shell/update_sheet_hook.h"
#include "selftest/hooks/theme/theme_coverage_hook.h"
#include "selftest/hooks/theme/theme_done_hook.h"
#include "selftest/hooks/theme/theme_drop_hook.h"
#include "selftest/hooks/theme/theme_perf_hook.h"
#include "selftest/hooks/theme/theme_scrub_hook.h"
#include "selftest/hooks/theme/theme_startup_checks.h"
#include "selftest/hooks/theme/theme_switch_hooks.h"
#include "selftest/hooks/web/web_hooks.h"
#include "selftest/hooks/window/capture_switch_check.h"
#include "selftest/hooks/window/fit_report.h"
#include "selftest/hooks/window/float_close_hook.h"
#include "selftest/hooks/window/header_pictures.h"
#include "selftest/hooks/window/picture_modes.h"
#include "selftest/hooks/window/sample_content.h"
#include "selftest/hooks/window/screenshot_menus_hook.h"
#include "selftest/hooks/window/settings_menu_hook.h"
#include "selftest/hooks/window/theme_studio_hook.h"
#include "selftest/hooks/window/vertical_fps_check.h"

namespace tandra::selftest {
namespace {

const QString kSnapshot = QStringLiteral("--snapshot");

std::vector<HookRow> everyRow() {
    std::vector<HookRow> rows;
    for (std::vector<HookRow> area : {startupHooks(), updateHooks(), updateSheetHooks(), updateChannelHooks(), freshLogHooks(), chatHooks(), chatAlertHooks(), chatLookHooks(), chatServiceHooks(), liveHooks(), settingsHooks(), pluginHooks(), panelHooks(), transitionHooks(), layerTransitionHooks(),
                                           {verticalPinHook()},
                                           importHooks(), webHooks(), headerPictureHooks(), dialogPictureHooks(),
                                           galleryHooks(), publishingHooks(), pluginRuntimeHooks(), inspectorHooks(), mixerHooks(),
                                           std::vector<HookRow>{fitReportHook()}, themeSwitchHooks(),
                                           std::vector<HookRow>{themeDoneHook(), themeCoverageHook(), themeScrubHook(), themeDropHook(),
                                                                themePerfHook()},
                                           themeStartupChecks()}) {
        for (HookRow& row : area) {
            rows.push_back(std::move(row));
        }
    }
    rows.push_back(categorySearchHook());
    rows.push_back(themeStudioHook());
    rows.push_back(screenshotMenusHook());
    rows.push_back(videoMenuHook());
    rows.push_back(renderScenesHook());
    rows.push_back(clickAtHook());
    rows.push_back(shortLayoutHook());
    rows.push_back(radiusDragHook());
    rows.push_back(snapDragHook());
    rows.push_back(escCycleHook());
    for (HookRow& row : addMenuHooks()) {
        rows.push_back(std::move(row));
    }
    rows.push_back(layerMenuHook());
    rows.push_back(layerMenuCheckHook());
    rows.push_back(layersDragHook());
    rows.push_back(projectorCheckHook());
    rows.push_back(sceneCropHook());
    rows.push_back(strayWindowsHook());
    for (HookRow& row : pictureModeHooks()) {
        rows.push_back(std::move(row));
    }
    rows.push_back(sourcesManagerHook());
    rows.push_back(editDetectorHook());
    rows.push_back(captureSwitchHook());
    rows.push_back(offcanvasLayerHook());
    rows.push_back(cropDragHook());
    rows.push_back(cropBoundsHook());
    rows.push_back(snapBorderHook());
    rows.push_back(nestedEditHook());
    rows.push_back(addToScenesHook());
    rows.push_back(chatResizeHook());
    rows.push_back(removeVerticalHook());
    rows.push_back(dragReorderHook());
    rows.push_back(dragVolumeHook());
    rows.push_back(detectFiresHook());
    rows.push_back(automationEditorCheckHook());
    rows.push_back(floatCloseHook());
    rows.push_back(verticalFpsCheckHook());
    // After the theme studio's row, whose pictures take "--export" as their bundle's path.
    for (HookRow& row : packageHooks()) {
        rows.push_back(std::move(row));
    }
    rows.push_back(chooseAgainHook());
    // The sample content's flags, the raid dialog's check and the game capture's check.
    for (HookRow& row : sampleContentHooks()) {
        rows.push_back(std::move(row));
    }
    rows.push_back(raidStepHook());
    rows.push_back(vkcaptureCheckHook());
    // A hook of the normal run with no exit code of its own never ends the run: it only adds its
    // steps (the chat alert's sound and words, the chat's search and look), beside any other.
    for (HookRow& row : rows) {
        if (row.run == RunKind::Normal && row.exitCodes.isEmpty()) {
            row.combinable = true;
        }
    }
    return rows;
}

void write(const Launch& launch, const QString& line) {
    if (launch.report) {
        launch.report(line);
    } else {
        reportLine(line);
    }
}

// Start-up's own options whose value is the next argument, not a folder.
const QStringList kStartupValues{QStringLiteral("--workspace"), QStringLiteral("--wait-pid"),
                                 QStringLiteral("--crashed-at"), QStringLiteral("--theme"),
                                 QStringLiteral("--install-theme"), kSnapshot,
                                 QStringLiteral("--wait"), QStringLiteral("--select"),
                                 QStringLiteral("--dock"),
                                 // the options of the main window's timed picture
                                 QStringLiteral("--toast"), QStringLiteral("--studio-toggle"),
                                 QStringLiteral("--record-during"), QStringLiteral("--lose-device-after"),
                                 QStringLiteral("--float-panel"), QStringLiteral("--float-after"),
                                 QStringLiteral("--float-shot"), QStringLiteral("--move"),
                                 QStringLiteral("--after"),
                                 // the plug-in hooks' companions
                                 QStringLiteral("--install-after"), QStringLiteral("--install-shot"),
                                 QStringLiteral("--press-after"), QStringLiteral("--plugin-type"),
                                 QStringLiteral("--shots-after"), QStringLiteral("--plugin-select"),
                                 // the import check's expected texts
                                 QStringLiteral("--import-report-expect"),
                                 // the dynamic picture library check's input pictures
                                 QStringLiteral("--dynamic-images"),
                                 // the permission rows check's one platform
                                 QStringLiteral("--permission-platform"),
                                 // the layer-by-layer check's Touch Portal page
                                 QStringLiteral("--tp-page"),
                                 // the chat alert sound's picture and sounds menu
                                 QStringLiteral("--chat-alert-image"), QStringLiteral("--chat-alert-menu"),
                                 // the chat injection's interval
                                 QStringLiteral("--chat-inject-every"),
                                 // the chat hooks that go on from a replayed chat, and their options
                                 QStringLiteral("--chat-menu"), QStringLiteral("--chat-menu-pick"),
                                 QStringLiteral("--chat-bench"), QStringLiteral("--chat-late"),
                                 QStringLiteral("--chat-tab"), QStringLiteral("--picker-tab"),
                                 QStringLiteral("--emote-search"), QStringLiteral("--picker-section"),
                                 QStringLiteral("--emote-hover"), QStringLiteral("--rail-hover"),
                                 // the follow test's length
                                 QStringLiteral("--follow-seconds"),
                                 // the live test's length, reconnect, canvas, content and stream info
                                 QStringLiteral("--live-seconds"), QStringLiteral("--reconnect-at"),
                                 QStringLiteral("--live-canvas"), QStringLiteral("--live-tones"),
                                 QStringLiteral("--live-tone-names"), QStringLiteral("--live-picture"),
                                 QStringLiteral("--live-tone-visibility"), QStringLiteral("--live-tone-groups"),
                                 QStringLiteral("--live-tone-viewer"), QStringLiteral("--live-stinger"),
                                 QStringLiteral("--live-transitions"), QStringLiteral("--live-title"),
                                 QStringLiteral("--live-category"),
                                 // the service soak's looping media file
                                 QStringLiteral("--soak-media"),
                                 // the picture modes' companions
                                 QStringLiteral("--appearance-width"), QStringLiteral("--permissions-platform"),
                                 QStringLiteral("--permissions-state"),
                                 // the theme studio pictures' companions
                                 QStringLiteral("--studio-size"), QStringLiteral("--description"),
                                 QStringLiteral("--export"), QStringLiteral("--image"),
                                 // the automation editor's and the gallery picture's size
                                 QStringLiteral("--size"),
                                 // the move-layer check's rounds of random placements
                                 QStringLiteral("--move-layer-property"),
                                 // the transition picker's longer wait
                                 QStringLiteral("--picker-wait"),
                                 // the gallery picture's search
                                 QStringLiteral("--gallery-search"),
                                 QStringLiteral("--gallery-filter"), QStringLiteral("--gallery-sort"),
                                 // the plug-in runtime check's pictures
                                 QStringLiteral("--plugin-runtime-shots"),
                                 // the developer dialog's file (the switch also stands alone)
                                 QStringLiteral("--developer"),
                                 // the width the inspector's pages must fit, the type of the reach check's layer
                                 QStringLiteral("--inspector-fit-width"), QStringLiteral("--reach-type"),
                                 // the kinds of the inspector's narrow check
                                 QStringLiteral("--inspector-narrow-kinds"),
                                 // the mixer watch's length
                                 QStringLiteral("--mixer-live-seconds"),
                                 // the short layout check's expected smallest height
                                 QStringLiteral("--expect-min-height"),
                                 // the destination windows' account, sample destination and size
                                 QStringLiteral("--orbisk-signed-in-as"), QStringLiteral("--dest-name"),
                                 QStringLiteral("--server"), QStringLiteral("--dest-ingest"),
                                 QStringLiteral("--dest-encode"), QStringLiteral("--dest-audio-mix"),
                                 QStringLiteral("--dialog-size"),
                                 // the stream info manager's search, tags and width
                                 QStringLiteral("--stream-info-search"), QStringLiteral("--stream-info-tags"),
                                 QStringLiteral("--stream-info-width"),
                                 // the service's audio set-up's account
                                 QStringLiteral("--orbisk-setup-user"), QStringLiteral("--orbisk-setup-size"),
                                 // the sources window's focus source and the confirmation pictured
                                 QStringLiteral("--sources-focus"), QStringLiteral("--sources-confirm"),
                                 // the sources window's release and expect-gone checks' source names
                                 QStringLiteral("--sources-release-check"), QStringLiteral("--sources-expect-gone"),
                                 // the sample stinger's matte layout
                                 QStringLiteral("--stinger-layout"),
                                 // the off-canvas check's overlay picture and folder
                                 QStringLiteral("--offcanvas-overlay"),
                                 // the fader drag check's load, layer and number of moves
                                 QStringLiteral("--drag-busy"), QStringLiteral("--drag-select"),
                                 QStringLiteral("--drag-moves"), QStringLiteral("--drag-load"), QStringLiteral("--drag-phase"),
                                 // the mixer layout pictures' view and size
                                 QStringLiteral("--mixer-view"), QStringLiteral("--mixer-size"),
                                 // the viewer-mix picture's selected sources and size
                                 QStringLiteral("--viewer-mix-select"), QStringLiteral("--viewer-mix-size"),
                                 // the about dialog's entry, the first-run check's answer
                                 QStringLiteral("--about-entry"), QStringLiteral("--first-run-answer"),
                                 // the idle wake-up check's media and length
                                 QStringLiteral("--idle-wakeups-media"), QStringLiteral("--idle-wakeups-seconds"),
                                 // the pop-ups over the preview, the later theme and its delay
                                 QStringLiteral("--over-preview"), QStringLiteral("--theme-then"),
                                 QStringLiteral("--theme-then-after"),
                                 // the gradient check's swatch, the sources window's merge
                                 QStringLiteral("--remove-color"), QStringLiteral("--sources-merge"),
                                 // the simulated chat's rate, the category search's picture
                                 QStringLiteral("--chat-simulate"), QStringLiteral("--snapshot-category-search"),
                                 // the raid check's fixture, the game capture check's program, colour and picture
                                 QStringLiteral("--raid-fixture"), QStringLiteral("--vkcapture-exe"),
                                 QStringLiteral("--vkcapture-color"), QStringLiteral("--vkcapture-save"),
                                 // the settings menu picture's submenu
                                 QStringLiteral("--settings-submenu")};

// The flags start-up and the hooks read that are no hook of their own.
const QStringList kStartupFlags{
    QStringLiteral("--maximized"), QStringLiteral("--recovered-from-crash"), QStringLiteral("--from-screen"),
    QStringLiteral("--restart"), QStringLiteral("--no-update-check"), QStringLiteral("--show-filters"),
    QStringLiteral("--parity-scene"), QStringLiteral("--sample-layers"), QStringLiteral("--twice"),
    QStringLiteral("--add-chat-overlay"), QStringLiteral("--chat-emote-picker"), QStringLiteral("--emote-all"),
    QStringLiteral("--emote-focus"), QStringLiteral("--owncast-emotes"), QStringLiteral("--drag-gallery"),
    QStringLiteral("--drag-locked"), QStringLiteral("--gallery-sweep"), QStringLiteral("--inspector-lock-choose"),
    QStringLiteral("--move-vertical"), QStringLiteral("--picker-end"), QStringLiteral("--recording-hardware"),
    QStringLiteral("--sources-dup-check"), QStringLiteral("--sources-live-check"),
    QStringLiteral("--sources-seed-dups"), QStringLiteral("--stream-delay-live"),
    QStringLiteral("--stream-info-apply")};

// How many arguments after each switch are its values, for every switch the program reads.
const QHash<QString, int>& valuesAfter() {
    static const QHash<QString, int> counts = [] {
        QHash<QString, int> made;
        for (const QString& name : kStartupFlags) {
            made.insert(name, 0);
        }
        for (const QString& name : kStartupValues) {
            made.insert(name, 1);
        }
        made.insert(QStringLiteral("--collection"), 1);
        // A flag that may also take a value ("--developer") keeps the value start-up knows of.
        for (const HookRow& row : registry()) {
            const int values = (row.value == ValueKind::Flag ? 0 : 1) + row.followingValues;
            made.insert(row.name, std::max(made.value(row.name, 0), values));
        }
        return made;
    }();
    return counts;
}

// The command line read once: the arguments on their own and the unknown switches.
struct Reading {
    QStringList alone;
    QStringList unknown;
};

Reading read(const QStringList& arguments) {
    const QHash<QString, int>& counts = valuesAfter();
    Reading reading;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (i == 0) {
            reading.alone << argument;
            continue;
        }
        if (const auto known = counts.constFind(argument); known != counts.cend()) {
            // Its values; a switch the program knows is never one (a value left out before it).
            for (int taken = 0; taken < known.value() && i + 1 < arguments.size() && !counts.contains(arguments.at(i + 1));
                 ++taken) {
                ++i;
            }
            continue;
        }
        if (!argument.startsWith(QLatin1Char('-'))) {
            reading.alone << argument;
        } else if (argument.startsWith(QLatin1String("--")) && !single::isIgnorableOption(argument) &&
                   !reading.unknown.contains(argument)) {
            reading.unknown << argument;
        }
    }
    return reading;
}

}  // namespace

const std::vector<HookRow>& registry() {
    static const std::vector<HookRow> rows = everyRow();
    return rows;
}

QString reportName(const HookRow& row) {
    return row.name.startsWith(QLatin1String("--")) ? row.name.mid(2) : row.name;
}

bool given(const HookRow& row, const QStringList& arguments) {
    return row.value == ValueKind::Flag ? hasSwitch(arguments, row.name)
                                        : !switchValue(arguments, row.name).isEmpty();
}

std::vector<const HookRow*> chosen(const std::vector<HookRow>& rows, const QStringList& arguments) {
    const bool picturePath = !switchValue(arguments, kSnapshot).isEmpty();
    std::vector<const HookRow*> taken;
    bool earlyTaken = false;
    bool pictureTaken = false;
    bool normalTaken = false;
    for (const HookRow& row : rows) {
        if (!given(row, arguments)) {
            continue;
        }
        switch (row.run) {
            case RunKind::Early:
                if (!earlyTaken) {
                    taken.push_back(&row);
                    earlyTaken = true;
                }
                break;
            case RunKind::Picture:
                if ((picturePath || row.armsWithoutPicture) && !pictureTaken) {
                    taken.push_back(&row);
                    pictureTaken = true;
                }
                break;
            case RunKind::Normal:
                if (!picturePath && (row.combinable || !normalTaken)) {
                    taken.push_back(&row);
                    normalTaken = normalTaken || !row.combinable;
                }
                break;
        }
    }
    // A picture hook that arms without a picture path makes the run a picture run: the normal
    // run's hooks rest.
    if (pictureTaken && !picturePath) {
        std::erase_if(taken, [](const HookRow* row) { return row->run == RunKind::Normal; });
    }
    return taken;
}

bool pictureRun(const std::vector<HookRow>& rows, const QStringList& arguments) {
    if (!switchValue(arguments, kSnapshot).isEmpty()) {
        return true;
    }
    const std::vector<const HookRow*> taken = chosen(rows, arguments);
    return std::any_of(taken.begin(), taken.end(), [](const HookRow* row) { return row->run == RunKind::Picture; });
}

std::optional<Refusal> refusal(const HookRow& row, const Launch& launch) {
    if (row.needsTestHooks && !launch.testHooks) {
        return Refusal{2, row.withoutTestHooks};
    }
    if (row.editsCollection && !launch.collectionNamed) {
        return Refusal{2, reportName(row) + QStringLiteral(": needs a collection named on the command line")};
    }
    const bool environmentMissing = std::any_of(row.alsoNeeds.begin(), row.alsoNeeds.end(), [](const QString& name) {
        return !qEnvironmentVariableIsSet(name.toLocal8Bit().constData());
    });
    if (environmentMissing) {
        return Refusal{2, row.withoutTestHooks};
    }
    return std::nullopt;
}

std::optional<int> startEarly(const std::vector<HookRow>& rows, const Launch& launch) {
    // A hook's switch without its value, where the hook would have armed with one.
    const bool picturePath = !switchValue(launch.arguments, kSnapshot).isEmpty();
    for (const HookRow& row : rows) {
        const bool armsHere = row.run == RunKind::Early || (row.run == RunKind::Picture) == picturePath ||
                              (row.run == RunKind::Picture && row.armsWithoutPicture);
        if (row.needsValue && armsHere && hasSwitch(launch.arguments, row.name) &&
            switchValue(launch.arguments, row.name).isEmpty()) {
            if (!row.withoutValue.isEmpty()) {
                write(launch, row.withoutValue);
            }
            return 2;
        }
    }
    const std::vector<const HookRow*> taken = chosen(rows, launch.arguments);
    for (const HookRow* row : taken) {
        if (const std::optional<Refusal> refused = refusal(*row, launch)) {
            if (!refused->line.isEmpty()) {
                write(launch, refused->line);
            }
            return refused->code;
        }
    }
    for (const HookRow* row : taken) {
        if (row->run == RunKind::Early && row->runEarly) {
            return row->runEarly(launch, switchValue(launch.arguments, row->name));
        }
    }
    return std::nullopt;
}

bool runsEarlyHook(const std::vector<HookRow>& rows, const QStringList& arguments) {
    for (const HookRow* row : chosen(rows, arguments)) {
        if (row->run == RunKind::Early) {
            return true;
        }
    }
    return false;
}

bool armPictureHook(const std::vector<HookRow>& rows, HookFrame& frame) {
    for (const HookRow* row : chosen(rows, frame.arguments)) {
        if (row->run == RunKind::Picture && row->arm) {
            row->arm(frame, switchValue(frame.arguments, row->name));
            return true;
        }
    }
    return false;
}

void armNormalHooks(const std::vector<HookRow>& rows, HookFrame& frame) {
    for (const HookRow* row : chosen(rows, frame.arguments)) {
        if (row->run == RunKind::Normal && row->arm) {
            row->arm(frame, switchValue(frame.arguments, row->name));
        }
    }
}

std::optional<Refusal> refusalOnOpened(const std::vector<HookRow>& rows, const QStringList& arguments,
                                       const QString& environmentFolder, const QString& openedFolder) {
    QString named = namedCollectionFolder(arguments);
    if (named.isEmpty()) {
        named = environmentFolder;
    }
    const auto same = [](const QString& a, const QString& b) {
        return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
    };
    for (const HookRow* row : chosen(rows, arguments)) {
        if (row->editsCollection && (named.isEmpty() || !same(named, openedFolder))) {
            return Refusal{2, reportName(*row) + QStringLiteral(": needs a collection named on the command line")};
        }
    }
    return std::nullopt;
}

bool collectionNamed(const QStringList& arguments, const QString& environmentFolder) {
    if (!environmentFolder.isEmpty() || !switchValue(arguments, QStringLiteral("--collection")).isEmpty()) {
        return true;
    }
    const QString named = namedCollectionFolder(arguments);
    return !named.isEmpty() && QFileInfo(QDir(named).filePath(QStringLiteral("collection.json"))).isFile();
}

QStringList argumentsOnTheirOwn(const QStringList& arguments) { return read(arguments).alone; }

QString namedCollectionFolder(const QStringList& arguments) {
    const QString given = switchValue(arguments, QStringLiteral("--collection"));
    if (!given.isEmpty()) {
        return given;
    }
    const QStringList alone = argumentsOnTheirOwn(arguments);
    return alone.size() > 1 ? alone.at(1) : QString();
}

QStringList unknownSwitches(const QStringList& arguments) { return read(arguments).unknown; }

QString unknownSwitchesLine(const QStringList& unknown) {
    if (unknown.isEmpty()) {
        return {};
    }
    return (unknown.size() == 1 ? QStringLiteral("tandra-studio: unknown switch, ignored: ")
                                : QStringLiteral("tandra-studio: unknown switches, ignored: ")) +
           unknown.join(QLatin1Char(' '));
}

}  // namespace tandra::selftest
