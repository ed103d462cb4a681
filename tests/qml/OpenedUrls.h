#pragma once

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
};
