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
