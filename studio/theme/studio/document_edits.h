#pragma once
// The rules Theme Studio edits a theme document by, apart from its window: one token set or
// removed (a new accent carrying its hover and pressed colours along), the new theme a user
// starts from the active one, and the id a theme's name proposes.

#include <QJsonValue>
#include <QList>
#include <QString>

#include <functional>

#include "theme/engine/theme_document.h"
#include "theme/engine/theme_list.h"

namespace tandra {

struct Theme;

// A null or undefined value removes the token; either way the user decides it from now on. A
// readable "color.accent" also sets the hover and pressed colours the user has not set, and marks
// them derived.
void setDocumentToken(ThemeDocument& document, const QString& name, const QJsonValue& value);

// A copy of `active` to edit: named by `namePattern` ("My %1") over its name, with the first id of
// that name `taken` refuses, its appearance, and based on it.
ThemeDocument newThemeDocument(const Theme& active, const QString& namePattern,
                               const std::function<bool(const QString&)>& taken);

// Whether a new theme's id would clash in the themes folder `folder` ("<id>.json" or an entry of
// that very name) or in the theme list.
bool themeIdTaken(const QString& id, const QString& folder, const QList<ThemeSummary>& themes);

// The id the document's name proposes: the other themes' ids are free only when the theme listed
// under one carries the document's own name; built-in ids never are.
QString proposedThemeId(const ThemeDocument& document, const QList<ThemeSummary>& themes);

}  // namespace tandra
