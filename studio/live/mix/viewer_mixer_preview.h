#pragma once
// The mixer an Orbisk viewer gets over Quillet, as the viewer-mix window shows it: a Master
// fader, a fader per track with its own slider, and the viewer-side groups with their tracks.
// The faders of plain sources are live: they set where every viewer's slider starts.

#include <QFrame>
#include <QJsonObject>

class QVBoxLayout;

namespace tandra {

class CoreClient;

class ViewerMixerPreview : public QFrame {
    Q_OBJECT

  public:
    explicit ViewerMixerPreview(CoreClient& core, QWidget* parent = nullptr);

    // Replaces everything shown with the plan's "mixer".
    void showPlan(const QJsonObject& plan);

  private:
    QWidget* makeRow(const QString& label, double volume, bool muted, const QString& kind,
                     const QString& source, bool nameStyle, int indent);

    CoreClient* core_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
};

}  // namespace tandra
