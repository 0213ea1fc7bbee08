#pragma once
// The camera rows' lists asked of the core: its video devices, its audio endpoints, the stored
// device's modes and the rates offered at the stored size.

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

CameraLists cameraLists(const QJsonObject& source);

}  // namespace tandra
