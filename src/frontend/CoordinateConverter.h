#pragma once

#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QVariantMap>

#include <tuple>

namespace Map {

/// Reads the geographic coordinates that the operator types in one of three notations: degrees,
/// minutes and seconds with a hemisphere letter (12°30′36″N); signed degrees and decimal minutes
/// (-12 30.5); signed decimal degrees (-45.25). Offers the expressions to QML validators.
class CoordinateConverter
{
    Q_GADGET
    Q_PROPERTY(QRegularExpression dmsRegExp READ dmsRegExp CONSTANT)
    Q_PROPERTY(QRegularExpression dmRegExp READ dmRegExp CONSTANT)
    Q_PROPERTY(QRegularExpression ddRegExp READ ddRegExp CONSTANT)
    Q_PROPERTY(QRegularExpression commonRegExp READ commonRegExp CONSTANT)

public:
    enum Format {
        DMS = 0,
        DM = 1,
        DD = 2,
        Common = 3,
        Unknown = 4,
    };

    enum ValidateType {
        Latitude = 0,
        Longitude = 1,
    };
    Q_ENUM(ValidateType)

    /// The notation, degrees, minutes (the fraction of the degrees in DD), seconds and sign.
    using ConvFormat = std::tuple<Format, double, double, double, double>;

    CoordinateConverter();

    QRegularExpression dmsRegExp() const;
    QRegularExpression dmRegExp() const;
    QRegularExpression ddRegExp() const;
    /// Any of the three, each anchored at both ends.
    QRegularExpression commonRegExp() const;

    /// {"value": signed degrees, "isValid": within the latitude or longitude range}; a text in no
    /// notation, or without a digit, gives -1 and false.
    Q_INVOKABLE QVariantMap fromStringToCoordinate(QString coordinate, ValidateType type = Latitude) const;
    Q_INVOKABLE double fromDMStoDD(double degrees, double min, double sec) const;
    Q_INVOKABLE double fromDMtoDD(double degrees, double min) const;

    ConvFormat parse(const QString& text) const;

private:
    QMap<Format, QRegularExpression> m_formatsRegExp;
};

} // namespace Map

Q_DECLARE_METATYPE(Map::CoordinateConverter)
