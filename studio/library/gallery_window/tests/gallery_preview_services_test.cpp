// The studio's gallery draws a theme's card with Theme Studio's own preview: the studio's controls
// styled with the theme, at the size the card asks for.

#include <gtest/gtest.h>

#include <QHash>
#include <QImage>

#include "core/core_client.h"
#include "library/gallery_window/gallery_services.h"
#include "library/gallery_window/gallery_theme_preview.h"
#include "theme/engine/built_in_themes.h"
#include "theme/engine/theme_loader.h"
#include "theme/studio/theme_preview.h"

namespace tandra {
namespace {

TEST(GalleryPreviewServices, AThemesCardIsTheStudioStyledInThatTheme) {
    QHash<QString, QString> paths;
    for (const ThemeSummary& theme : builtInThemes()) {
        paths.insert(theme.id, theme.path);
    }
    ThemeLoader loader(paths);
    loader.setOverride("ember", R"({"format": "tandra-theme/1", "id": "ember", "name": "Ember",
        "extends": "studio-dark", "tokens": {"color.window": "#102030"}})");
    const ThemeLoadResult ember = loader.load("ember");
    ASSERT_TRUE(ember.ok) << ember.errors.join("; ").toStdString();
    CoreClient core;
    const GalleryServices services = studioGalleryServices(core, {}, {});
    ASSERT_TRUE(services.renderThemePreview);
    const QImage picture = services.renderThemePreview(ember.theme, QSize(800, 500));
    ASSERT_EQ(picture.size(), QSize(800, 500));
    // Theme Studio's picture of the theme, not the gallery's painted sketch.
    EXPECT_EQ(picture, renderThemePreview(ember.theme, QSize(800, 500)));
    EXPECT_NE(picture, paintThemePreview(ember.theme, QSize(800, 500)));
}

}  // namespace
}  // namespace tandra
