#pragma once
// A database with one fully described station and samples made to order for the
// report's tests, and helpers to find the laid-out items.
#include "report/ReportBuilder.h"
#include "tests/support/TestDatabase.h"

#include <QImage>

class ReportFixture {
public:
    ReportFixture();
    Database& db() { return t.db(); }
    QString path() const { return t.path(); }
    QString folder() const { return t.folder(); }

    // A sample of the station with `lines` taxa lines (quantities 1.5, 2.5, ...) and,
    // when `withResults`, stored results and the index picture.
    qint64 addSample(int lines, bool withResults, const QString& code = {});

    static QByteArray mapPicture(QColor colour);

private:
    TestDatabase t;
};

// The items of a page with a role ("value:Codigo", "taxon", ...).
QList<LayoutItem> ItemsWithRole(const LayoutPage& page, const QString& role);
const LayoutItem* ItemWithRole(const LayoutPage& page, const QString& role);
