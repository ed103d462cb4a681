#include "app/theme/ThemeFonts.h"

#include <QtGui/QFontDatabase>

namespace ThemeFonts {

QStringList resourcePaths(Faces faces)
{
    // The icon font comes last: the text faces are registered first so that
    // "Roboto" is settled before anything asks for a fallback.
    const char* const firstPage[] = {"Bold", "Medium", "Regular"};
    const char* const others[] = {"Black",       "BlackItalic",  "BoldItalic", "Italic",    "Light",
                                  "LightItalic", "MediumItalic", "Thin",       "ThinItalic"};
    QStringList paths;
    auto add = [&paths](const char* face) {
        paths << QStringLiteral(":/theme/fonts/Roboto-%1.ttf").arg(QLatin1String(face));
    };
    if (faces != Faces::Others) {
        for (const char* face : firstPage)
            add(face);
    }
    if (faces != Faces::FirstPage) {
        for (const char* face : others)
            add(face);
    }
    if (faces != Faces::Others)
        paths << QStringLiteral(":/theme/fonts/MaterialIcons-Regular.ttf");
    return paths;
}

bool registerApplicationFonts(Faces faces)
{
    bool ok = true;
    const QStringList paths = resourcePaths(faces);
    for (const QString& path : paths)
        ok = QFontDatabase::addApplicationFont(path) >= 0 && ok;
    return ok;
}

} // namespace ThemeFonts
