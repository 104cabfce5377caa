#pragma once

#include <QObject>
#include <QStringList>
#include <QVariant>

namespace zelttest {

/// Text of a property value as the adapter tests compare it: "undefined" for an invalid variant,
/// enumerations as numbers, coordinates as "lat,lon", maps as {key:value,...} in key order, lists
/// of booleans as [1,0,...], objects as "object" or "null".
QString show(const QVariant& value);

/// Writes down every signal of an object in emission order. A property's notify signal is noted
/// as "<property>=<value read after it>", a list model's dataChanged as "dataChanged <first row>
/// <last row>", any other signal by its name.
class SignalLog : public QObject
{
    Q_OBJECT

public:
    explicit SignalLog(QObject* source);

    /// The notes since the last call.
    QStringList take();

private slots:
    void record();

private:
    QObject* m_source;
    QStringList m_notes;
};

/// "name=value" of each listed property of \a object, read now.
QStringList readProperties(const QObject& object, const QStringList& names);

} // namespace zelttest
