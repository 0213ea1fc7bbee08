#include "inspector/chrome/layout_size_row.h"

#include <QCoreApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QWidget>

#include "inspector/typed_values.h"

namespace tandra::inspector {
namespace {

QString panelText(const char* text) {
    return QCoreApplication::translate("tandra::InspectorPanel", text);
}

}  // namespace

LayoutSizeRow::LayoutSizeRow(QLabel* label, QWidget* button, Sizes sizes)
    : QObject(button), label_(label), button_(button), sizes_(std::move(sizes)) {
    update();
}

void LayoutSizeRow::update() {
    if (!button_) {
        return;
    }
    const QSize stored = sizes_.stored ? sizes_.stored() : QSize();
    QSize live;
    const bool liveValid = sizes_.live && sizes_.live(&live) && live.isValid();
    if (label_) {
        const QString text = stored.isValid()
                                 ? QStringLiteral("%1 × %2").arg(stored.width()).arg(stored.height())
                                 : panelText("Not set yet");
        if (label_->text() != text) {
            label_->setText(text);
        }
    }
    const QString tip = liveValid ? panelText("Use the size the card sends now (%1 × %2). Crops keep "
                                              "their pixel numbers, so they may need redoing.")
                                        .arg(live.width())
                                        .arg(live.height())
                                  : panelText("The card isn't sending a picture right now");
    if (button_->toolTip() != tip) {
        button_->setToolTip(tip);
    }
    button_->setEnabled(liveValid && live != stored);
}

QSize layoutSizeOf(const QJsonObject& values) {
    static const QRegularExpression sizeKey(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$"));
    const QRegularExpressionMatch match =
        sizeKey.match(storedText(values, QStringLiteral("layout_size")));
    if (!match.hasMatch()) {
        return {};
    }
    const QSize size(match.captured(1).toInt(), match.captured(2).toInt());
    return size.width() > 0 && size.height() > 0 ? size : QSize();
}

}  // namespace tandra::inspector
