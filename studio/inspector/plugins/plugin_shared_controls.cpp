#include "inspector/plugins/plugin_shared_controls.h"

#include <QSignalBlocker>

#include <utility>

#include "sources/typed_values.h"
#include "widgets/font_picker.h"
#include "widgets/wrap_check_box.h"

namespace tandra {

PluginControl sharedPluginControl(const QJsonObject& prop, QObject* context,
                                  std::function<void(const QJsonObject&)> send) {
    const QString type = prop.value("type").toString();
    if (type == QLatin1String("bool")) {
        // The label as the schema gives it, shown with its "&" rather than as a mnemonic.
        auto* box =
            new WrapCheckBox(prop.value("label").toString().replace('&', QStringLiteral("&&")));
        QObject::connect(box, &QCheckBox::toggled, context,
                         [send = std::move(send)](bool on) { send(typedBool(on)); });
        return {box, [box](const QJsonObject& value) {
                    const QSignalBlocker quiet(box);
                    box->setChecked(value.value("v").toBool(false));
                }};
    }
    if (type == QLatin1String("font")) {
        auto* picker = new FontPicker;
        QObject::connect(
            picker, &FontPicker::familyChosen, context,
            [send = std::move(send)](const QString& family) { send(typedText(family)); });
        // Setting the family emits nothing, so no blocking is needed.
        return {picker, [picker](const QJsonObject& value) {
                    picker->setFamily(value.value("v").toString());
                }};
    }
    return {};
}

}  // namespace tandra
