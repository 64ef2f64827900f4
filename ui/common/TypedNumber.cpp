/*
 * Turns typed text into a number by one of four readings, each handled by a store reader, and
 * builds the Spanish refusal shown when the text is no number. Every refusal comes from
 * FieldValueError::messageFor with the place "el campo <caption>". Coordinate refusals go on to
 * list the accepted forms, with examples written in the user's locale.
 */
#include "ui/common/TypedNumber.h"

#include "store/CoordinateText.h"
#include "store/DatabaseError.h"
#include "store/DecimalText.h"

#include <QLocale>

namespace {

QString FieldPlace(const QString& caption) { return QStringLiteral("el campo ") + caption; }

} // namespace

std::optional<double> ReadTypedNumber(const QString& text, NumberReading reading)
{
    switch (reading) {
    case NumberReading::Locale: return ReadLocaleNumber(text);
    case NumberReading::EitherSeparator: return ReadDecimalEitherSeparator(text);
    case NumberReading::Latitude: return ReadLatitude(text);
    case NumberReading::Longitude: return ReadLongitude(text);
    }
    // Reached only for a value outside the listed readings; it is taken as no number.
    return std::nullopt;
}

QString TypedNumberRefusal(const QString& text, const QString& caption, NumberReading reading)
{
    // Locale and either-separator readings get the plain numeric refusal without examples.
    if (reading != NumberReading::Latitude && reading != NumberReading::Longitude)
        return FieldValueError(text, caption, QStringLiteral("no es un valor numérico válido")).messageFor(FieldPlace(caption));
    // The examples in the user's own decimal convention.
    const QLocale locale;
    const bool latitude = reading == NumberReading::Latitude;
    // The fixed example values are printed through the current locale, e.g. "-22,4811" where the
    // comma is the decimal mark and "-22.4811" where the point is.
    const QString decimal = locale.toString(latitude ? -22.4811 : -65.5932, 'f', 4);
    const QString minutes = locale.toString(latitude ? 28.87 : 35.59, 'f', 2);
    const QString forms = latitude
        ? QStringLiteral("grados decimales entre -90 y 90 (%1) o grados y minutos con el hemisferio N o S "
                         "(22°28'52\"S, 22 %2 S)")
        : QStringLiteral("grados decimales entre -180 y 180 (%1) o grados y minutos con el hemisferio E u O "
                         "(65°35'35\"O, 65 %2 W)");
    // chopped(1) drops the message's last character, so the sentence can go on with the forms and
    // close with the full stop appended at the end.
    return FieldValueError(text, caption, QStringLiteral("no es una coordenada válida"))
               .messageFor(FieldPlace(caption))
               .chopped(1)
        + QStringLiteral(": escriba ") + forms.arg(decimal, minutes) + QLatin1Char('.');
}

QString TypedWholeNumberRefusal(const QString& text, const QString& caption)
{
    // Same shape as the plain numeric refusal, but for whole numbers, and it takes no reading.
    return FieldValueError(text, caption, QStringLiteral("no es un valor entero válido")).messageFor(FieldPlace(caption));
}
