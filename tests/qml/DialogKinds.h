#pragma once

#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <QtCore/QVariantList>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>

#include <algorithm>
#include <utility>

// Every dialog the program's QML module declares as a type of its own: each
// file whose root object is a Dialog, directly or through other files of the
// module (VDialog, VMessageDialog, DialogInputText, ...). And every popup a
// file declares inside itself (a page's own dialogs and questions, menus,
// drawers, popups, file dialogs), by the file and the id it has there. Read
// from the module's resources, so that a dialog added later is found without
// anyone naming it in a test.
class DialogKinds : public QObject
{
    Q_OBJECT

public:
    // qrc URLs of the dialog files, sorted.
    Q_INVOKABLE QStringList urls() const
    {
        const Module module = read();
        QStringList dialogs;
        for (auto type = module.rootType.cbegin(); type != module.rootType.cend(); ++type) {
            if (module.baseOf(type.key()) == QLatin1String("Dialog") &&
                type.key() != QLatin1String("VDialog") && module.url.contains(type.key()))
                dialogs << module.url.value(type.key());
        }
        dialogs.sort();
        return dialogs;
    }

    // The popups declared inside the module's files, one {"url", "id",
    // "type", "kind", "onUse"} each (kind: Dialog, Popup, Drawer, Menu, ...;
    // onUse: built only when asked for, not with its file), by file and in
    // the order written. A declaration without an id has the id "".
    Q_INVOKABLE QVariantList declarations() const
    {
        static const QRegularExpression object(
            QStringLiteral("^[ \\t]*(?:[a-z]\\w*[ \\t]*:[ \\t]*)?([A-Z][\\w.]*)[ \\t]*\\{"),
            QRegularExpression::MultilineOption);
        static const QRegularExpression id(QStringLiteral("^\\s*id\\s*:\\s*(\\w+)"),
                                           QRegularExpression::MultilineOption);
        const Module module = read();
        QStringList names = module.text.keys();
        names.sort();
        QVariantList found;
        for (const QString& name : std::as_const(names)) {
            const QString text = module.text.value(name);
            bool root = true;
            for (auto m = object.globalMatch(text); m.hasNext();) {
                const QRegularExpressionMatch match = m.next();
                const QString type = match.captured(1).section(QLatin1Char('.'), -1);
                if (std::exchange(root, false) || !isPopup(module.baseOf(type)))
                    continue;
                // The id at the top of this object's own block.
                const QString body = blockAt(text, match.capturedEnd() - 1);
                const QRegularExpressionMatch named = id.match(topLevelOf(body));
                found << QVariantMap{
                    {QStringLiteral("url"), module.url.value(name)},
                    {QStringLiteral("id"), named.captured(1)},
                    {QStringLiteral("type"), type},
                    {QStringLiteral("kind"), module.baseOf(type)},
                    {QStringLiteral("onUse"),
                     isBuiltOnUse(text, match.capturedStart()) ||
                         match.captured(0).trimmed().startsWith(QLatin1String("popup"))}};
            }
        }
        return found;
    }

    // The popups built as `host` was, declared in `url` itself (not in a
    // file it uses), each as {"id", "popup"} by the id it has there.
    Q_INVOKABLE QVariantList popupsIn(QObject* host, const QString& url) const
    {
        QVariantList popups;
        const QList<QObject*> all = host->findChildren<QObject*>();
        for (QObject* object : all) {
            // A tool tip is a popup too, but no declaration of a kind above.
            if ((!object->inherits("QQuickPopup") && !object->inherits("QQuickAbstractDialog")) ||
                object->inherits("QQuickToolTip"))
                continue;
            QQmlContext* context = QQmlEngine::contextForObject(object);
            if (!context || context->baseUrl().toString() != url)
                continue;
            popups << QVariantMap{{QStringLiteral("id"), context->nameForObject(object)},
                                  {QStringLiteral("popup"), QVariant::fromValue(object)}};
        }
        return popups;
    }

private:
    // The module's files, by type name: their texts without comments and
    // the type each one's root object has.
    struct Module
    {
        // type name -> its root object's type (a file's, or an inline component's)
        QHash<QString, QString> rootType;
        QHash<QString, QString> url;  // type name -> its file
        QHash<QString, QString> text; // type name -> its text

        // What a type is made of at the bottom of the module's files.
        QString baseOf(QString type) const
        {
            QSet<QString> seen;
            while (rootType.contains(type) && !seen.contains(type)) {
                seen.insert(type);
                type = rootType.value(type);
            }
            return type;
        }
    };

    static Module read()
    {
        Module module;
        QDirIterator it(QStringLiteral(":/qml"), {QStringLiteral("*.qml")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = withoutComments(QString::fromUtf8(file.readAll()));
            const QString root = rootTypeOf(text);
            if (root.isEmpty())
                continue;
            const QString name = QFileInfo(path).completeBaseName();
            module.rootType.insert(name, root);
            module.url.insert(name, QStringLiteral("qrc") + path);
            module.text.insert(name, text);
            // A file's inline components are types of their own.
            static const QRegularExpression inlineComponent(
                QStringLiteral("^\\s*component\\s+(\\w+)\\s*:\\s*([A-Z][\\w.]*)\\s*\\{"),
                QRegularExpression::MultilineOption);
            for (auto m = inlineComponent.globalMatch(text); m.hasNext();) {
                const QRegularExpressionMatch match = m.next();
                module.rootType.insert(match.captured(1),
                                       match.captured(2).section(QLatin1Char('.'), -1));
            }
        }
        return module;
    }

    static bool isPopup(const QString& base)
    {
        static const QSet<QString> kinds{
            QStringLiteral("Dialog"),      QStringLiteral("Popup"),
            QStringLiteral("Drawer"),      QStringLiteral("Menu"),
            QStringLiteral("FileDialog"),  QStringLiteral("FolderDialog"),
            QStringLiteral("ColorDialog"), QStringLiteral("MessageDialog"),
            QStringLiteral("FontDialog")};
        return kinds.contains(base);
    }

    // Whether what is declared at `at` lies inside a block that builds it
    // only when asked for: a Component, a Loader, a lazy dialog, a delegate.
    // (A control's `popup` is built on use too, by the control.)
    static bool isBuiltOnUse(const QString& text, qsizetype at)
    {
        static const QRegularExpression onUse(
            QStringLiteral("\\b(Component|Loader|LazyDialog|Repeater|Instantiator)\\s*\\{$|\\b("
                           "sourceComponent|delegate)\\s*:"));
        QStringList headers; // the line that opens each enclosing block
        qsizetype lineStart = 0;
        for (qsizetype i = 0; i < at; ++i) {
            const QChar c = text.at(i);
            if (c == QLatin1Char('\n'))
                lineStart = i + 1;
            else if (c == QLatin1Char('{'))
                headers << text.mid(lineStart, i - lineStart + 1).trimmed();
            else if (c == QLatin1Char('}') && !headers.isEmpty())
                headers.removeLast();
        }
        return std::any_of(headers.cbegin(), headers.cend(),
                           [](const QString& header) { return onUse.match(header).hasMatch(); });
    }

    // The text of the block whose opening brace is at `open`.
    static QString blockAt(const QString& text, qsizetype open)
    {
        int depth = 0;
        for (qsizetype i = open; i < text.size(); ++i) {
            if (text.at(i) == QLatin1Char('{'))
                ++depth;
            else if (text.at(i) == QLatin1Char('}') && --depth == 0)
                return text.mid(open + 1, i - open - 1);
        }
        return text.mid(open + 1);
    }

    // A block's text with its inner blocks left out.
    static QString topLevelOf(const QString& body)
    {
        QString top;
        int depth = 0;
        for (const QChar c : body) {
            if (c == QLatin1Char('{'))
                ++depth;
            else if (c == QLatin1Char('}'))
                --depth;
            else if (depth == 0)
                top += c;
        }
        return top;
    }

    static QString withoutComments(QString text)
    {
        static const QRegularExpression blockComment(
            QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression lineComment(QStringLiteral("//[^\n]*"));
        text.remove(blockComment);
        text.remove(lineComment);
        return text;
    }

    // The type of a file's first object, past its imports and pragmas (its
    // comments already taken out).
    static QString rootTypeOf(const QString& text)
    {
        static const QRegularExpression firstObject(QStringLiteral("^\\s*([A-Z][\\w.]*)\\s*\\{"),
                                                    QRegularExpression::MultilineOption);
        const QRegularExpressionMatch m = firstObject.match(text);
        return m.hasMatch() ? m.captured(1).section(QLatin1Char('.'), -1) : QString();
    }
};
