#pragma once
// The files behind sources: file dialog filters for pictures and media, the paths a source's
// list names with its folders opened up, the texture that goes with an input overlay layout,
// and the source that really supplies a mirror's, dynamic picture's or switcher's picture.

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include "diagnostics/source_files.h"

namespace tandra {

class CoreClient;

// "%1 (%2);;%3 (*)": the label with "*.ext" patterns, then every file.
QString fileDialogFilter(const QString& label, const QStringList& extensions);
QString pictureFileFilter();
QString mediaFileFilter();

// The source's paths (diagnostics/source_files.h) with its folders opened to their pictures.
QStringList sourcePictureFiles(const QJsonObject& source);
// The picture beside an input overlay layout file that goes with it, or empty.
QString layoutTexturePath(const QString& layoutPath);

// The source whose picture this one shows, followed through at most seven mirrors, dynamic
// pictures and switchers; empty for a chain that ends nowhere or goes round.
QJsonObject underlyingSource(const CoreClient& core, const QJsonObject& source);

}  // namespace tandra
