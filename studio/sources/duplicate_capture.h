#pragma once
// Before a second capture of something a source already captures (a display, a window, the game
// in front, a camera or capture card, a microphone): which sources do, and the question.

#include <QJsonObject>
#include <QList>
#include <QString>

class QWidget;

namespace tandra {

class CoreClient;

struct SameCaptureSource {
    QString id{};
    QString name{};
    QString typeId{};
    // "display", "window", "game", "device" or "microphone".
    QString what{};
};

enum DuplicateCaptureChoice { UseExisting = 0, Mirror = 1, Separate = 2, Cancel = 3 };

// The sources of the open collection that capture what a new source of the type with these
// settings (its typed values) would, first by name as the core sorts them; none for a type that
// captures nothing or without a core.
QList<SameCaptureSource> findSameCaptureSources(const CoreClient& client, const QString& typeId,
                                                const QJsonObject& settings);

// The question's first sentence for the match's kind.
QString sameCaptureHeadline(const SameCaptureSource& match);

// The "Already captured" question, modal over `parent`: `others` more sources capture the same;
// `visual` offers a mirror. Closing it is Cancel.
DuplicateCaptureChoice askDuplicateCapture(QWidget* parent, const SameCaptureSource& match,
                                           int others, bool visual);

}  // namespace tandra
