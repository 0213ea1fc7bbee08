#include "panels/add_source_menu.h"

#include <QCursor>
#include <QFileInfo>
#include <QJsonObject>
#include <QLabel>
#include <QTimer>
#include <QWidgetAction>

#include "core/core_client.h"
#include "panels/input_overlay_prompt.h"
#include "panels/layers_panel.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

// Every "&" doubled, so a name from data shows the character in a menu.
QString menuText(const QString& text) {
    QString copy = text;
    return copy.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

AddSourceMenu::AddSourceMenu(LayersPanel& panel, AddSourceLists lists, QWidget* parent)
    : QMenu(parent), panel_(panel), lists_(std::move(lists)) {
    setObjectName(QStringLiteral("AddSourceMenu"));
    addSectionLabel(this, tr("Capture"));
    liveSubmenu(tr("Display"), &AddSourceMenu::fillDisplays);
    liveSubmenu(tr("Window"), &AddSourceMenu::fillWindows);
    liveSubmenu(tr("Camera or capture card"), &AddSourceMenu::fillCameras);
    // Game capture by injection, Spout and NDI discovery: this system has none of them.
    QAction* ndi = addAction(tr("NDI® source: not available on this system"));
    ndi->setEnabled(false);

    addSectionLabel(this, tr("Audio"));
    liveSubmenu(tr("Microphone or audio input"), &AddSourceMenu::fillMicrophones);
    liveSubmenu(tr("Desktop audio"), &AddSourceMenu::fillOutputs);
    connect(addAction(ThemeManager::instance().icon(QStringLiteral("volume-2")),
                      tr("Application audio…")),
            &QAction::triggered, this, [this] {
                // The chooser opens where the pointer was, once this menu has closed.
                const QPoint at = QCursor::pos();
                QTimer::singleShot(
                    0, &panel_, [panel = &panel_, at] { panel->showApplicationAudioPicker(at); });
            });

    addSectionLabel(this, tr("Media"));
    connect(addAction(tr("Image…")), &QAction::triggered, this, &AddSourceMenu::addPicture);
    connect(addAction(tr("Video or sound file…")), &QAction::triggered, this,
            &AddSourceMenu::addMedia);
    QMenu* slideshow = addMenu(tr("Slideshow"));
    connect(slideshow->addAction(tr("From pictures…")), &QAction::triggered, this,
            [this] { addSlideshow(false); });
    connect(slideshow->addAction(tr("From a folder…")), &QAction::triggered, this,
            [this] { addSlideshow(true); });
    connect(addAction(tr("Web page…")), &QAction::triggered, this, &AddSourceMenu::addWebPage);
    connect(addAction(tr("Input overlay…")), &QAction::triggered, this,
            &AddSourceMenu::addInputOverlay);

    addSectionLabel(this, tr("Graphics"));
    addPlain(this, tr("Text"), QStringLiteral("text"));
    addPlain(this, tr("Timer"), QStringLiteral("timer"));
    addPlain(this, tr("Color"), QStringLiteral("color"));
    addPlain(this, tr("Aurora"), QStringLiteral("aurora"));
    addPlain(this, tr("Audio visualizer"), QStringLiteral("visualizer"));
    addPlain(this, tr("Blur box"), QStringLiteral("blur_box"));
    addPlain(this, tr("Chat overlay"), QStringLiteral("chat"));
    addPlain(this, tr("Switcher"), QStringLiteral("switcher"));

    addSectionLabel(this, tr("Plugins"));
    addAction(tr("No plugins installed"))->setEnabled(false);

    addSectionLabel(this, tr("Organize"));
    liveSubmenu(tr("Scene"), &AddSourceMenu::fillScenes);
    liveSubmenu(tr("Mirror of"), &AddSourceMenu::fillMirrors);
    liveSubmenu(tr("Existing source"), &AddSourceMenu::fillExisting);
    connect(addAction(tr("Clean up unused sources…")), &QAction::triggered, this,
            &AddSourceMenu::cleanUpRequested);
    connect(addAction(tr("Divider")), &QAction::triggered, this, [this] { panel_.addDivider(); });
}

void AddSourceMenu::addSectionLabel(QMenu* menu, const QString& title) {
    auto* action = new QWidgetAction(menu);
    auto* label = new QLabel(title.toUpper());
    label->setObjectName(QStringLiteral("SectionLabel"));
    label->setContentsMargins(12, 8, 12, 2);
    action->setDefaultWidget(label);
    action->setText(title);
    menu->addAction(action);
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

void AddSourceMenu::addPlain(QMenu* menu, const QString& text, const QString& kind) {
    connect(menu->addAction(text), &QAction::triggered, this,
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
    bool any = false;
    for (const QJsonValue& value : state.collection().value("sources").toArray()) {
        const QString id = value.toObject().value("id").toString();
        const QString name = state.displayName(id);
        any = true;
        connect(menu->addAction(menuText(name)), &QAction::triggered, this, [this, id, name] {
            panel_.addExisting(tr("Add %1").arg(name), QStringLiteral("source"), id);
        });
    }
    if (!any) {
        menu->addAction(tr("No sources yet"))->setEnabled(false);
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

void AddSourceMenu::addMedia() {
    const QString filter =
        tr("Videos and sounds (*.mp4 *.m4v *.mov *.mkv *.webm *.avi *.flv *.ts *.mts *.m2ts *.mpg "
           "*.mpeg *.wmv *.gif *.mp3 *.m4a *.aac *.wav *.flac *.ogg *.opus *.wma);;All files (*)");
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
