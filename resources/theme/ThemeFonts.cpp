#include "ThemeFonts.h"

#include <QtGui/QFontDatabase>

namespace ThemeFonts {

QStringList resourcePaths()
{
    // The icon font comes last: the text faces are registered first so that
    // "Roboto" is settled before anything asks for a fallback.
    const char* const faces[] = {"Black",        "BlackItalic", "Bold",        "BoldItalic",
                                 "Italic",       "Light",       "LightItalic", "Medium",
                                 "MediumItalic", "Regular",     "Thin",        "ThinItalic"};
    QStringList paths;
    for (const char* face : faces)
        paths << QStringLiteral(":/theme/fonts/Roboto-%1.ttf").arg(QLatin1String(face));
    paths << QStringLiteral(":/theme/fonts/MaterialIcons-Regular.ttf");
    return paths;
}

bool registerApplicationFonts()
{
    bool ok = true;
    const QStringList paths = resourcePaths();
    for (const QString& path : paths)
        ok = QFontDatabase::addApplicationFont(path) >= 0 && ok;
    return ok;
}

} // namespace ThemeFonts
