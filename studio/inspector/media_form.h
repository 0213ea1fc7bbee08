#pragma once
// The settings of a picture file source and of a video or sound file source as pure
// descriptions: which file, the random pick among further pictures, the playback speed and the
// playback flags, with the rows that follow whether a playlist is there.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include "inspector/form_field.h"

namespace tandra {

bool isImageSource(const QJsonObject& source);
bool isMediaSource(const QJsonObject& source);

// The rows of a picture source: "file", "random_pick".
QList<FormField> imageForm(const QJsonObject& source);
// The rows of a video or sound source: "file" (hidden while a playlist plays), "speed" and the
// flags "loop", "shuffle" (shown with a playlist only), "restart_when_shown", "clear_when_done",
// "unload_when_hidden". Values missing from the source read as the defaults, or as the settings a
// source brought from an imported collection.
QList<FormField> mediaForm(const QJsonObject& source);

// What a file row shows for a stored path: the file's name, or "<name> (not found)".
QString fileLabelText(const QString& path);

// The playlist a choice of further files makes: the source's file (when it has one) followed by
// the chosen paths, in the dialog's order; empty when nothing was chosen.
QJsonArray playlistAfterChoice(const QString& currentFile, const QStringList& chosen);

// The row the "Playlist…" button of a media file row commits its choice as.
FormField playlistRow();

// The image file dialog's filter (the media one is the sources' mediaFileFilter()).
QString imageFileFilter();

}  // namespace tandra
