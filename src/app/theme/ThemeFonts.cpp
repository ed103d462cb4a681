#include "app/theme/ThemeFonts.h"

#include <QtCore/QByteArray>
#include <QtCore/QResource>
#include <QtGui/QFontDatabase>

#include <fontconfig/fontconfig.h>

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
    // The system's fonts are read in first. Read after ours (on the first
    // text drawn), a system face of the same family and style would replace
    // ours: the icons then came from the system's compressed icon font,
    // unpacked at start, and the text from whatever Roboto it has installed.
    QFontDatabase::families();

    bool ok = true;
    const QStringList paths = resourcePaths(faces);
    for (const QString& path : paths) {
        // The faces are stored uncompressed in the program's image, so the
        // font database reads them where they lie instead of keeping a heap
        // copy of each file (about 4.7 MB for all faces) for the life of the
        // process; a compressed one still goes through a copy.
        const QResource resource(path);
        const bool inPlace = resource.isValid() && resource.data() &&
                             resource.compressionAlgorithm() == QResource::NoCompression;
        const int id =
            inPlace
                ? QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
                      reinterpret_cast<const char*>(resource.data()), qsizetype(resource.size())))
                : QFontDatabase::addApplicationFont(path);
        ok = id >= 0 && ok;
    }
    return ok;
}

void readSystemFontConfiguration()
{
    // The font database takes the configuration made here; made twice at
    // once, the library keeps one and drops the other.
    FcInit();
}

} // namespace ThemeFonts
