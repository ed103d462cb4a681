#pragma once

#include <QtCore/QString>
#include <QtCore/QtGlobal>

// What one link asks for, with the arguments its action needs.
struct UrlLink
{
    enum class Kind {
        Refused,            // see refusal
        PortalLogin,        // tamselo-connect://qpn-login?idUser=..&email=..&token=..&state=..
        ActivateProfile,    // tamselo-connect://activate-profile?id=..
        QuickConnect,       // tamselo-connect://qtc...
        RemoteProduct,      // tamselo-connect://remote-product...
        ReleaseNotes,       // tamselo-connect://fwclpv?..=0x<pid>&..=<ver>&..=<notes>
        QuickConnectShort,  // https://<short-link host>/qtc...
        RemoteProductShort, // https://<short-link host>/tcrp...
        ProfileShort,       // https://<short-link host>/tccp...?id=..
        Web,                // any other https link: the browser's
    };

    Kind kind = Kind::Refused;
    QString link;          // the whole link as received
    QString refusal;       // why it was refused; never contains query values
    QString userId;        // PortalLogin
    QString email;         // PortalLogin
    QString token;         // PortalLogin: a secret, never log it
    QString state;         // PortalLogin: the state of the sign-in page that led here
    QString profileId;     // ActivateProfile, ProfileShort
    quint16 productId = 0; // ReleaseNotes
    quint32 fwVersion = 0; // ReleaseNotes
    QString releaseNotes;  // ReleaseNotes

    // Links handed on through urlReceived (scheme actions, profile short
    // link); the quick-connect and remote-product short links go straight on.
    bool viaUrlReceived() const;
};

// Parses links that arrive from the command line, from any local process of
// this user or from pages that open a link. Everything is data: the
// program's scheme with its five actions and the three short links of one
// host are carried out; any other well-formed https link may only be given
// to the browser; everything else is refused.
class UrlLinkParser
{
public:
    // Longer links are refused unread; a link with release notes fits well.
    static constexpr qsizetype kMaxLinkLength = 8192;

    static QString shortLinkHost();
    static UrlLink parse(const QString& link);
};
