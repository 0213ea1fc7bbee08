#pragma once
// The layers dock's add menu: one entry per kind of source under the headings "Capture",
// "Audio", "Media", "Graphics" and "Organize", with the plug-ins' submenu, and on top the paste
// entries of a copied layer or, when it replaces a layer's source, the heading naming it. The
// submenus that list live things (displays, windows, cameras, scenes, sources) are cleared and
// filled again each time they are about to show. Each entry builds one add request and hands it to
// the panel.

#include <QMenu>

#include "panels/add_source_lists.h"

namespace tandra {

class LayersPanel;

class AddSourceMenu : public QMenu {
    Q_OBJECT

  public:
    AddSourceMenu(LayersPanel& panel, AddSourceLists lists, QWidget* parent = nullptr);

    void setLists(AddSourceLists lists) { lists_ = std::move(lists); }
    // A heading of the menu: its title upper-cased, not a clickable entry.
    static void addSectionLabel(QMenu* menu, const QString& title);

  signals:
    // "Clean up unused sources…" with the sources that were in no scene when the menu opened.
    void cleanUpRequested(const QStringList& sourceIds);

  private:
    QMenu* liveSubmenu(const QString& title, void (AddSourceMenu::*fill)(QMenu*));
    void fillDisplays(QMenu* menu);
    void fillWindows(QMenu* menu);
    void fillCameras(QMenu* menu);
    void fillMicrophones(QMenu* menu);
    void fillOutputs(QMenu* menu);
    void fillScenes(QMenu* menu);
    void fillMirrors(QMenu* menu);
    void fillExisting(QMenu* menu);
    void addPlain(QMenu* menu, const char* icon, const QString& text, const QString& kind);
    // The paste entries of a copied layer, or the heading of the layer being replaced.
    void fillTop();
    void fillPlugins(QMenu* menu);
    // The service's overlays, read off the GUI thread each time the submenu opens.
    void readOverlays(QMenu* menu);
    void showOverlays(QMenu* menu, const QJsonObject& answer);
    void addPlaylist(bool folder);
    void addClipWall();
    static QString mediaFilter();
    void addPicture();
    void addMedia();
    void addSlideshow(bool folder);
    void addWebPage();
    void addInputOverlay();

    LayersPanel& panel_;
    AddSourceLists lists_;
    QList<QAction*> top_;
    QMenu* scenes_ = nullptr;
    QMenu* existing_ = nullptr;
    QAction* divider_ = nullptr;
};

}  // namespace tandra
