#pragma once
// What the Go live window asks of the main window, handed over once as plain functions: the
// audio routing plan it shows, the viewer-mix summary widget, the hint when the stream's sound
// waits for an application, and the editor of one saved platform. Process-wide; unset ones
// answer their empty value.

#include <QJsonObject>
#include <QString>

#include <functional>

class QWidget;

namespace tandra::golive {

using AudioPlanProvider = std::function<QJsonObject()>;
using MixSummaryFactory = std::function<QWidget*(QWidget* parent)>;
using SilentHintProvider = std::function<QString()>;
// Opens the editor of the saved platform with that id on `parent`; the saved record once the
// editor was accepted, else an empty object.
using PlatformEditorProvider = std::function<QJsonObject(const QString& platformId, QWidget* parent)>;

void setAudioPlanProvider(AudioPlanProvider provider);
void setMixSummaryFactory(MixSummaryFactory factory);
void setSilentHintProvider(SilentHintProvider provider);
void setPlatformEditorProvider(PlatformEditorProvider provider);

QJsonObject audioPlan();
// Null when no factory is set.
QWidget* mixSummary(QWidget* parent);
QString silentHint();
bool canEditPlatforms();
QJsonObject editPlatform(const QString& platformId, QWidget* parent);

}  // namespace tandra::golive
