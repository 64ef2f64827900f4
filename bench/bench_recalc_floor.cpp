// bench_recalc_floor DATABASE [--no-pictures]: the floor for "hidroval-cli recalc",
// written against SQLite alone: one pass over the samples joined with their stations,
// one pass over the lines in the order they were entered, the metrics arithmetic,
// one prepared UPDATE with its values bound by position and the index pictures
// cached by variant and rounded index. It stores what the recomputation stores for
// samples that complete or stop on their lines (and clears the results of the
// others), without any of the program's own layers; it is a yardstick, not a tool.
// Prints the CPU and wall seconds of the work on the open file.
#include "metrics/IndexClass.h"
#include "metrics/SampleMetrics.h"

#include <QGuiApplication>

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace {

// Treats SQLITE_OK, SQLITE_ROW and SQLITE_DONE as success, so the same check wraps prepare, exec
// and step results; any other code prints the connection's message and ends the process with
// status 1, leaving the open transaction uncommitted.
void Check(sqlite3* db, int rc)
{
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// A length of -1 makes SQLite read the text up to its terminator; a failed compile ends the
// process through Check, so callers never go on with an unprepared statement.
sqlite3_stmt* Prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* s = nullptr;
    Check(db, sqlite3_prepare_v2(db, sql, -1, &s, nullptr));
    return s;
}

// One row of the sample and station join; samples are kept in ascending ID order, which the line
// pass relies on for its binary search.
struct Sample {
    sqlite3_int64 id;
    // -1 stands for a NULL quantification type; the store pass treats anything outside 0 to 3 as
    // not computable.
    int type;          // -1: none
    char variant;      // 'B', 'P' or 0
    bool hasStation;
    std::string code;  // station code
    // These stay 0 when the date is NULL or does not parse as year-month-day, and a zero year
    // sends the sample to the clearing update.
    int year = 0, month = 0, day = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "uso: bench_recalc_floor BASE.sqlite [--no-pictures]\n");
        return 2;
    }
    // Pictures are drawn unless the second argument is exactly --no-pictures; any other extra
    // argument is ignored.
    const bool pictures = !(argc > 2 && std::strcmp(argv[2], "--no-pictures") == 0);
    QGuiApplication app(argc, argv); // only to draw the few distinct pictures
    sqlite3* db = nullptr;
    // Opened read-write without create, so the database file must already exist.
    Check(db, sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr));

    // The clocks start after the file is open, so the printed seconds cover the reads, the updates
    // and the commit only.
    const std::clock_t cpu0 = std::clock();
    const auto wall0 = std::chrono::steady_clock::now();
    // One transaction around every read and update, so each UPDATE does not commit on its own.
    Check(db, sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr));

    std::vector<Sample> samples;
    sqlite3_stmt* s = Prepare(db,
        "SELECT m.ID, m.TipoCuantificacion, e.TipoFormVegetal, e.Codigo, m.Fecha, e.ID"
        " FROM Tbl_Muestra m LEFT JOIN Tbl_Estaciones e ON e.ID = m.IDEstacion ORDER BY m.ID");
    while (sqlite3_step(s) == SQLITE_ROW) {
        Sample x;
        x.id = sqlite3_column_int64(s, 0);
        x.type = sqlite3_column_type(s, 1) == SQLITE_NULL ? -1 : sqlite3_column_int(s, 1);
        const unsigned char* v = sqlite3_column_text(s, 2);
        // A variant is kept only when the text is exactly one character, B or P: "BP", "b" or an
        // empty string give 0.
        x.variant = v && v[0] && !v[1] && (v[0] == 'B' || v[0] == 'P') ? char(v[0]) : 0;
        // Whether the sample has a station is judged by the joined station ID, which the LEFT JOIN
        // leaves NULL when no station matches.
        x.hasStation = sqlite3_column_type(s, 5) != SQLITE_NULL;
        const unsigned char* c = sqlite3_column_text(s, 3);
        x.code = c ? reinterpret_cast<const char*>(c) : "";
        const unsigned char* d = sqlite3_column_text(s, 4);
        if (d)
            std::sscanf(reinterpret_cast<const char*>(d), "%d-%d-%d", &x.year, &x.month, &x.day);
        samples.push_back(std::move(x));
    }
    sqlite3_finalize(s);

    // One input per sample, at the same index as in samples.
    std::vector<MetricsInput> inputs(samples.size());
    sqlite3_stmt* l = Prepare(db,
        "SELECT IDMuestra, Cantidad, EsColector, EsDepredador, EsFijador, EsFiltrador, EsRaspador, EsEscalador,"
        " EsTriturador, EsTolerant, EsIntolerant, EsEPT, IMEERA_ABI FROM Que_MuestraDAT ORDER BY ID");
    // Lines arrive in line ID order, so consecutive lines usually belong to the same sample and
    // reuse at; when the sample changes, a binary search finds it, and lines of unknown samples
    // are skipped. For lines of samples 5, 5, 7, the search runs for 7 only, plus for 5 if it is
    // not at index 0.
    size_t at = 0;
    while (sqlite3_step(l) == SQLITE_ROW) {
        const sqlite3_int64 id = sqlite3_column_int64(l, 0);
        if (at >= samples.size() || samples[at].id != id) {
            const auto f = std::lower_bound(samples.begin(), samples.end(), id,
                                            [](const Sample& a, sqlite3_int64 b) { return a.id < b; });
            if (f == samples.end() || f->id != id)
                continue;
            at = size_t(f - samples.begin());
        }
        MetricsInput& in = inputs[at];
        const double c = sqlite3_column_double(l, 1);
        in.quantities.push_back(c);
        in.N += c;
        in.S += 1;
        // Flag columns 2 to 8 map in this order to the seven group sums; a set flag adds the
        // line's quantity to that group.
        double* groups[] = {&in.G_Col, &in.G_Dep, &in.G_Fij, &in.G_Fil, &in.G_Ras, &in.G_Esc, &in.G_Tri};
        for (int g = 0; g < 7; ++g)
            if (sqlite3_column_int(l, 2 + g))
                *groups[g] += c;
        // Tolerant, intolerant and EPT are counts of flagged lines, not sums of quantities.
        in.n_Tol += sqlite3_column_int(l, 9) != 0;
        in.n_Intol += sqlite3_column_int(l, 10) != 0;
        in.n_EPT += sqlite3_column_int(l, 11) != 0;
        in.ABI += sqlite3_column_double(l, 12);
    }
    sqlite3_finalize(l);

    sqlite3_stmt* full = Prepare(db,
        "UPDATE Tbl_Muestra SET R_Abundancia=?, R_Riqueza_S=?, R_Colectores=?, R_Depredadores=?, R_Fijadores=?,"
        " R_Filtradores=?, R_Raspadores=?, R_Trepadores=?, R_Trituradores=?, R_TaxaTolerantes=?,"
        " R_TaxaIntolerantes=?, R_TaxaEPT=?, R_ABI=?, R_DivShannon_H=?, R_DivMargalef=?, R_Equitatividad_J=?,"
        " R_ASPT=?, R_IMEERA_B=?, R_IMEERA_P=?, CodMuestra=?, R_GraphResult=? WHERE ID=?");
    // Clearing leaves CodMuestra and R_GraphResult as they were.
    sqlite3_stmt* clear = Prepare(db,
        "UPDATE Tbl_Muestra SET R_Abundancia=NULL, R_Riqueza_S=NULL, R_Colectores=NULL, R_Depredadores=NULL,"
        " R_Fijadores=NULL, R_Filtradores=NULL, R_Raspadores=NULL, R_Trepadores=NULL, R_Trituradores=NULL,"
        " R_TaxaTolerantes=NULL, R_TaxaIntolerantes=NULL, R_TaxaEPT=NULL, R_ABI=NULL, R_DivShannon_H=NULL,"
        " R_DivMargalef=NULL, R_Equitatividad_J=NULL, R_ASPT=NULL, R_IMEERA_B=NULL, R_IMEERA_P=NULL WHERE ID=?");
    // Keyed by variant and the bits of the index rounded half away from zero: indices 41.6 and
    // 42.4 of the same variant both round to 42 and reuse the picture drawn for the first of them.
    std::map<std::pair<int, quint64>, QByteArray> cache;
    char code[128];
    for (size_t i = 0; i < samples.size(); ++i) {
        const Sample& x = samples[i];
        // A type outside 0 to 3, no station, no valid variant or no parsed year clears the
        // sample's results instead of computing them.
        if (x.type < 0 || x.type > 3 || !x.hasStation || !x.variant || !x.year) {
            sqlite3_bind_int64(clear, 1, x.id);
            Check(db, sqlite3_step(clear));
            sqlite3_reset(clear);
            continue;
        }
        MetricsInput& in = inputs[i];
        in.type = x.type;
        const VegetationType variant = x.variant == 'B' ? VegetationType::Forest : VegetationType::Paramo;
        const SampleMetrics m = ComputeSampleMetrics(in, variant);
        const bool completed = m.completed();
        const auto values = ResultFieldValues(m);
        // An incomplete sample, or a field equal to NoDataValue, is stored as NULL.
        for (int k = 0; k < ResultFieldCount; ++k) {
            if (completed && values[size_t(k)] != NoDataValue)
                sqlite3_bind_double(full, k + 1, values[size_t(k)]);
            else
                sqlite3_bind_null(full, k + 1);
        }
        // Station code E1 dated 2020-01-05 gives "E1-05/01/2020"; the buffer is bound without a
        // copy and refilled only after the step for this sample.
        const int n = std::snprintf(code, sizeof code, "%s-%02d/%02d/%04d", x.code.c_str(), x.day, x.month, x.year);
        sqlite3_bind_text(full, 20, code, n, SQLITE_STATIC);
        if (completed && pictures) {
            const quint64 rounded = std::bit_cast<quint64>(RoundHalfAway(m.index, 0));
            auto found = cache.find({x.variant, rounded});
            if (found == cache.end())
                found = cache.emplace(std::pair{int(x.variant), rounded}, IndexClassPicture(variant, m.index)).first;
            // The blob is bound without a copy from the cached array, which the map keeps until
            // the end of main.
            sqlite3_bind_blob(full, 21, found->second.constData(), int(found->second.size()), SQLITE_STATIC);
        } else {
            sqlite3_bind_null(full, 21);
        }
        sqlite3_bind_int64(full, 22, x.id);
        Check(db, sqlite3_step(full));
        // Reset lets the same statement serve the next sample; every parameter is bound again each
        // round, so no stale value carries over.
        sqlite3_reset(full);
    }
    sqlite3_finalize(full);
    sqlite3_finalize(clear);
    Check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
    // CPU time comes from std::clock for the process and wall time from the steady clock, both
    // taken after the commit and before closing.
    const double cpu = double(std::clock() - cpu0) / CLOCKS_PER_SEC;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    sqlite3_close(db);
    std::printf("floor%s: %zu samples, %.2f s CPU, %.2f s wall, %zu distinct pictures\n",
                pictures ? "" : " (no pictures)", samples.size(), cpu, wall, cache.size());
    return 0;
}
