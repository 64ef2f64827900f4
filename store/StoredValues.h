#pragma once
#include <QString>
#include <QVariant>

#include <optional>

// How the stores turn the values of a row into the members of their records.

inline std::optional<double> OptionalNumber(const QVariant& stored)
{
    if (stored.isNull())
        return std::nullopt;
    return stored.toDouble();
}

inline std::optional<int> OptionalInt(const QVariant& stored)
{
    if (stored.isNull())
        return std::nullopt;
    return stored.toInt();
}

// NULL stays a null string, so that "not given" and "given empty" remain apart.
inline QString TextOrNull(const QVariant& stored)
{
    return stored.isNull() ? QString() : stored.toString();
}

inline QVariant NumberOrNull(const std::optional<double>& value)
{
    return value ? QVariant(*value) : QVariant();
}
