#pragma once
// The camera rows' lists: the video devices (the shared capture listing's), the core's audio
// endpoints, the stored device's modes and the rates offered at the stored size.

#include <QJsonArray>
#include <QJsonObject>

namespace tandra {

struct CameraLists {
    // [{"about","id","identity","instance","kind","name"}]
    QJsonArray devices{};
    // The core's audio endpoints.
    QJsonArray audio{};
    // The stored device's modes [{"format","fps","height","width",...}].
    QJsonArray modes{};
    // The rates offered at the stored size [{"fps","from","native"}].
    QJsonArray rates{};
};

// `devices`: the video devices as the shared capture listing has them.
CameraLists cameraLists(const QJsonObject& source, const QJsonArray& devices);

}  // namespace tandra
