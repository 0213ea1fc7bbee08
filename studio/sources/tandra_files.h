#pragma once
// Opening a file the user hands the main window (dropped, given at start, passed on by a later
// launch): a collection folder switches the studio to it, a picture or a media file becomes a
// source with a layer in the edited scene. The program's own packages need the import sheet,
// which this build lacks: they, and every other kind, are refused with a toast.

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace tandra {

class CoreClient;

class TandraFiles : public QObject {
    Q_OBJECT

  public:
    // Shows a text for that many milliseconds.
    using ToastFunction = std::function<void(const QString& text, int msec)>;
    // Switches the studio to a collection folder; true when it is open.
    using CollectionOpener = std::function<bool(const QString& folder)>;

    TandraFiles(CoreClient& core, QWidget* window, ToastFunction toast,
                CollectionOpener openCollection);

    // The program's own package kinds, by the file's suffix in any letter case; nothing is read.
    static bool isOwnFile(const QString& path);
    // A collection folder, a picture or a media file, by what the path names.
    enum class Kind { Missing, Collection, Folder, Package, Picture, Media, Other };
    static Kind kindOf(const QString& path);
    // Opens the file as its kind asks; true when it was taken.
    bool open(const QString& path);

  private:
    // One undoable batch: the source showing the file and its layer on top of the edited scene.
    bool addFileSource(const QString& path, const QString& typeId);

    CoreClient& core_;
    ToastFunction toast_;
    CollectionOpener openCollection_;
};

}  // namespace tandra
