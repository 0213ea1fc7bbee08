#include "selftest/hooks/window/parity_scene.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QStringList>

#include "core/core_client.h"
#include "sources/new_source_values.h"
#include "sources/plugins/plugin_wardrobe.h"
#include "sources/source_names.h"
#include "sources/typed_values.h"

namespace tandra::selftest {

QString addParityLayer(CoreClient& client, const QString& typeId, const QString& wanted, const QJsonObject& values) {
    const QString name = uniqueName(client.readers(), wanted);
    const QJsonArray commands = newSourceValues(client, typeId, name, values, false, {});
    if (commands.isEmpty() || !client.transact(QObject::tr("Add %1").arg(wanted), commands)) {
        return {};
    }
    return commands.first().toObject().value("id").toString();
}

void addParityScene(CoreClient& client) {
    const QStringList sources = sourcesById(client.readers().collection()).keys();
    addParityLayer(client, QStringLiteral("tandra.text"), QStringLiteral("Title"),
                   {{"text", typedText(QStringLiteral("Tandra parity: text, aurora, avatar"))}});
    addParityLayer(client, QStringLiteral("tandra.aurora"), QStringLiteral("Aurora"),
                   {{"follow", typedText(sources.join(QLatin1Char(',')))},
                    {"drift", typedFloat(0)},
                    {"edges", typedEnum(QStringLiteral("top"))}});
    const QString model = qEnvironmentVariable("TANDRA_TEST_VRM");
    if (!model.isEmpty() && QFileInfo(model).isFile()) {
        addParityLayer(client, QStringLiteral("plugin.%1/avatar").arg(QLatin1String(avatarsPluginId)),
                       QStringLiteral("Avatar"),
                       {{"model", typedPath(model)},
                        {"width", typedInt(512)},
                        {"height", typedInt(512)},
                        {"framing", typedEnum(QStringLiteral("head"))}});
    }
}

}  // namespace tandra::selftest
