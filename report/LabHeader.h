#pragma once
#include "report/ReportLayout.h"

#include <QByteArray>
#include <QString>

// The lab's own identity in the page header of every report: its institution, its
// logo and who issues the report. Empty, the header is the program's own.
struct LabHeader {
    QString institution;
    QString issuer;
    QByteArray logo; // the image file's bytes as read; empty: the program's logo stays

    bool isEmpty() const { return institution.isEmpty() && issuer.isEmpty() && logo.isEmpty(); }
    // The right-hand block (institution, issuer) replaces the program's affiliation.
    bool hasTexts() const { return !institution.isEmpty() || !issuer.isEmpty(); }
};

// "Emitido por: Ana Pérez".
inline constexpr char IssuerPattern[] = "Emitido por: %1";

// A logo larger than this is no logo (and would swell every page of the PDF).
inline constexpr qint64 MaxLogoBytes = qint64(16) << 20;

// The header from the settings' texts and the logo's path. A logo that is missing,
// unreadable, too large or no image leaves the header without it (the program's logo
// takes its place) and `problem` says why, once, for the user.
struct LabHeaderLoad {
    LabHeader header;
    QString problem;
};
LabHeaderLoad LoadLabHeader(const QString& institution, const QString& logoPath, const QString& issuer);

// Why a logo file cannot be used ("no existe", "no es una imagen"...), empty when it can.
QString LogoFileProblem(const QString& path);

// Places the page header at (left, top) on a band `bandWidth` wide: the program's own
// header, or the lab's where it is set. A band wider than the sample report's (a
// landscape page) keeps the right-hand block at its right end and the line under the
// whole band.
void PlacePageHeader(LayoutPage& page, const LabHeader& lab, double left, double top, double bandWidth);
