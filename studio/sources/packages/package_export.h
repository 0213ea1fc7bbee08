#pragma once
// What an export of each kind is called and saved as, without widgets.

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <functional>

struct TandraCore;
struct TandraRenderer;

namespace tandra {

// What one export hands its worker: the core's request, and what to draw into the package's
// preview picture ({"kind": "program"}, a scene or a source; empty for no picture).
struct ExportJob {
    QJsonObject request;
    QJsonObject preview;
};

// Writes the package on the calling thread: draws the preview picture first when there is a
// renderer and something to draw, into a private folder made for it in the temporary folder
// (only this user may enter it), adds it to the request only when it was written, and removes
// the folder once the core has answered. Touches no widget.
QJsonObject runExport(TandraCore* core, TandraRenderer* renderer, const ExportJob& job);

// The name of one running export's picture file, told apart by the process and the job.
QString exportPreviewName(quint64 job);

// Draws `what` into a PNG of at most width x height at `path` and answers the core's reply text;
// the core's preview picture entry unless a stand-in is set (tests). An empty function restores
// the core's.
using PreviewPictureEntry = std::function<QByteArray(TandraRenderer* renderer, const QByteArray& what,
                                                     int width, int height, const QByteArray& path)>;
void setPreviewPictureEntry(PreviewPictureEntry entry);

// Characters no file name may hold become "_", the ends are trimmed; nothing left is "Tandra".
QString cleanFileName(const QString& name);
// "tandrascenes", "tandraprofile", "tandrabackup", else "tandrapreset".
QString exportSuffix(const QString& kind);
QString exportFilter(const QString& kind);
// The chosen file with the kind's suffix added unless it has it (any letter case).
QString withExportSuffix(const QString& path, const QString& kind);

}  // namespace tandra
