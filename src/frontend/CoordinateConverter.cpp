#include "frontend/CoordinateConverter.h"

#include <algorithm>

namespace Map {

namespace {

// Anchored at both ends: a longitude of three degree digits is no DMS text read from its second
// digit on.
const QString coordinateDmsPattern = QString::fromUtf8(
    "^([0-9]{1,2})[:|\u00B0]([0-9]{1,2})[:|'|\u2032]?([0-9]{1,2}(?:\\.[0-9]+){0,1})?[\"|\u2033]([N|S|W|E])$");
const QString coordinateDmPattern = QStringLiteral("^([-+]?)([\\d]{1,2})(((\\s)(\\d{1,2}(\\.)(\\d+))))$");
const QString coordinateDdPattern = QStringLiteral("^([-+]?)([\\d]{1,3})?(((\\.)(\\d+))?)$");

/// An empty group reads as 0.
double coordinatePart(const QString& text)
{
    return text.trimmed().toDouble();
}

} // namespace

CoordinateConverter::CoordinateConverter()
{
    m_formatsRegExp.insert(DMS, QRegularExpression(coordinateDmsPattern));
    m_formatsRegExp.insert(DM, QRegularExpression(coordinateDmPattern));
    m_formatsRegExp.insert(DD, QRegularExpression(coordinateDdPattern));
    m_formatsRegExp.insert(Common,
                           QRegularExpression(coordinateDmsPattern + QLatin1Char('|') + coordinateDmPattern
                                              + QLatin1Char('|') + coordinateDdPattern));
}

QRegularExpression CoordinateConverter::dmsRegExp() const
{
    return m_formatsRegExp.value(DMS);
}

QRegularExpression CoordinateConverter::dmRegExp() const
{
    return m_formatsRegExp.value(DM);
}

QRegularExpression CoordinateConverter::ddRegExp() const
{
    return m_formatsRegExp.value(DD);
}

QRegularExpression CoordinateConverter::commonRegExp() const
{
    return m_formatsRegExp.value(Common);
}

CoordinateConverter::ConvFormat CoordinateConverter::parse(const QString& text) const
{
    // A text without a digit ("", "-", ".") holds no coordinate.
    const bool hasDigit = std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    if (!hasDigit)
        return {Unknown, -1.0, -1.0, -1.0, 1.0};
    for (const Format format : {DMS, DM, DD}) {
        const QRegularExpressionMatch match = m_formatsRegExp.value(format).match(text);
        if (!match.hasMatch())
            continue;
        if (format == DMS) {
            const QString hemisphere = match.captured(4);
            const double sign = hemisphere == QLatin1String("S") || hemisphere == QLatin1String("W") ? -1.0 : 1.0;
            return {DMS, coordinatePart(match.captured(1)), coordinatePart(match.captured(2)),
                    coordinatePart(match.captured(3)), sign};
        }
        const double sign = match.captured(1) == QLatin1String("-") ? -1.0 : 1.0;
        return {format, coordinatePart(match.captured(2)), coordinatePart(match.captured(3)), -1.0, sign};
    }
    return {Unknown, -1.0, -1.0, -1.0, 1.0};
}

QVariantMap CoordinateConverter::fromStringToCoordinate(QString coordinate, ValidateType type) const
{
    const auto [format, degrees, minutes, seconds, sign] = parse(coordinate);
    double value = -1.0;
    switch (format) {
    case DMS:
        value = ((seconds / 60.0 + minutes) / 60.0 + degrees) * sign;
        break;
    case DM:
        value = (degrees + minutes / 60.0) * sign;
        break;
    case DD:
        value = (degrees + minutes) * sign;
        break;
    default:
        return {{QStringLiteral("value"), -1.0}, {QStringLiteral("isValid"), false}};
    }
    bool isValid = false;
    if (type == Latitude)
        isValid = value >= -90.0 && value <= 90.0;
    else if (type == Longitude)
        isValid = value >= -180.0 && value <= 180.0;
    return {{QStringLiteral("value"), value}, {QStringLiteral("isValid"), isValid}};
}

double CoordinateConverter::fromDMStoDD(double degrees, double min, double sec) const
{
    return degrees + (min + sec / 60.0) / 60.0;
}

double CoordinateConverter::fromDMtoDD(double degrees, double min) const
{
    return degrees + min / 60.0;
}

} // namespace Map
