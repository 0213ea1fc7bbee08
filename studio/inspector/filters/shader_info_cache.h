#pragma once
// The core's description of a shader filter (name, parameters, why it is not ready), asked once
// per shader, file and file modification time: refreshing a card never compiles the shader again.

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QString>

#include <functional>

namespace tandra {

class ShaderInfoCache {
  public:
    using Describe = std::function<QJsonObject(const QJsonObject& filter)>;

    // The core's shader description when no describer is given.
    explicit ShaderInfoCache(Describe describe = {});

    QJsonObject info(const QJsonObject& filter);
    void setDescriber(Describe describe);

  private:
    Describe describe_;
    QHash<QString, QJsonObject> known_;
};

// The core's description of the filter; empty when it gives none.
QJsonObject coreShaderInfo(const QJsonObject& filter);

}  // namespace tandra
