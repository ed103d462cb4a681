#include "devices/kxbus/KxbusScenario.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <cmath>

namespace {

QVariant valueOf(const QJsonValue& v)
{
    if (v.isString()) {
        const QString text = v.toString();
        if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
            bool ok = false;
            const qlonglong n = text.mid(2).toLongLong(&ok, 16);
            if (ok)
                return n;
        }
        return text;
    }
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
            return qlonglong(d);
        return d;
    }
    if (v.isBool())
        return v.toBool() ? 1 : 0;
    return {};
}

// Only item paths below the service: "/" and at least one name, no "..".
bool isItemPath(const QString& path)
{
    return path.size() > 1 && path.startsWith(QLatin1Char('/')) &&
           !path.contains(QLatin1String("//")) && !path.split(QLatin1Char('/')).contains("..");
}

} // namespace

bool KxbusScenario::load(const QByteArray& json, QString* error)
{
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parse);
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (parse.error != QJsonParseError::NoError)
        return fail(parse.errorString());
    if (!doc.isObject())
        return fail(QStringLiteral("not a JSON object"));
    const QJsonObject root = doc.object();

    const double delay = root.value(QLatin1String("echoDelayMs")).toDouble(0);
    if (!std::isfinite(delay) || delay < 0 || delay > MaxEchoDelayMs)
        return fail(QStringLiteral("echoDelayMs out of range"));

    const double answer = root.value(QLatin1String("answerDelayMs")).toDouble(0);
    if (!std::isfinite(answer) || answer < 0 || answer > MaxEchoDelayMs)
        return fail(QStringLiteral("answerDelayMs out of range"));

    QHash<QString, QVariant> items;
    const QJsonObject itemObject = root.value(QLatin1String("items")).toObject();
    for (auto it = itemObject.begin(); it != itemObject.end(); ++it) {
        if (!isItemPath(it.key()))
            return fail(QStringLiteral("not an item path: ") + it.key());
        const QVariant value = valueOf(it.value());
        if (!value.isValid())
            return fail(QStringLiteral("no value for ") + it.key());
        items.insert(it.key(), value);
    }

    QHash<QString, Setting> settings;
    const QJsonObject settingObject = root.value(QLatin1String("settings")).toObject();
    for (auto it = settingObject.begin(); it != settingObject.end(); ++it) {
        if (!isItemPath(it.key()) || !it.value().isObject())
            return fail(QStringLiteral("not a setting: ") + it.key());
        const QJsonObject s = it.value().toObject();
        Setting setting{
            valueOf(s.value(QLatin1String("value"))), valueOf(s.value(QLatin1String("min"))),
            valueOf(s.value(QLatin1String("max"))), valueOf(s.value(QLatin1String("default")))};
        if (!setting.value.isValid())
            return fail(QStringLiteral("no value for ") + it.key());
        settings.insert(it.key(), setting);
    }

    mEchoDelayMs = int(delay);
    mAnswerDelayMs = int(answer);
    mItems = std::move(items);
    mSettings = std::move(settings);
    return true;
}

bool KxbusScenario::accepts(const QString& path, const QVariant& value) const
{
    const auto it = mSettings.constFind(path);
    if (it == mSettings.constEnd())
        return true;
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    if (it->min.isValid() && v < it->min.toDouble())
        return false;
    if (it->max.isValid() && v > it->max.toDouble())
        return false;
    return true;
}
