#pragma once

#include "trends/TrendsState.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

class TrendsDecoder;

// The trends object that settings files and backups carry: version 2 holds
// the push replies as received with the time chain that times them, the
// older version 1 the timed values as rows.
class TrendsJsonCodec
{
public:
    TrendsJsonCodec(TrendsState& state, TrendsDecoder& decoder);

    // The document {"trends": {...}}; version 1 when `asRows` and no reply
    // is held but values are.
    QJsonDocument toJson(bool asRows) const;
    QJsonObject buildJsonData_v2() const;
    QJsonArray buildJsonData_v1() const;
    void loadJsonData_v2(const QJsonObject& trends);
    void loadJsonData_v1(const QJsonObject& trends);

    // The version of a trends object handed over from QML or a settings
    // file (1 without one), or 0, with `why` set, when it is refused.
    static int acceptedVersion(const QVariantMap& trends, QString* why);
    // Why a trends object is refused for its size or content, or an empty
    // text.
    static QString refusal(const QJsonObject& trends);

private:
    TrendsState& mState;
    TrendsDecoder& mDecoder;
};
