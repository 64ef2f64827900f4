#pragma once
#include <QStringList>
#include <QVariantList>

#include <memory>

class Database;

// Writes columns of single samples of Tbl_Muestra, for batch work over many samples:
// the UPDATE for each list of columns is prepared once and kept. The column names are
// the program's own, never user input.
class SampleColumnUpdates {
public:
    explicit SampleColumnUpdates(const Database& db);
    ~SampleColumnUpdates();
    SampleColumnUpdates(const SampleColumnUpdates&) = delete;
    SampleColumnUpdates& operator=(const SampleColumnUpdates&) = delete;

    // Sets columns[i] to values[i] on the sample; raises DatabaseError with the
    // engine's message when it fails.
    void write(qint64 sampleId, const QStringList& columns, const QVariantList& values);

private:
    struct Statements;
    const Database& db;
    std::unique_ptr<Statements> statements;
};
