#include "app/i18n/OptionTexts.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>

void OptionTexts::follow(QAbstractItemModel* model, const QStringList& roles)
{
    if (!model || m_models.contains(model))
        return;
    const QQmlContext* context = qmlContext(model);
    if (!context)
        return;
    Followed& followed = m_models[model];
    // lupdate names a QML file's texts after the file.
    followed.context = QFileInfo(context->baseUrl().path()).completeBaseName().toUtf8();
    followed.roles = roles;

    connect(model, &QObject::destroyed, this, [this, model] { m_models.remove(model); });
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this, model](const QModelIndex&, int first, int last) {
                translateRows(model, first, last);
            });
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this, model](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                const auto entry = m_models.constFind(model);
                if (entry != m_models.cend() && !entry->writing)
                    translateRows(model, topLeft.row(), bottomRight.row());
            });
    // Removed rows leave invalid keys behind; they are dropped with the next
    // full pass.
    connect(model, &QAbstractItemModel::modelReset, this, [this, model] {
        m_models[model].texts.clear();
        translateRows(model, 0, model->rowCount() - 1);
    });
    translateRows(model, 0, model->rowCount() - 1);
}

void OptionTexts::retranslate()
{
    for (auto it = m_models.begin(); it != m_models.end(); ++it) {
        it->texts.removeIf([](const auto& entry) { return !entry.key().isValid(); });
        translateRows(it.key(), 0, it.key()->rowCount() - 1);
    }
}

void OptionTexts::translateRows(QAbstractItemModel* model, int first, int last)
{
    Followed& followed = m_models[model];
    // A model's roles appear with its first row, so they are looked up here.
    const QHash<int, QByteArray> names = model->roleNames();
    QList<int> roles;
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        if (followed.roles.contains(QString::fromUtf8(it.value())))
            roles << it.key();
    }
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model->index(row, 0);
        QHash<int, Text>& rowTexts = followed.texts[QPersistentModelIndex(index)];
        for (const int role : std::as_const(roles)) {
            const QVariant value = model->data(index, role);
            if (value.typeId() != QMetaType::QString)
                continue;
            const QString current = value.toString();
            Text& text = rowTexts[role];
            // Not what was written here last: a new row or a text set by code.
            if (text.shown.isNull() || current != text.shown)
                text.source = current;
            text.shown = QCoreApplication::translate(followed.context.constData(),
                                                     text.source.toUtf8().constData());
            if (text.shown != current) {
                followed.writing = true;
                // A ListModel's own setter: after setData() the bindings that
                // read a row through get() keep the old text.
                if (!QMetaObject::invokeMethod(model, "setProperty", Q_ARG(int, row),
                                               Q_ARG(QString, QString::fromUtf8(names.value(role))),
                                               Q_ARG(QVariant, text.shown)))
                    model->setData(index, text.shown, role);
                followed.writing = false;
            }
        }
    }
}
