#pragma once
#include "report/LabHeader.h"
#include "report/ReportLayout.h"
#include "report/SummaryData.h"

#include <QByteArray>
#include <QDate>
#include <QLocale>
#include <QSize>

// The summary report's pages: a table of stations (rows) by campaigns or dates
// (columns), each cell the index on its class colour, S and ABI of each station's
// latest sample, then a page with the map of the stations coloured by class. When the
// columns do not fit across an upright page the sheets are turned; when they do not
// fit across a turned one either, they continue on further pages (the station's code,
// name and type, S and ABI repeated on each). Rows continue on further pages with the
// table's header again. Every page has the page header (the lab's where set) and the
// footer with the date of issue and "Página n de N".

struct SummaryLayoutOptions {
    QLocale locale;
    QDate issued = QDate::currentDate();
    LabHeader lab;
    QString selectionText; // what the report covers, under its title (SummarySelectionText)
};

// Column widths in millimetres.
inline constexpr double SummaryCodeWidthMm = 22.0;
inline constexpr double SummaryNameWidthMm = 48.0;
inline constexpr double SummaryTypeWidthMm = 9.0;
inline constexpr double SummaryCellWidthMm = 17.0;
inline constexpr double SummaryCountWidthMm = 12.0; // S and ABI
inline constexpr double SummaryRowHeightMm = 5.0;

inline constexpr char SummaryTitle[] = "INFORME RESUMEN";
inline constexpr char SummaryMapTitle[] = "MAPA DE LAS ESTACIONES";
inline constexpr char SummaryNoSamplesText[] = "sin muestras en la selección";
inline constexpr char SummaryNoMapText[] = "Ninguna estación de la selección tiene coordenadas: no hay mapa.";
// What the cells and the last two columns hold, said under the title.
inline constexpr char SummaryCellNote[] =
    "Cada celda: IMEERA (B o P según la formación vegetal de la estación) sobre el color de su clase.";
inline constexpr char SummaryManyNote[] =
    "N/D: muestras sin índice; *: varias muestras de la estación en la columna, se muestra la última con índice.";
inline constexpr char SummaryCountNote[] =
    "S (riqueza) y ABI: de la muestra más reciente de cada estación en la selección.";

// How many campaign columns fit across a page's band, and whether the pages are
// turned: upright while they fit across an upright page.
int SummaryColumnsPerPage(bool landscape);
bool SummaryIsLandscape(int columns);

// The map's picture size in pixels for the map page's box (at 150 dots per inch).
QSize SummaryMapPixels(bool landscape);

// "Campañas: verano 2019, invierno 2019 · Estaciones: 3 elegidas"...
QString SummarySelectionText(const SummarySelection& selection, const QLocale& locale);

// `mapPicture` is the encoded map (DrawSummaryMap); empty when no station is located.
ReportLayout LayOutSummary(const SummaryTable& table, const QByteArray& mapPicture, const SummaryLayoutOptions& options);
