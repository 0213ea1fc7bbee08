#pragma once
// What the program's own package files have in common: their kinds and names, the one channel
// through which every package operation reaches the core, the start folder of the file dialogs,
// the size text and the settings as one flat object. The core's package entry may be missing
// from the core this runs with: the channel then answers that packages are not available yet.

#include <QJsonObject>
#include <QString>

#include <functional>

struct TandraCore;

namespace tandra {

// One package request {"op", ...} and its reply; a missing entry or an unreadable answer gives
// an object without a true "ok".
QJsonObject coreBundleRequest(TandraCore* core, const QJsonObject& request);

// Stands in for the core's package entry (tests); an empty function restores the core's.
using PackageChannel = std::function<QJsonObject(TandraCore* core, const QJsonObject& request)>;
void setPackageChannel(PackageChannel channel);

// Whether package requests reach anything: the core's entry, or a stand-in.
bool packagesAvailable();

// The sentence a missing package entry answers with.
QString packagesUnavailableText();

QString packageKindName(const QString& kind);
QString packageActionLabel(const QString& kind);
// Where the file dialogs of packages and imports start: the documents folder while it is there,
// else the home folder. A file dialog given a folder that isn't there takes it for a file and
// starts with the folder's name in its name box.
QString defaultPackageFolder();
// "1023 bytes", "2 KB", "5.0 MB", "16 MB", "3.0 GB".
QString sizeText(double bytes);
// Every key of the default settings store as one member of a flat object.
QJsonObject settingsSnapshot();

}  // namespace tandra
