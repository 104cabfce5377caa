#include "RadarColorTheme.h"

#include <exception/InvalidValue>

#include <QMetaType>
#include <QtQml>

#include <map>

namespace RadarColorTheme {

namespace {

// Built once, translated with the translation installed at first use.
const std::map<QString, Value>& colorThemes()
{
    static const std::map<QString, Value> themes {{QObject::tr("Dark"), DARK}, {QObject::tr("Light"), LIGHT}};
    return themes;
}

} // namespace

void registerTypes()
{
    qmlRegisterUncreatableMetaObject(staticMetaObject, "Oculon.Types", 1, 0, "RadarColorTheme",
                                     QStringLiteral("Error: only enums"));
    qRegisterMetaType<Value>("RadarColorTheme.Value");
}

Value fromString(const QString& name)
{
    const auto& themes = colorThemes();
    const auto found = themes.find(name);
    if (found == themes.end())
        BOOST_THROW_EXCEPTION(exception::InvalidValue());
    return found->second;
}

QString toString(const Value& value)
{
    QString result;
    for (const auto& [name, theme] : colorThemes()) {
        if (theme == value) {
            result = name;
            break;
        }
    }
    if (result.isEmpty())
        BOOST_THROW_EXCEPTION(exception::InvalidValue());
    return result;
}

} // namespace RadarColorTheme
