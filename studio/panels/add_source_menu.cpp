#include "panels/add_source_menu.h"

#include <QCursor>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidgetAction>

#include "core/core_client.h"
#include "core/core_jobs.h"
#include "panels/add_request.h"
#include "panels/cleanup_dialog.h"
#include "panels/input_overlay_prompt.h"
#include "panels/layers_panel.h"
#include "panels/menus/layer_menu_hooks.h"
#include "panels/menus/menu_section_labels.h"
#include "sources/source_names.h"
#include "sources/source_types.h"
#include "sources/typed_values.h"
#include "theme/long_menu.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

// Every "&" doubled, so a name from data shows the character in a menu.
QString menuText(const QString& text) {
    QString copy = text;
    return copy.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The source a layer of any scene shows; empty for a nested scene or an unknown layer.
QString sourceOfLayer(const StateReaders& state, const QString& itemId) {
    for (const QString& scene : state.sceneOrder()) {
        for (const QJsonValue& value : state.editItems(scene)) {
            const QJsonObject item = value.toObject();
            if (item.value("id").toString() == itemId) {
                return item.value("content").toObject().value("source").toString();
            }
        }
    }
    return {};
}

}  // namespace

AddSourceMenu::AddSourceMenu(LayersPanel& panel, AddSourceLists lists, QWidget* parent)
    : QMenu(parent), panel_(panel), lists_(std::move(lists)) {
    setObjectName(QStringLiteral("AddSourceMenu"));
    setToolTipsVisible(true);
    ThemeManager& theme = ThemeManager::instance();
    // What the menu opens with depends on the moment: a copied layer to paste, or the layer it
    // replaces.
    connect(this, &QMenu::aboutToShow, this, &AddSourceMenu::fillTop);
    addSectionLabel(this, tr("Capture"));
    liveSubmenu(tr("Display"), &AddSourceMenu::fillDisplays)->setIcon(theme.icon("monitor"));
    liveSubmenu(tr("Window"), &AddSourceMenu::fillWindows)->setIcon(theme.icon("app-window"));
    liveSubmenu(tr("Camera or capture card"), &AddSourceMenu::fillCameras)
        ->setIcon(theme.icon("camera"));
    // Game capture by injection, Spout and NDI discovery: this system has none of them. Spout
    // is left out; the game and NDI entries say so.
    QMenu* game = addMenu(theme.icon("gamepad-2"), tr("Game"));
    game->addAction(tr("Game capture isn't available on this system: add the game's window instead"))
        ->setEnabled(false);
    QAction* ndi = addAction(theme.icon("cast"), tr("NDI® source: not available on this system"));
    ndi->setEnabled(false);

    addSectionLabel(this, tr("Audio"));
    liveSubmenu(tr("Microphone or audio input"), &AddSourceMenu::fillMicrophones)
        ->setIcon(theme.icon("mic"));
    liveSubmenu(tr("Desktop audio"), &AddSourceMenu::fillOutputs)->setIcon(theme.icon("volume-2"));
    connect(addAction(theme.icon(QStringLiteral("volume-2")), tr("Application audio…")),
            &QAction::triggered, this, [this] {
                // The chooser opens where the pointer was, once this menu has closed.
                const QPoint at = QCursor::pos();
                QTimer::singleShot(
                    0, &panel_, [panel = &panel_, at] { panel->showApplicationAudioPicker(at); });
            });

    addSectionLabel(this, tr("Media"));
    connect(addAction(theme.icon("film"), tr("Video or sound file…")), &QAction::triggered, this,
            &AddSourceMenu::addMedia);
    QMenu* playlist = addMenu(theme.icon("list-video"), tr("Playlist"));
    connect(playlist->addAction(tr("From files…")), &QAction::triggered, this,
            [this] { addPlaylist(false); });
    connect(playlist->addAction(theme.icon("folder-open"), tr("From a folder…")),
            &QAction::triggered, this, [this] { addPlaylist(true); });
    connect(addAction(theme.icon("image"), tr("Image…")), &QAction::triggered, this,
            &AddSourceMenu::addPicture);
    QMenu* slideshow = addMenu(theme.icon("images"), tr("Image slideshow"));
    connect(slideshow->addAction(tr("From pictures…")), &QAction::triggered, this,
            [this] { addSlideshow(false); });
    connect(slideshow->addAction(theme.icon("folder-open"), tr("From a folder…")),
            &QAction::triggered, this, [this] { addSlideshow(true); });
    connect(addAction(theme.icon("layout-grid"), tr("Clip wall")), &QAction::triggered, this,
            &AddSourceMenu::addClipWall);

    addSectionLabel(this, tr("Graphics"));
    addPlain(this, "type", tr("Text"), QStringLiteral("text"));
    addPlain(this, "timer", tr("Timer"), QStringLiteral("timer"));
    addPlain(this, "square", tr("Color"), QStringLiteral("color"));
    addPlain(this, "rainbow", tr("Aurora"), QStringLiteral("aurora"));
    addPlain(this, "audio-lines", tr("Audio visualizer"), QStringLiteral("visualizer"));
    addPlain(this, "layers", tr("Switcher"), QStringLiteral("switcher"));
    addPlain(this, "droplet", tr("Blur box"), QStringLiteral("blur_box"));
    addPlain(this, "messages-square", tr("Chat overlay"), QStringLiteral("chat"));
    connect(addAction(theme.icon("keyboard"), tr("Input overlay…")), &QAction::triggered, this,
            &AddSourceMenu::addInputOverlay);
    QMenu* overlays = addMenu(theme.icon("globe"), tr("Orbisk overlays"));
    overlays->addAction(tr("Reading your overlays…"))->setEnabled(false);
    connect(overlays, &QMenu::aboutToShow, this, [this, overlays] { readOverlays(overlays); });
    connect(addAction(theme.icon("globe"), tr("Web page or overlay…")), &QAction::triggered, this,
            &AddSourceMenu::addWebPage);

    QMenu* plugins = addMenu(theme.icon("puzzle"), tr("Plugins"));
    plugins->setToolTipsVisible(true);
    fillPlugins(plugins);
    connect(plugins, &QMenu::aboutToShow, this, [this, plugins] {
        plugins->clear();
        fillPlugins(plugins);
    });

    addSectionLabel(this, tr("Organize"));
    // Lists of one kind that may outgrow the screen: shown in at most two columns then.
    scenes_ = liveSubmenu(tr("Scene"), &AddSourceMenu::fillScenes);
    scenes_->setIcon(theme.icon("clapperboard"));
    QMenu* mirrors = liveSubmenu(tr("Mirror of"), &AddSourceMenu::fillMirrors);
    mirrors->setIcon(theme.icon("copy"));
    // A picture that changes by itself with a rule: the rule, its icon and the new source's name.
    QMenu* dynamic = addMenu(sourceTypeIcon(QStringLiteral("tandra.dynamic")), tr("Dynamic Source"));
    dynamic->setObjectName(QStringLiteral("DynamicSourceMenu"));
    const struct {
        const char* rule;
        const char* icon;
        QString label;
        QString name;
    } rules[] = {
        {"category", "gamepad-2", tr("By game / category"), tr("Game logo")},
        {"title", "type", tr("By stream title"), tr("Title art")},
        {"date", "leaf", tr("By date && seasons"), tr("Seasonal banner")},
        {"time", "clock", tr("By time of day"), tr("Time of day")},
    };
    for (const auto& rule : rules) {
        const QString key = QString::fromLatin1(rule.rule);
        // A clock's picture changes at the next scene on air; the others at once.
        const bool clock = key == QLatin1String("date") || key == QLatin1String("time");
        const QJsonObject library{{"changes_by", key},
                                  {"on_air_change", clock ? "next_scene" : "now"}};
        connect(dynamic->addAction(theme.icon(QString::fromLatin1(rule.icon)), rule.label),
                &QAction::triggered, this, [this, library, wanted = rule.name] {
                    const QString name = uniqueName(panel_.core().readers(), wanted);
                    if (!panel_.addSource(AddRequest{tr("Add %1").arg(name),
                                                     QStringLiteral("tandra.dynamic"), name,
                                                     QJsonObject{{"library", typedOpaque(library)}}})) {
                        return;
                    }
                    // The new library opens at once, to be filled.
                    const QJsonObject sources =
                        sourcesById(panel_.core().readers().collection());
                    for (const QJsonValue& source : sources) {
                        if (source.toObject().value("name").toString() == name) {
                            panel_.openLibrary(source.toObject().value("id").toString());
                        }
                    }
                });
    }
    existing_ = liveSubmenu(tr("Existing source"), &AddSourceMenu::fillExisting);
    existing_->setIcon(theme.icon("copy"));
    for (QMenu* list : {scenes_, mirrors, dynamic, existing_}) {
        makeMenuLong(list, nullptr, 2);
    }
    divider_ = addAction(theme.icon("minus"), tr("Divider"));
    connect(divider_, &QAction::triggered, this, [this] { panel_.addDivider(); });
}

void AddSourceMenu::fillTop() {
    for (QAction* action : std::as_const(top_)) {
        removeAction(action);
        action->deleteLater();
    }
    top_.clear();
    // Existing sources are offered while one is not part of another; a divider only when adding.
    bool anyFree = false;
    for (const QJsonValue& value : panel_.core().readers().collection().value("sources").toArray()) {
        anyFree = anyFree || !isOwnedSource(value.toObject());
    }
    existing_->menuAction()->setVisible(anyFree);
    // A replaced layer takes a source: no nested scene, no divider.
    scenes_->menuAction()->setVisible(panel_.replaceTarget().isEmpty());
    divider_->setVisible(panel_.replaceTarget().isEmpty());
    QAction* first = actions().value(0);
    const QString replaced = panel_.replaceTarget();
    if (!replaced.isEmpty()) {
        // The layer being replaced, named when it lies in the edited scene itself.
        QString name;
        const StateReaders& state = panel_.core().readers();
        for (const QJsonValue& value : state.editItems(state.editScene())) {
            const QJsonObject item = value.toObject();
            if (item.value("id").toString() == replaced) {
                const QJsonObject content = item.value("content").toObject();
                const QString node = content.value("source").toString();
                name = state.displayName(node.isEmpty() ? content.value("scene").toString() : node);
            }
        }
        const QString title = name.isEmpty() ? tr("Replace with") : tr("Replace %1 with").arg(name);
        auto* heading = new QWidgetAction(this);
        heading->setText(title);
        auto* label = new QLabel(title.toUpper());
        label->setObjectName(QStringLiteral("SectionLabel"));
        label->setContentsMargins(12, 8, 12, 2);
        heading->setDefaultWidget(label);
        heading->setEnabled(false);
        insertAction(first, heading);
        top_ << heading;
        return;
    }
    const layermenu::ClipboardState clipboard = layermenu::clipboardState();
    if (!clipboard.layer) {
        return;
    }
    auto* paste = new QMenu(tr("Paste layer (%1)").arg(clipboard.layerName), this);
    paste->setIcon(ThemeManager::instance().icon(QStringLiteral("clipboard-paste")));
    paste->setToolTipsVisible(true);
    QAction* separate = paste->addAction(tr("As a separate copy"));
    separate->setEnabled(!clipboard.layerIsDevice);
    separate->setToolTip(
        clipboard.layerIsDevice
            ? tr("%1 is a camera or capture card, which can only be open once: "
                 "paste it linked, or as a mirror")
                  .arg(clipboard.layerName)
            : tr("A new, separate copy of %1, placed on top").arg(clipboard.layerName));
    QAction* linked = paste->addAction(tr("Linked to the original"));
    linked->setToolTip(tr("The same source again: change one, both change"));
    QList<QAction*> modes{separate, linked};
    if (clipboard.layerIsDevice) {
        QAction* mirror = paste->addAction(tr("As a mirror"));
        mirror->setToolTip(
            tr("The same picture again, with its own filters (a device can only be open once)"));
        modes << mirror;
    }
    for (int mode = 0; mode < modes.size(); ++mode) {
        connect(modes[mode], &QAction::triggered, &panel_,
                [panel = &panel_, mode] { emit panel->pasteLayerRequested(mode); });
    }
    QAction* entry = paste->menuAction();
    insertAction(first, entry);
    QAction* line = new QAction(this);
    line->setSeparator(true);
    insertAction(first, line);
    top_ << entry << line;
}

void AddSourceMenu::fillPlugins(QMenu* menu) {
    const QList<PluginTypeInfo> types =
        lists_.pluginTypes ? lists_.pluginTypes() : QList<PluginTypeInfo>();
    for (const PluginTypeInfo& type : types) {
        const QString label =
            type.name == type.pluginName
                ? menuText(type.name)
                : tr("%1 (%2)").arg(menuText(type.name), menuText(type.pluginName));
        QAction* action = menu->addAction(sourceTypeIcon(type.typeId), label);
        if (!type.unavailable.isEmpty()) {
            action->setEnabled(false);
            action->setToolTip(type.unavailable);
            continue;
        }
        connect(action, &QAction::triggered, this, [this, type] {
            panel_.addSource(
                pluginRequest(panel_.core().readers(), type.typeId, type.name, type.audio));
        });
    }
    if (types.isEmpty()) {
        menu->addAction(tr("No plugins installed"))->setEnabled(false);
    }
    menu->addSeparator();
    connect(menu->addAction(ThemeManager::instance().icon("download"), tr("Install a plugin…")),
            &QAction::triggered, this, [this] {
                const QString path = lists_.openFile
                                         ? lists_.openFile(tr("Install a plugin"),
                                                           tr("Tandra plugins (*.tandraplugin)"))
                                         : QString();
                if (!path.isEmpty()) {
                    emit panel_.openTandraFileRequested(path);
                }
            });
}

void AddSourceMenu::readOverlays(QMenu* menu) {
    menu->clear();
    menu->addAction(tr("Reading your overlays…"))->setEnabled(false);
    if (!lists_.serviceOverlays) {
        showOverlays(menu, {});
        return;
    }
    const QPointer<QMenu> shown(menu);
    offThread(this, nullptr, lists_.serviceOverlays, [this, shown](const QJsonObject& answer) {
        // The menu may have closed and gone meanwhile.
        if (shown) {
            showOverlays(shown, answer);
        }
    });
}

void AddSourceMenu::showOverlays(QMenu* menu, const QJsonObject& answer) {
    menu->clear();
    const QJsonArray list = answer.value("list").toArray();
    if (answer.contains("error") || list.isEmpty()) {
        menu->addAction(answer.contains("error") ? tr("Sign in to Orbisk to add your overlays")
                                                 : tr("No Orbisk overlays yet"))
            ->setEnabled(false);
        return;
    }
    for (const QJsonValue& value : list) {
        const QJsonObject overlay = value.toObject();
        const QString name = overlay.value("name").toString();
        const QString url = overlay.value("url").toString();
        connect(menu->addAction(menuText(name)), &QAction::triggered, this, [this, name, url] {
            const bool sound = lists_.askWebPageSound && lists_.askWebPageSound();
            AddRequest request = webPageRequest(panel_.core().readers(), url, sound);
            request.label = tr("Add %1").arg(name);
            request.name = uniqueName(panel_.core().readers(), name);
            panel_.addSource(request);
        });
    }
}

void AddSourceMenu::addPlaylist(bool folder) {
    QStringList paths;
    if (folder) {
        const QString chosen = lists_.openFolder
                                   ? lists_.openFolder(tr("Choose a folder of videos or music"))
                                   : QString();
        if (!chosen.isEmpty()) {
            paths = {chosen};
        }
    } else if (lists_.openFiles) {
        paths = lists_.openFiles(tr("Choose videos or sounds to play in order"), mediaFilter());
    }
    if (!paths.isEmpty()) {
        panel_.addSource(playlistRequest(panel_.core().readers(), paths));
    }
}

void AddSourceMenu::addClipWall() {
    const QString folder =
        lists_.openFolder ? lists_.openFolder(tr("Choose a folder of videos for the clip wall"))
                          : QString();
    if (!folder.isEmpty()) {
        panel_.addSource(clipWallRequest(panel_.core().readers(), folder));
    }
}

void AddSourceMenu::addSectionLabel(QMenu* menu, const QString& title) {
    addPlainSectionLabel(menu, title);
}

QMenu* AddSourceMenu::liveSubmenu(const QString& title, void (AddSourceMenu::*fill)(QMenu*)) {
    QMenu* menu = addMenu(title);
    menu->addAction(tr("Looking…"))->setEnabled(false);
    connect(menu, &QMenu::aboutToShow, this, [this, menu, fill] {
        menu->clear();
        (this->*fill)(menu);
    });
    return menu;
}

void AddSourceMenu::addPlain(QMenu* menu, const char* icon, const QString& text,
                             const QString& kind) {
    connect(menu->addAction(ThemeManager::instance().icon(QString::fromLatin1(icon)), text),
            &QAction::triggered, this,
            [this, kind] { panel_.addSource(plainRequest(panel_.core().readers(), kind)); });
}

void AddSourceMenu::fillDisplays(QMenu* menu) {
    const QJsonArray displays = lists_.displays ? lists_.displays() : QJsonArray();
    if (displays.isEmpty()) {
        menu->addAction(tr("No displays found"))->setEnabled(false);
    }
    for (const QJsonValue& value : displays) {
        const QJsonObject display = value.toObject();
        const QString text = QStringLiteral("%1  \u00b7  %2 \u00d7 %3")
                                 .arg(menuText(display.value("name").toString()))
                                 .arg(display.value("width").toInteger())
                                 .arg(display.value("height").toInteger());
        connect(menu->addAction(text), &QAction::triggered, this, [this, display] {
            panel_.addSource(displayRequest(panel_.core().readers(), display));
        });
    }
}

void AddSourceMenu::fillWindows(QMenu* menu) {
    const QJsonArray windows = lists_.windows ? lists_.windows() : QJsonArray();
    if (windows.isEmpty()) {
        menu->addAction(tr("No windows to capture"))->setEnabled(false);
    }
    const QFontMetrics metrics(menu->font());
    for (const QJsonValue& value : windows) {
        const QJsonObject window = value.toObject();
        const QString title = window.value("title").toString();
        QAction* action =
            menu->addAction(QStringLiteral("%1  \u00b7  %2")
                                .arg(menuText(metrics.elidedText(title, Qt::ElideRight, 360)),
                                     menuText(window.value("exe").toString())));
        action->setToolTip(title);
        connect(action, &QAction::triggered, this, [this, window] {
            panel_.addSource(windowRequest(panel_.core().readers(), window));
        });
    }
}

void AddSourceMenu::fillCameras(QMenu* menu) {
    const QJsonArray cameras = lists_.cameras ? lists_.cameras() : QJsonArray();
    if (cameras.isEmpty()) {
        menu->addAction(tr("No cameras or capture cards are connected right now."))
            ->setEnabled(false);
    }
    for (const QJsonValue& value : cameras) {
        const QString id = value.toObject().value("id").toString();
        const QString name = value.toObject().value("name").toString();
        connect(menu->addAction(menuText(name)), &QAction::triggered, this, [this, id, name] {
            panel_.addSource(cameraRequest(panel_.core().readers(), id, name));
        });
    }
}

void AddSourceMenu::fillMicrophones(QMenu* menu) {
    connect(menu->addAction(tr("Default microphone")), &QAction::triggered, this, [this] {
        panel_.addSource(
            microphoneRequest(panel_.core().readers(), QStringLiteral("default"), QString()));
    });
    const QList<AudioDeviceEntry> inputs =
        microphoneList(lists_.audioDevices ? lists_.audioDevices() : QJsonArray());
    if (!inputs.isEmpty()) {
        menu->addSeparator();
    }
    for (const AudioDeviceEntry& input : inputs) {
        connect(menu->addAction(menuText(input.name)), &QAction::triggered, this, [this, input] {
            panel_.addSource(microphoneRequest(panel_.core().readers(), input.id, input.name));
        });
    }
}

void AddSourceMenu::fillOutputs(QMenu* menu) {
    connect(menu->addAction(tr("Default output (follows your system)")), &QAction::triggered, this,
            [this] {
                panel_.addSource(desktopAudioRequest(panel_.core().readers(),
                                                     QStringLiteral("default"), QString()));
            });
    const QList<AudioDeviceEntry> outputs =
        outputDeviceList(lists_.audioDevices ? lists_.audioDevices() : QJsonArray());
    if (!outputs.isEmpty()) {
        menu->addSeparator();
    }
    for (const AudioDeviceEntry& output : outputs) {
        connect(menu->addAction(menuText(output.name)), &QAction::triggered, this, [this, output] {
            panel_.addSource(desktopAudioRequest(panel_.core().readers(), output.id, output.name));
        });
    }
}

void AddSourceMenu::fillScenes(QMenu* menu) {
    const StateReaders& state = panel_.core().readers();
    const QString edited = panel_.editScene();
    bool any = false;
    for (const QString& id : state.sceneOrder()) {
        if (state.isDivider(id) || id == edited) {
            continue;
        }
        any = true;
        const QString name = state.displayName(id);
        connect(menu->addAction(menuText(name)), &QAction::triggered, this, [this, id, name] {
            panel_.addExisting(tr("Add %1").arg(name), QStringLiteral("scene"), id);
        });
    }
    if (!any) {
        menu->addAction(tr("No other scenes"))->setEnabled(false);
    }
}

void AddSourceMenu::fillMirrors(QMenu* menu) {
    const StateReaders& state = panel_.core().readers();
    bool any = false;
    for (const QJsonValue& value : state.collection().value("sources").toArray()) {
        const QJsonObject source = value.toObject();
        if (!isVisualType(source.value("type_id").toString())) {
            continue;
        }
        any = true;
        const QString id = source.value("id").toString();
        connect(menu->addAction(menuText(state.displayName(id))), &QAction::triggered, this,
                [this, id] { panel_.addSource(mirrorRequest(panel_.core().readers(), id)); });
    }
    if (!any) {
        menu->addAction(tr("No sources yet"))->setEnabled(false);
    }
}

void AddSourceMenu::fillExisting(QMenu* menu) {
    const StateReaders& state = panel_.core().readers();
    const QString replaced = panel_.replaceTarget();
    const QString replacedSource = replaced.isEmpty() ? QString() : sourceOfLayer(state, replaced);
    const QStringList sceneless = CleanupDialog::sourcesInNoScene(panel_.core());
    const auto addEntries = [&](bool inNoScene) {
        bool first = true;
        for (const QJsonValue& value : state.collection().value("sources").toArray()) {
            const QJsonObject source = value.toObject();
            const QString id = source.value("id").toString();
            if (isOwnedSource(source) || sceneless.contains(id) != inNoScene ||
                (!replacedSource.isEmpty() && id == replacedSource)) {
                continue;
            }
            if (inNoScene && first) {
                auto* heading = new QWidgetAction(menu);
                auto* label = new QLabel(tr("Not in any scene").toUpper());
                label->setObjectName(QStringLiteral("SectionLabel"));
                label->setContentsMargins(12, 8, 12, 2);
                heading->setDefaultWidget(label);
                heading->setText(tr("Not in any scene"));
                menu->addAction(heading);
            }
            first = false;
            const QString name = state.displayName(id);
            QAction* entry = menu->addAction(
                sourceTypeIcon(source.value("type_id").toString()), menuText(name));
            connect(entry, &QAction::triggered, this, [this, id, name] {
                panel_.addExisting(tr("Add %1").arg(name), QStringLiteral("source"), id);
            });
        }
    };
    addEntries(false);
    addEntries(true);
    if (!replaced.isEmpty()) {
        return;
    }
    menu->addSeparator();
    connect(menu->addAction(ThemeManager::instance().icon("square-stack"),
                            tr("Sources && Scenes…")),
            &QAction::triggered, &panel_, &LayersPanel::sourcesManagerRequested);
    if (!sceneless.isEmpty()) {
        // The ids of when the menu was built: the dialog offers those that are still unused.
        connect(menu->addAction(ThemeManager::instance().icon("trash-2"),
                                tr("Clean up unused sources…")),
                &QAction::triggered, this, [this, sceneless] { emit cleanUpRequested(sceneless); });
    }
}

void AddSourceMenu::addPicture() {
    const QString path =
        lists_.openFile ? lists_.openFile(tr("Choose a picture"),
                                          tr("Pictures (*.png *.jpg *.jpeg *.bmp *.gif *.webp)"))
                        : QString();
    if (!path.isEmpty()) {
        panel_.addSource(pictureRequest(panel_.core().readers(), path));
    }
}

QString AddSourceMenu::mediaFilter() {
    return tr(
        "Videos and sounds (*.mp4 *.m4v *.mov *.mkv *.webm *.avi *.flv *.ts *.mts *.m2ts "
        "*.mpg *.mpeg *.wmv *.gif *.mp3 *.m4a *.aac *.wav *.flac *.ogg *.opus *.wma);;All "
        "files (*)");
}

void AddSourceMenu::addMedia() {
    const QString filter = mediaFilter();
    const QString path =
        lists_.openFile ? lists_.openFile(tr("Choose a video or sound"), filter) : QString();
    if (!path.isEmpty()) {
        panel_.addSource(mediaRequest(panel_.core().readers(), path));
    }
}

void AddSourceMenu::addInputOverlay() {
    const QString layout = lists_.openFile ? lists_.openFile(tr("Choose an input overlay layout"),
                                                             tr("Input overlay layouts (*.json)"))
                                           : QString();
    if (layout.isEmpty()) {
        return;
    }
    const QJsonObject read =
        lists_.inputOverlayLayout ? lists_.inputOverlayLayout(layout) : QJsonObject();
    if (read.contains("error")) {
        if (lists_.warn) {
            lists_.warn(tr("Add input overlay"), read.value("error").toString());
        }
        return;
    }
    QString texture = inputOverlayTexture(layout);
    if (texture.isEmpty() && lists_.openFile) {
        texture = lists_.openFile(tr("Choose the preset's texture"), tr("Pictures (*.png)"));
    }
    if (texture.isEmpty()) {
        return;
    }
    if (!panel_.addSource(inputOverlayRequest(panel_.core().readers(), layout, texture))) {
        return;
    }
    // An overlay of keys or the mouse reads other programs' input: the user learns now when
    // this system doesn't allow that yet.
    const QString note =
        inputOverlayPermissionText(read, lists_.inputStatus ? lists_.inputStatus() : QJsonObject());
    if (!note.isEmpty() && lists_.inform) {
        lists_.inform(tr("Input overlay"), note);
    }
}

void AddSourceMenu::addSlideshow(bool folder) {
    QStringList paths;
    if (folder) {
        const QString chosen =
            lists_.openFolder ? lists_.openFolder(tr("Choose a folder of pictures")) : QString();
        if (!chosen.isEmpty()) {
            paths = {chosen};
        }
    } else if (lists_.openFiles) {
        paths = lists_.openFiles(tr("Choose pictures for the slideshow"),
                                 tr("Pictures (*.png *.jpg *.jpeg *.bmp *.gif *.webp)"));
    }
    if (!paths.isEmpty()) {
        panel_.addSource(slideshowRequest(panel_.core().readers(), paths));
    }
}

void AddSourceMenu::addWebPage() {
    const QString url = lists_.askUrl ? lists_.askUrl() : QString();
    if (url.isEmpty()) {
        return;
    }
    const bool sound = lists_.askWebPageSound && lists_.askWebPageSound();
    panel_.addSource(webPageRequest(panel_.core().readers(), url, sound));
}

}  // namespace tandra
