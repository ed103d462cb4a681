#pragma once

#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QStringList>

// Every dialog the program's QML module declares as a type of its own: each
// file whose root object is a Dialog, directly or through other files of the
// module (VDialog, VMessageDialog, DialogInputText, ...). Read from the
// module's resources, so that a dialog added later is found without anyone
// naming it in a test.
class DialogKinds : public QObject
{
    Q_OBJECT

public:
    // qrc URLs of the dialog files, sorted.
    Q_INVOKABLE QStringList urls() const
    {
        QHash<QString, QString> rootType; // type name -> its root object's type
        QHash<QString, QString> url;      // type name -> its file
        QDirIterator it(QStringLiteral(":/qml"), {QStringLiteral("*.qml")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString root = rootTypeOf(QString::fromUtf8(file.readAll()));
            if (root.isEmpty())
                continue;
            const QString name = QFileInfo(path).completeBaseName();
            rootType.insert(name, root);
            url.insert(name, QStringLiteral("qrc") + path);
        }
        QStringList dialogs;
        for (auto type = rootType.cbegin(); type != rootType.cend(); ++type) {
            QSet<QString> seen;
            QString base = type.key();
            while (rootType.contains(base) && !seen.contains(base)) {
                seen.insert(base);
                base = rootType.value(base);
            }
            if (base == QLatin1String("Dialog") && type.key() != QLatin1String("VDialog"))
                dialogs << url.value(type.key());
        }
        dialogs.sort();
        return dialogs;
    }

private:
    // The type of a file's first object, past its imports, pragmas and
    // comments.
    static QString rootTypeOf(QString text)
    {
        static const QRegularExpression blockComment(
            QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression lineComment(QStringLiteral("//[^\n]*"));
        static const QRegularExpression firstObject(QStringLiteral("^\\s*([A-Z][\\w.]*)\\s*\\{"),
                                                    QRegularExpression::MultilineOption);
        text.remove(blockComment);
        text.remove(lineComment);
        const QRegularExpressionMatch m = firstObject.match(text);
        return m.hasMatch() ? m.captured(1).section(QLatin1Char('.'), -1) : QString();
    }
};
