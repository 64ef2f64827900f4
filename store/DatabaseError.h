#pragma once
#include <QString>
#include <stdexcept>

// A failure of the database or of a statement. It carries the engine's own text,
// which is what the user is shown.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString& message)
        : std::runtime_error(message.toStdString()), text(message) {}
    QString message() const { return text; }

private:
    QString text;
};

// A value a field cannot take (a text that is no number, no whole number or no date).
// The message names the column; a form says the same with the caption the user sees.
class FieldValueError : public DatabaseError {
public:
    // problem: what the value is not ("no es un valor numérico válido").
    FieldValueError(const QString& value, const QString& field, const QString& problem)
        : DatabaseError(sentence(value, problem, QStringLiteral("el campo ") + field)), typed(value), problemText(problem) {}
    // The same sentence about the place the value was typed into ("el campo Latitud",
    // "la columna «CANT»").
    QString messageFor(const QString& place) const { return sentence(typed, problemText, place); }

private:
    static QString sentence(const QString& value, const QString& problem, const QString& place)
    {
        return QStringLiteral("\"%1\" %2 para %3.").arg(value, problem, place);
    }
    QString typed;
    QString problemText;
};
