#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPersistentModelIndex>
#include <QtCore/QString>
#include <QtCore/QStringList>

QT_BEGIN_NAMESPACE
class QAbstractItemModel;
QT_END_NAMESPACE

/* Keeps the option texts of QML list models in the current language. A
 * ListElement's qsTr() is evaluated once, when the model is built, and a
 * language switch (QQmlEngine::retranslate()) never reaches it; so option
 * lists mark their texts with QT_TR_NOOP(), which stores the English source,
 * and every followed model has the given roles of each row replaced by their
 * translation in the context of the file that declares the model - the
 * context lupdate gave them. Rows added later and texts set by code are taken
 * as new sources; a text without translation stays as it is. GUI thread only. */
class OptionTexts : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Translates the model's rows now and after every retranslate(); a model
    // followed already keeps its first roles.
    void follow(QAbstractItemModel* model, const QStringList& roles);
    void retranslate();

private:
    struct Text
    {
        QString source;
        QString shown;
    };
    struct Followed
    {
        QByteArray context;
        QStringList roles;
        QHash<QPersistentModelIndex, QHash<int, Text>> texts;
        bool writing = false;
    };

    void translateRows(QAbstractItemModel* model, int first, int last);

    QHash<QAbstractItemModel*, Followed> m_models;
};
