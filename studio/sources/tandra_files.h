#pragma once
// Opening a file the user hands the main window (dropped, given at start, passed on by a later
// launch): a collection folder switches the studio to it, a picture or a media file becomes a
// source with a layer in the edited scene, an OBS scene collection is offered the OBS import. The program's own packages are shown in the
// inspection sheet and applied when the user confirms; while the core has no package entry they
// are refused with a toast, as every other kind is.

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

#include "sources/packages/backup_gradients.h"
#include "sources/packages/package_export.h"

class QMenu;
class QWidget;
struct TandraRenderer;

namespace tandra {

class CoreClient;
class PluginUpdates;

class TandraFiles : public QObject {
    Q_OBJECT

  public:
    // Shows a text for that many milliseconds.
    using ToastFunction = std::function<void(const QString& text, int msec)>;
    // Switches the studio to a collection folder; true when it is open.
    using CollectionOpener = std::function<bool(const QString& folder)>;
    // Imports an OBS scene collection file as a new collection; true when it was imported.
    using ObsImporter = std::function<bool(const QString& file)>;

    TandraFiles(CoreClient& core, QWidget* window, ToastFunction toast,
                CollectionOpener openCollection);

    // The program's own package kinds, by the file's suffix in any letter case; nothing is read.
    static bool isOwnFile(const QString& path);
    // A collection folder, a picture or a media file, by what the path names; a ".json" file is
    // read to tell an OBS scene collection, as the OBS import's list tells one.
    enum class Kind { Missing, Collection, Folder, Package, Picture, Media, ObsCollection, Other };
    static Kind kindOf(const QString& path);
    // Opens the file as its kind asks; true when it was taken.
    bool open(const QString& path);
    // The import an OBS scene collection is offered (Collection › Import from OBS…'s own); without
    // one, opening such a file says where that import is.
    void setObsImporter(ObsImporter importer) { obsImporter_ = std::move(importer); }

    // What only the main window knows, for exports: the open collection's name and the selected
    // layer. Either may be empty.
    struct WindowFacts {
        std::function<QString()> collectionName{};
        std::function<QString()> selectedItem{};
        // The user's saved gradients, which a backup carries.
        std::function<QList<SavedGradient>()> savedGradients{};
        // Keeps one gradient of a restored backup among the saved ones.
        std::function<void(const SavedGradient&)> keepGradient{};
        // The window's layout, which a profile and a backup carry, and its restore.
        std::function<QJsonObject()> windowLayout{};
        std::function<void(const QJsonObject&)> applyWindowLayout{};
    };
    void setWindowFacts(WindowFacts facts) { facts_ = std::move(facts); }
    // The renderer that draws an export's preview picture, asked when an export starts (may
    // answer null: the package then goes without a picture).
    void setPreviewRenderer(std::function<TandraRenderer*()> renderer) { renderer_ = std::move(renderer); }
    // The window's plug-in update notices, which take every plug-in install that went (may be
    // null: then an installed plug-in's restart waits for the next start).
    void setPluginUpdates(PluginUpdates* updates);
    PluginUpdates* pluginUpdates() const;

    // The header bar's File menu: "Import…" and the "Export" submenu.
    void fillMenu(QMenu* menu);
    // The export a menu entry asks for: the file asked, the package written on the pool, told.
    void exportAsked(const QString& kind, const QString& id);
    // The same on this thread, without a dialog or a report; the core's reply.
    QJsonObject exportNow(const QString& kind, const QString& path, const QString& id);
    // The core's export request for that kind and what its preview picture shows.
    ExportJob buildExport(const QString& kind, const QString& path, const QString& id) const;
    void exportFinished(const QString& path, const QJsonObject& reply);
    // What the selected layer of the scene on air shows (a source or scene id), or empty.
    QString selectedLayerContent() const;

    // Applies one inspected package on this thread and answers the core's reply (or the one made
    // up for a settings profile or a kind it doesn't know).
    QJsonObject applyNow(const QString& path, const QJsonObject& info, const QString& mediaDir,
                         const QJsonObject& profile);
    // Tells the user how applying went and does what follows it; true when it went.
    bool finishImport(const QJsonObject& info, const QJsonObject& reply);

  private:
    // The content object of the on-air scene's layer with that id; empty when it has none.
    QJsonObject onAirLayerContent(const QString& item) const;
    TandraRenderer* previewRenderer() const { return renderer_ ? renderer_() : nullptr; }
    bool openPackage(const QString& path);
    void applyProfile(const QJsonObject& profile);
    // A profile's or a backup's window layout, handed to the window when it is an object.
    void applyCarriedLayout(const QJsonValue& layout);
    // One undoable batch: the source showing the file and its layer on top of the edited scene.
    bool addFileSource(const QString& path, const QString& typeId);
    // Asks whether to import the OBS scene collection; true when it was imported.
    bool offerObsImport(const QString& path);

    CoreClient& core_;
    WindowFacts facts_;
    std::function<TandraRenderer*()> renderer_;
    QPointer<PluginUpdates> pluginUpdates_;
    ToastFunction toast_;
    CollectionOpener openCollection_;
    ObsImporter obsImporter_;
};

}  // namespace tandra
