#include "SignalLog.h"

#include <QAbstractItemModel>
#include <QGeoCoordinate>
#include <QMetaMethod>
#include <QMetaProperty>

#include <algorithm>

namespace zelttest {

QString show(const QVariant& value)
{
    if (!value.isValid())
        return QStringLiteral("undefined");
    const int type = value.userType();
    if (QMetaType::typeFlags(type) & QMetaType::IsEnumeration)
        return QString::number(value.toInt());
    if (type == qMetaTypeId<QGeoCoordinate>()) {
        const auto coordinate = value.value<QGeoCoordinate>();
        return coordinate.isValid() ? QString("%1,%2").arg(coordinate.latitude()).arg(coordinate.longitude())
                                    : QStringLiteral("invalid");
    }
    if (type == qMetaTypeId<QList<bool>>()) {
        QStringList flags;
        for (bool flag : value.value<QList<bool>>())
            flags << (flag ? "1" : "0");
        return "[" + flags.join(',') + "]";
    }
    if (type == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        QStringList entries;
        for (auto it = map.begin(); it != map.end(); ++it)
            entries << it.key() + ":" + show(it.value());
        return "{" + entries.join(',') + "}";
    }
    if (QMetaType::typeFlags(type) & QMetaType::PointerToQObject)
        return value.value<QObject*>() ? QStringLiteral("object") : QStringLiteral("null");
    return value.toString();
}

SignalLog::SignalLog(QObject* source)
    : m_source(source)
{
    const QMetaObject* meta = source->metaObject();
    const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("record()"));
    auto* model = qobject_cast<QAbstractItemModel*>(source);
    if (model) {
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& first, const QModelIndex& last) {
                    m_notes << QString("dataChanged %1 %2").arg(first.row()).arg(last.row());
                });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { m_notes << "modelReset"; });
    }
    for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Signal || method.access() != QMetaMethod::Public)
            continue;
        // A model's own signals are followed above, with their rows.
        if (model && i < QAbstractItemModel::staticMetaObject.methodCount())
            continue;
        connect(source, method, this, slot);
    }
}

QStringList SignalLog::take()
{
    QStringList notes;
    notes.swap(m_notes);
    return notes;
}

void SignalLog::record()
{
    const QMetaObject* meta = m_source->metaObject();
    const int index = senderSignalIndex();
    for (int p = 0; p < meta->propertyCount(); ++p) {
        const QMetaProperty property = meta->property(p);
        if (property.hasNotifySignal() && property.notifySignalIndex() == index) {
            m_notes << QString(property.name()) + "=" + show(property.read(m_source));
            return;
        }
    }
    m_notes << QString::fromLatin1(meta->method(index).name());
}

QStringList readProperties(const QObject& object, const QStringList& names)
{
    QStringList values;
    for (const QString& name : names)
        values << name + "=" + show(object.property(name.toLatin1().constData()));
    return values;
}

} // namespace zelttest
