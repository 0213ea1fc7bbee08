#include "window/live/go_live_providers.h"

namespace tandra::golive {
namespace {

struct Providers {
    AudioPlanProvider audioPlan;
    MixSummaryFactory mixSummary;
    SilentHintProvider silentHint;
    PlatformEditorProvider platformEditor;
};

// Set and read on the GUI thread only.
Providers& providers() {
    static Providers kept;
    return kept;
}

}  // namespace

void setAudioPlanProvider(AudioPlanProvider provider) {
    providers().audioPlan = std::move(provider);
}

void setMixSummaryFactory(MixSummaryFactory factory) {
    providers().mixSummary = std::move(factory);
}

void setSilentHintProvider(SilentHintProvider provider) {
    providers().silentHint = std::move(provider);
}

void setPlatformEditorProvider(PlatformEditorProvider provider) {
    providers().platformEditor = std::move(provider);
}

QJsonObject audioPlan() {
    return providers().audioPlan ? providers().audioPlan() : QJsonObject();
}

QWidget* mixSummary(QWidget* parent) {
    return providers().mixSummary ? providers().mixSummary(parent) : nullptr;
}

QString silentHint() {
    return providers().silentHint ? providers().silentHint() : QString();
}

bool canEditPlatforms() {
    return static_cast<bool>(providers().platformEditor);
}

QJsonObject editPlatform(const QString& platformId, QWidget* parent) {
    return providers().platformEditor ? providers().platformEditor(platformId, parent) : QJsonObject();
}

}  // namespace tandra::golive
