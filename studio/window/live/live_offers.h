#pragma once
// The questions a change of destinations asks while live: going live on the added ones now, the
// vertical canvas turned on for a destination that sends it, and hiding the vertical canvas once
// nothing sends it; and what the Raid entry says when no place it's live on can raid.

#include <QJsonArray>
#include <QString>

class QMessageBox;
class QPushButton;

namespace tandra::liveoffers {

// Each fills the box's title, texts and buttons and answers its accepting (default) button.
QPushButton* fillGoLiveNow(QMessageBox& box, const QString& names);
QPushButton* fillTurnOnVertical(QMessageBox& box, const QString& name, bool hasVerticalCanvas);
QPushButton* fillHideVertical(QMessageBox& box);

// Whether hiding the vertical canvas is worth asking: it is active and no saved platform sends it.
bool hideVerticalWorthAsking(bool verticalActive, const QJsonArray& savedPlatforms);

QString noRaidText();

}  // namespace tandra::liveoffers
