#include "window/live/live_offers.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>

#include "window/live/destinations.h"

namespace tandra::liveoffers {
namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("LiveOffers", text);
}

QPushButton* fill(QMessageBox& box, const QString& title, const QString& text,
                  const QString& informative, const QString& accept, const QString& reject) {
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(title);
    box.setText(text);
    box.setInformativeText(informative);
    QPushButton* yes = box.addButton(accept, QMessageBox::AcceptRole);
    box.addButton(reject, QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    return yes;
}

}  // namespace

QPushButton* fillGoLiveNow(QMessageBox& box, const QString& names) {
    return fill(box, tr("Go live now?"), tr("Go live on %1 now?").arg(names),
                tr("You're live. It starts beside what's already going out, which carries on as "
                   "it is. Not now: it goes live with the rest next time."),
                tr("Go live now"), tr("Not now"));
}

QPushButton* fillTurnOnVertical(QMessageBox& box, const QString& name, bool hasVerticalCanvas) {
    return fill(box, tr("Vertical canvas"), tr("%1 sends the vertical canvas. Turn it on?").arg(name),
                hasVerticalCanvas
                    ? tr("Your vertical layouts were kept and come back as they were.")
                    : tr("It's a second, 1080 × 1920 canvas next to your horizontal one. Your "
                         "scenes show on it fitted until you give them a vertical layout."),
                tr("Turn it on"), tr("Not now"));
}

QPushButton* fillHideVertical(QMessageBox& box) {
    return fill(box, tr("Vertical canvas"), tr("No destination sends the vertical canvas now. Hide it?"),
                tr("Hidden, it isn't rendered or shown. Its layouts are kept for when you turn it "
                   "back on (Settings › Video)."),
                tr("Hide it"), tr("Keep it"));
}

bool hideVerticalWorthAsking(bool verticalActive, const QJsonArray& savedPlatforms) {
    if (!verticalActive) {
        return false;
    }
    for (const QJsonValue& platform : savedPlatforms) {
        if (destinations::platformCanvas(platform.toObject()) == QLatin1String("vertical")) {
            return false;
        }
    }
    return true;
}

QString noRaidText() {
    return tr("None of the places you're live on can raid.");
}

}  // namespace tandra::liveoffers
