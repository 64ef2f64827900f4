// compare_samples A.sqlite B.sqlite: every stored field of every sample of two
// databases, the index pictures by the decoded pixels of the picture each names. Prints the differences and
// exits 1 when there are any.
#include "metrics/StoredIndexPicture.h"
#include "store/Database.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    // Exactly two paths are required. A wrong count exits with 2, kept apart from 1, which means
    // the databases differ.
    if (argc != 3) {
        std::fprintf(stderr, "uso: compare_samples A.sqlite B.sqlite\n");
        return 2;
    }
    int differences = 0;
    long rows = 0;
    {
        // Both connections live only in this block and close before the final line, which reads
        // just the file sizes.
        Database a(QStringLiteral("a")), b(QStringLiteral("b"));
        a.openFile(QString::fromLocal8Bit(argv[1]));
        b.openFile(QString::fromLocal8Bit(argv[2]));
        const QString sql = QStringLiteral("SELECT * FROM Tbl_Muestra ORDER BY ID");
        QSqlQuery qa = a.exec(sql), qb = b.exec(sql);
        // Field names and the column count come from A's result; B's values are read at the same
        // positions.
        const QSqlRecord record = qa.record();
        while (true) {
            // Both results advance together and, being ordered by ID, are paired by position. When
            // one runs out first, the comparison stops at once with exit 1.
            const bool na = qa.next(), nb = qb.next();
            if (na != nb) {
                std::printf("different numbers of samples\n");
                return 1;
            }
            if (!na)
                break;
            ++rows;
            for (int i = 0; i < record.count(); ++i) {
                const QVariant va = qa.value(i), vb = qb.value(i);
                // Values match only with the same nullness, type and value: integer 5 against text
                // "5" counts as a difference.
                bool same = va.isNull() == vb.isNull() && va.typeId() == vb.typeId() && va == vb;
                // Differing non-null R_GraphResult values get a second check. Each is resolved to
                // the picture it names, decoded, and compared pixel by pixel after conversion to
                // RGB32, so a difference in encoding or pixel format alone does not count.
                if (!same && record.fieldName(i) == QLatin1String("R_GraphResult") && !va.isNull() && !vb.isNull()) {
                    // Stored or shared, the picture each reader gets.
                    QImage ia, ib;
                    same = ia.loadFromData(StoredIndexPicture(a, va)) && ib.loadFromData(StoredIndexPicture(b, vb))
                           && ia.convertToFormat(QImage::Format_RGB32) == ib.convertToFormat(QImage::Format_RGB32);
                }
                // Every difference is counted, but only the first 20 are printed, each value cut
                // to 40 characters.
                if (!same && ++differences <= 20)
                    std::printf("sample %s, %s: %s / %s\n", qPrintable(qa.value(0).toString()),
                                qPrintable(record.fieldName(i)), qPrintable(va.toString().left(40)),
                                qPrintable(vb.toString().left(40)));
            }
        }
    }
    std::printf("%ld samples compared, %d differing fields; sizes %lld and %lld bytes\n", rows, differences,
                QFileInfo(QString::fromLocal8Bit(argv[1])).size(), QFileInfo(QString::fromLocal8Bit(argv[2])).size());
    // Exit code 1 if any field differed, 0 if all samples matched.
    return differences ? 1 : 0;
}
