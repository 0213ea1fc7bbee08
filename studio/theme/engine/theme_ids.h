#pragma once
// The small rules that name new themes: the id made from a name, an id not yet taken, the check of
// a typed id, and the "My %1" decoration of a copied theme's name.

#include <QString>

#include <functional>

namespace tandra {

QString themeSlug(const QString& name);
// `taken` may be empty: then the slug itself.
QString uniqueThemeId(const QString& name, const std::function<bool(const QString&)>& taken);
// As typed, without trimming.
bool isValidThemeId(const QString& id);
QString applyNamePattern(const QString& name, const QString& pattern);

}  // namespace tandra
