#pragma once
// What the narrow-layout checks share: larger type across the whole front end through an in-memory
// theme that extends the user's and changes only the type sizes, fixed waits with the GUI turning,
// the text form of a rectangle, widget pictures in the check's folder and the report of failures.

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

namespace tandra::selftest {

// The four type-size tokens of a theme.
struct TypeSizes {
    int body = 0;
    int small = 0;
    int caption = 0;
    int title = 0;
};

// Rounds half away from zero.
int roundHalfAway(double value);
// The compact theme document for `px` of body type: the other sizes scaled from `base` as body is.
QByteArray typeSizeDocument(const QString& id, const QString& name, const QString& extends, int px,
                            const TypeSizes& base);

class TypeSizeOverride {
  public:
    // Reads the active theme's id and type sizes now, before the first layout.
    TypeSizeOverride(QString id, QString name, QStringList& failures, bool zeroRestores = false);
    // Applies `px` of body type, or puts the user's theme back for the base size (and for 0 when
    // zero restores); a refused apply is recorded as "couldn't apply <px> px type".
    void apply(int px);
    const TypeSizes& base() const { return base_; }
    const QString& previousTheme() const { return previous_; }

  private:
    QString id_;
    QString name_;
    QString previous_;
    TypeSizes base_;
    QStringList& failures_;
    bool zeroRestores_;
};

// Returns after at least `ms` milliseconds during which the GUI thread kept serving its events.
void pumpEvents(int ms);
// "x,y wxh".
QString rectText(const QRect& rect);
// The whole widget saved as <folder>/<name>.png; a failed save is not reported.
void saveWidgetShot(QWidget* widget, const QString& folder, const QString& name);
// One info line "<fail word> <failure>" per failure in order, or the ok line when there is none;
// gives 0 without failures, else `failCode`.
int reportFailures(const QString& failWord, const QStringList& failures, const QString& okLine, int failCode);

}  // namespace tandra::selftest
