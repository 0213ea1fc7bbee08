#pragma once
// The small pieces every gallery page is built of: plain-text labels, fonts set through style
// sheets from the theme's numbers, headings, titled sections, framed sections and the page's
// scroll area.

#include <QString>

class QFrame;
class QLabel;
class QScrollArea;
class QWidget;

namespace tandra::gallerypage {

QLabel* makeLabel(const QString& text, const QString& objectName, bool wordWrap);
// "font-size: %1px; font-weight: %2;", the size rounded half away from zero.
void setLabelFont(QWidget* widget, double size, int weight);
// The theme's number token (0 when the theme lacks it).
int themeNumber(const char* token);
QLabel* sectionHeading(const QString& text, double factor);
QWidget* titledSection(const QString& title, QWidget* content);
QFrame* sectionFrame();
QScrollArea* scrollPage(QWidget* page);
// A label showing the themed icon at that size.
QLabel* iconLabel(const QString& name, bool accent, int size, bool disabled);

}  // namespace tandra::gallerypage
