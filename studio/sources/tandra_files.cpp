#include "sources/tandra_files.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include "core/core_client.h"
#include "diagnostics/own_files.h"
#include "sources/collection_import.h"
#include "sources/obs_collections.h"
#include "sources/packages/package_channel.h"
#include "sources/source_files.h"
#include "sources/source_names.h"

namespace tandra {
namespace {

// The next free layer number of the scene, over every canvas's layout of it.
qint64 nextSceneItemNumber(const QJsonObject& scene) {
    qint64 highest = 0;
    const QJsonObject layouts = scene.value("layouts").toObject();
    for (auto layout = layouts.begin(); layout != layouts.end(); ++layout) {
        for (const QJsonValue& item : layout.value().toObject().value("items").toArray()) {
            highest = std::max(highest, item.toObject().value("scene_item_id").toInteger());
        }
    }
    return highest + 1;
}

}  // namespace

TandraFiles::TandraFiles(CoreClient& core, QWidget* window, ToastFunction toast,
                         CollectionOpener openCollection)
    : QObject(window),
      core_(core),
      toast_(std::move(toast)),
      openCollection_(std::move(openCollection)) {}

bool TandraFiles::isOwnFile(const QString& path) {
    return ownfiles::isOwnFile(path);
}

TandraFiles::Kind TandraFiles::kindOf(const QString& path) {
    const QFileInfo info(path);
    // A package is told by its name alone: a drop takes it before anything reads the file.
    if (isOwnFile(path) && !info.isDir()) {
        return Kind::Package;
    }
    if (path.isEmpty() || !info.exists()) {
        return Kind::Missing;
    }
    if (info.isDir()) {
        return QFileInfo(QDir(path).filePath(QStringLiteral("collection.json"))).isFile()
                   ? Kind::Collection
                   : Kind::Folder;
    }
    const QString suffix = info.suffix().toLower();
    if (pictureExtensions().contains(suffix)) {
        return Kind::Picture;
    }
    if (mediaExtensions().contains(suffix)) {
        return Kind::Media;
    }
    if (suffix == QLatin1String("json") && isObsCollectionFile(path)) {
        return Kind::ObsCollection;
    }
    return Kind::Other;
}

bool TandraFiles::open(const QString& path) {
    const QString name = QFileInfo(QDir::cleanPath(path)).fileName();
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const auto gone = [&] { return tr("Couldn't open “%1”: it isn't there anymore.").arg(name); };
    switch (kindOf(path)) {
        case Kind::Collection:
            return openCollection_ && openCollection_(absolute);
        case Kind::Picture:
            return addFileSource(absolute, QStringLiteral("tandra.image"));
        case Kind::Media:
            return addFileSource(absolute, QStringLiteral("tandra.media"));
        case Kind::ObsCollection:
            return offerObsImport(absolute);
        case Kind::Missing:
            toast_(gone(), 8000);
            break;
        case Kind::Folder:
            toast_(tr("“%1” isn't a collection: it holds no collection.json.").arg(name), 8000);
            break;
        case Kind::Package:
            if (!QFileInfo::exists(absolute)) {
                toast_(gone(), 8000);
                break;
            }
            if (packagesAvailable()) {
                return openPackage(absolute);
            }
            // Without the core's package entry nothing could inspect or apply it.
            toast_(tr("Studio can't open “%1” yet.").arg(name), 6000);
            break;
        case Kind::Other:
            toast_(tr("Studio can't open “%1”: it isn't a collection, a picture or a media file.")
                       .arg(name),
                   8000);
            break;
    }
    qInfo().noquote() << "open:" << path << "was not opened";
    return false;
}

bool TandraFiles::offerObsImport(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    if (!obsImporter_) {
        toast_(tr("“%1” is an OBS scene collection: bring it in with Collection › Import from OBS…")
                   .arg(name),
               8000);
        return false;
    }
    QMessageBox box(QMessageBox::Question, importTitle(ImportSource::Obs),
                    tr("“%1” is an OBS scene collection.").arg(name), QMessageBox::NoButton,
                    qobject_cast<QWidget*>(parent()));
    box.setInformativeText(tr("Import it as a new collection beside yours? The OBS file isn't "
                              "changed."));
    QPushButton* import = box.addButton(tr("Import"), QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(import);
    box.exec();
    return box.clickedButton() == import && obsImporter_(path);
}

bool TandraFiles::addFileSource(const QString& path, const QString& typeId) {
    const StateReaders& state = core_.readers();
    const QString sceneId = state.editScene();
    const QString canvasId = state.editCanvas().value("id").toString();
    // The core takes no second source of a name: opening a file again gives "Logo 2".
    QString base = QFileInfo(path).completeBaseName();
    if (base.trimmed().isEmpty()) {
        base = QFileInfo(path).fileName();
    }
    const QString name = uniqueName(state, base);
    if (sceneId.isEmpty() || canvasId.isEmpty()) {
        toast_(tr("There's no scene to add “%1” to.").arg(QFileInfo(path).fileName()), 6000);
        return false;
    }
    const QString sourceId = CoreClient::newId();
    QJsonArray commands{QJsonObject{
        {"cmd", "create_source"},
        {"id", sourceId},
        {"type_id", typeId},
        {"name", name},
        {"props",
         QJsonObject{{"values", QJsonObject{{"file", QJsonObject{{"t", "path"}, {"v", path}}}}}}}}};
    for (const QJsonValue& command : core_.ensureLayoutCommand(sceneId)) {
        commands.append(command);
    }
    // On top of the scene, at the canvas's top left in the file's own size.
    const QJsonObject placement{{"kind", "free"},
                                {"transform", QJsonObject{{"pos", QJsonArray{0, 0}},
                                                          {"anchor", QJsonArray{0, 0}},
                                                          {"scale", QJsonArray{1, 1}},
                                                          {"rotation", 0}}}};
    commands.append(QJsonObject{
        {"cmd", "add_item"},
        {"scene", sceneId},
        {"canvas", canvasId},
        {"item",
         QJsonObject{{"id", CoreClient::newId()},
                     {"scene_item_id", nextSceneItemNumber(state.scene(sceneId))},
                     {"content", QJsonObject{{"kind", "source"}, {"source", sourceId}}},
                     {"visible", true},
                     {"locked", false},
                     {"placement", placement},
                     {"crop", QJsonObject{{"left", 0}, {"right", 0}, {"top", 0}, {"bottom", 0}}},
                     {"blend", "normal"},
                     {"pin_top", false}}}});
    // A refusal reaches the user through the core client's own toast.
    return core_.transact(tr("Add “%1”").arg(name), commands);
}

}  // namespace tandra
