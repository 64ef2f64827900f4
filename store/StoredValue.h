#pragma once
#include <QByteArrayView>
#include <QtGlobal>

// One value of a row as the engine stores it: its kind and, by kind, its integer, its
// real or its bytes (UTF-8 for a text). The bytes stay valid until the row is left or
// the same column is read another way.
struct StoredValue {
    enum class Kind { Integer = 1, Real = 2, Text = 3, Blob = 4, Null = 5 };
    Kind kind = Kind::Null;
    qint64 integer = 0;
    double real = 0;
    const char* bytes = nullptr;
    int size = 0;
    QByteArrayView view() const { return QByteArrayView(bytes, size); }
};
