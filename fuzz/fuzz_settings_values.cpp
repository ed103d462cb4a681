// Reads the values of mutated settings files in ranges of their paths, the
// way a big file's are read, with ranges small enough that a short input
// makes many of them. Whatever the ranged read takes must be what the
// document makes of the whole text: the same values under the same paths,
// the same rest of the file, and a text the document refuses must be
// refused (a range that does not parse empties the text).

#include "settings/SettingsValues.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonParseError>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// The document's object without its values.
QJsonObject rest(QJsonObject root)
{
    root.remove(QStringLiteral("data"));
    return root;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool installed = (qInstallMessageHandler(&quiet), true);
    Q_UNUSED(installed);

    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    QByteArray text = input;
    SettingsValues values;
    SettingsValues::Ranging ranging;
    ranging.minimumText = 0;
    ranging.rangeBytes = 24;
    const bool taken = SettingsValues::takeFrom(text, values, ranging);
    QJsonParseError wholeError;
    const QJsonDocument whole = QJsonDocument::fromJson(input, &wholeError);
    if (!taken) {
        // Left for the whole parse, untouched; or a range that did not
        // parse emptied it, for a text the document refuses too.
        if (text.isEmpty() && !input.isEmpty() && wholeError.error == QJsonParseError::NoError)
            std::abort();
        if (!text.isEmpty() && text != input)
            std::abort();
        return 0;
    }

    QJsonParseError restError;
    const QJsonDocument left = QJsonDocument::fromJson(text, &restError);
    const bool wholeSound = wholeError.error == QJsonParseError::NoError && whole.isObject();
    const bool rangedSound = restError.error == QJsonParseError::NoError && left.isObject();
    if (wholeSound != rangedSound)
        std::abort();
    if (!wholeSound)
        return 0;
    if (rest(whole.object()) != rest(left.object()))
        std::abort();
    const QJsonObject expected = whole.object().value(QStringLiteral("data")).toObject();
    if (values.size() != expected.size())
        std::abort();
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it) {
        if (values.jsonValue(it.key()) != it.value())
            std::abort();
    }
    return 0;
}
