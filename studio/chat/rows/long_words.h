#pragma once
// Chat texts as rich text that wraps in time linear in their length. A row's layout looks for
// the end of a word on every line it fills, so one word of n characters would take time
// quadratic in n (seconds for a few hundred kilobytes). A run of more than `longWordRun`
// characters without white space gets a zero-width space after each of its characters (whole
// graphemes), which lets the layout wrap it anywhere; shorter words wrap at their ends as before.

#include <QString>

namespace tandra::chat {

inline constexpr int longWordRun = 32;

// The text with long runs made breakable, not escaped.
QString breakableText(const QString& text);
// The same, escaped for rich text.
QString wrappingHtml(const QString& text);

}  // namespace tandra::chat
