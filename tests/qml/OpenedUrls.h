#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>

// Stands in for the desktop's browser and file opener while the tests run:
// links that pages open are recorded instead of starting programs here.
class OpenedUrls : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList urls READ urls NOTIFY urlsChanged)

public:
    OpenedUrls()
    {
        for (const QString& scheme : schemes())
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~OpenedUrls() override
    {
        for (const QString& scheme : schemes())
            QDesktopServices::unsetUrlHandler(scheme);
    }

    QStringList urls() const { return m_urls; }

    // A desktop without a web browser: web links go to the platform, which
    // finds no browser on an empty search path and says it opened nothing.
    Q_INVOKABLE void withoutBrowser(bool without)
    {
        static const char* const kept[] = {"PATH", "BROWSER", "DEFAULT_BROWSER"};
        if (without == m_withoutBrowser)
            return;
        m_withoutBrowser = without;
        for (const QString& scheme : {QStringLiteral("http"), QStringLiteral("https")}) {
            if (without)
                QDesktopServices::unsetUrlHandler(scheme);
            else
                QDesktopServices::setUrlHandler(scheme, this, "open");
        }
        for (const char* name : kept) {
            if (without) {
                m_environment[name] = qgetenv(name);
                qunsetenv(name);
            } else if (!m_environment[name].isNull()) {
                qputenv(name, m_environment[name]);
            }
        }
    }
    Q_INVOKABLE void clear()
    {
        m_urls.clear();
        emit urlsChanged();
    }

signals:
    void urlsChanged();

public slots:
    void open(const QUrl& url)
    {
        m_urls << url.toString();
        emit urlsChanged();
    }

private:
    static QStringList schemes()
    {
        return {QStringLiteral("http"),   QStringLiteral("https"),
                QStringLiteral("file"),   QStringLiteral("ftp"),
                QStringLiteral("mailto"), QStringLiteral("tamselo-connect")};
    }

    QStringList m_urls;
    bool m_withoutBrowser = false;
    QHash<QByteArray, QByteArray> m_environment;
};
