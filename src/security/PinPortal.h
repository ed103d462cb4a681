#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

// The portal account's storage of settings-lock passwords, as the PIN store
// uses it. The account lives in a higher layer; it hands the PIN store an
// implementation of this. Each request returns false, and then calls no
// handler, while the account is signed out; otherwise exactly one handler
// runs later, on this thread.
class PinPortal
{
public:
    using Success = std::function<void(QByteArray)>;
    using Error = std::function<void(QString)>;

    virtual ~PinPortal() = default;
    virtual bool signedIn() const = 0;
    virtual int userId() const = 0;
    virtual bool getPins(Success onSuccess, Error onError) = 0;
    virtual bool updatePins(const QString& body, Success onSuccess, Error onError) = 0;
    virtual bool deletePins(const QList<QPair<QString, QDateTime>>& pins, Success onSuccess,
                            Error onError) = 0;
};

// The portal's JSON, which is outside input: every reader takes any bytes.
namespace PinPortalJson {

struct Record
{
    QString serial;
    // One to eight decimal digits; records with anything else are dropped.
    QString password;
    QDateTime modificationDate;
    QDateTime updatedOn;
};

// The records of a listing, in order; nothing when the reply does not report
// success. Records without a serial or with a password that is not one to
// eight digits are left out.
std::optional<QList<Record>> parseListing(const QByteArray& body);
// The serials that an upload reply confirms.
QSet<QString> parseUpdateReply(const QByteArray& body);
// The serials that a deletion reply names; nothing when it does not report
// success.
std::optional<QStringList> parseDeleteReply(const QByteArray& body);

struct Upload
{
    int userId = 0;
    QString serial;
    int pin = 0;
    QDateTime modificationDate;
};
QString uploadBody(const QList<Upload>& entries);

} // namespace PinPortalJson
