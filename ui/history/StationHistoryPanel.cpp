#include "ui/history/StationHistoryPanel.h"

#include "metrics/MetricFormat.h"
#include "settings/DialogMemory.h"
#include "store/Database.h"
#include "store/DatabaseError.h"
#include "store/PendingFile.h"
#include "ui/history/StationHistoryChart.h"

#include <QChart>
#include <QChartView>
#include <QBuffer>
#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScatterSeries>
#include <QSvgGenerator>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>

StationHistoryPanel::StationHistoryPanel(const Database& db, QWidget* parent) : QWidget(parent), db(db)
{
    setObjectName(QStringLiteral("PanelHistorial"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    auto* bar = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("HISTORIAL DEL ÍNDICE"), this);
    title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    bar->addWidget(title);
    labelSummary = new QLabel(this);
    labelSummary->setObjectName(QStringLiteral("LabelHistorialResumen"));
    bar->addWidget(labelSummary, 1);
    checkRichness = new QCheckBox(QStringLiteral("Mostrar S y ABI"), this);
    checkRichness->setObjectName(QStringLiteral("CheckHistorialRiqueza"));
    bar->addWidget(checkRichness);
    buttonPng = new QPushButton(QStringLiteral("Exportar PNG"), this);
    buttonPng->setObjectName(QStringLiteral("ButtonHistorialPNG"));
    bar->addWidget(buttonPng);
    buttonSvg = new QPushButton(QStringLiteral("Exportar SVG"), this);
    buttonSvg->setObjectName(QStringLiteral("ButtonHistorialSVG"));
    bar->addWidget(buttonSvg);
    layout->addLayout(bar);

    connect(checkRichness, &QCheckBox::toggled, this, [this] {
        if (view)
            rebuildChart();
    });
    connect(buttonPng, &QPushButton::clicked, this, [this] { onExportClicked(false); });
    connect(buttonSvg, &QPushButton::clicked, this, [this] { onExportClicked(true); });
}

StationHistoryPanel::~StationHistoryPanel() = default;

void StationHistoryPanel::setStation(int id)
{
    stationId = id;
    stale = true;
    if (isVisible())
        reload();
}

void StationHistoryPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (stale || !view)
        reload();
}

void StationHistoryPanel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    QToolTip::hideText();
}

void StationHistoryPanel::reload()
{
    stale = false;
    shown = ReadStationHistory(db, stationId);
    QStringList parts;
    parts << (shown.points.size() == 1 ? QStringLiteral("1 muestra con índice")
                                       : QStringLiteral("%1 muestras con índice").arg(shown.points.size()));
    if (shown.withoutIndex > 0)
        parts << QStringLiteral("%1 sin índice (no se muestran)").arg(shown.withoutIndex);
    if (shown.withoutDate > 0)
        parts << QStringLiteral("%1 sin fecha (no se muestran)").arg(shown.withoutDate);
    labelSummary->setText(parts.join(QStringLiteral(" · ")));
    // The samples without a date (known by their campaign) have no place on the time
    // axis: they are named here, each with its index, rather than given a date.
    QStringList undated;
    for (const HistoryPoint& p : shown.undated)
        undated << QStringLiteral("%1: %2 %3 (%4)")
                       .arg(p.sampleCode.isEmpty() ? QStringLiteral("#%1").arg(p.sampleId) : p.sampleCode,
                            IndexVariantName(p.variant), FormatMetric(p.index, 2, locale()), p.classWord);
    labelSummary->setToolTip(undated.isEmpty() ? QString() : QStringLiteral("Sin fecha:\n") + undated.join(QLatin1Char('\n')));
    rebuildChart();
}

void StationHistoryPanel::rebuildChart()
{
    if (!view) {
        view = new QChartView(this);
        view->setObjectName(QStringLiteral("ChartHistorial"));
        view->setRenderHint(QPainter::Antialiasing);
        view->setMinimumHeight(220);
        static_cast<QVBoxLayout*>(layout())->addWidget(view, 1);
    }
    HistoryChart built = BuildHistoryChart(shown, checkRichness->isChecked());
    for (const HistoryPointSeries& s : built.indexSeries) {
        const std::vector<int> points = s.pointOfHistory;
        QScatterSeries* series = s.series;
        // The signals give the point the pointer is on, which need not be exactly a
        // point of the series (a hover reports the pointer's place): the nearest point
        // within a marker's reach, on screen, is the one meant.
        auto pointAt = [this, series, points](const QPointF& at) -> const HistoryPoint* {
            QChart* chart = series->chart();
            if (!chart)
                return nullptr;
            const QPointF target = chart->mapToPosition(at, series);
            const QList<QPointF> all = series->points();
            int best = -1;
            qreal bestDistance = series->markerSize();
            for (int i = 0; i < int(all.size()) && i < int(points.size()); ++i) {
                const QPointF d = chart->mapToPosition(all[i], series) - target;
                const qreal distance = std::hypot(d.x(), d.y());
                if (distance <= bestDistance) {
                    best = i;
                    bestDistance = distance;
                }
            }
            return best < 0 ? nullptr : &shown.points[size_t(points[size_t(best)])];
        };
        // The hint is also the chart's own tooltip while the pointer is on the point:
        // the view answers the tooltip event that follows a pause of the pointer with
        // the tooltip of the item under it, and would otherwise hide the hint.
        connect(series, &QScatterSeries::hovered, this, [this, pointAt, series](const QPointF& at, bool state) {
            // The view replays the last pointer move after its scene changes, even once
            // its tab has gone to the back: no hint then.
            const HistoryPoint* p = state && view->isVisible() ? pointAt(at) : nullptr;
            const QString hint = p ? HistoryPointHint(*p) : QString();
            if (series->chart())
                series->chart()->setToolTip(hint);
            if (p)
                QToolTip::showText(QCursor::pos(), hint, view);
            else
                QToolTip::hideText();
        });
        connect(series, &QScatterSeries::clicked, this, [this, pointAt](const QPointF& at) {
            if (const HistoryPoint* p = pointAt(at)) {
                // The samples tab comes forward: the hint must not stay over it.
                QToolTip::hideText();
                emit sampleOpened(p->sampleId);
            }
        });
    }
    QChart* old = view->chart();
    view->setChart(built.chart);
    delete old;
}

QString StationHistoryPanel::exportPng(const QString& path) const
{
    if (!view)
        return QStringLiteral("No hay gráfico que guardar.");
    QImage image(view->size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The view's own render would fill the device's pixel size, which is twice
        // the view on the doubled image: the target is the view's size in its units.
        view->render(&painter, QRectF(QPointF(0, 0), view->size()));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return QStringLiteral("No se pudo escribir la imagen PNG.");
    QString error;
    WriteFileReplacing(path, png, &error);
    return error;
}

QString StationHistoryPanel::exportSvg(const QString& path) const
{
    if (!view)
        return QStringLiteral("No hay gráfico que guardar.");
    QByteArray drawing;
    QBuffer buffer(&drawing);
    buffer.open(QIODevice::WriteOnly);
    {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(view->size());
        svg.setViewBox(QRect(QPoint(0, 0), view->size()));
        svg.setTitle(view->chart()->title());
        QPainter painter(&svg);
        view->render(&painter, QRectF(QPointF(0, 0), view->size()));
    }
    QString error;
    WriteFileReplacing(path, drawing, &error);
    return error;
}

void StationHistoryPanel::onExportClicked(bool svg)
{
    const QString code = shown.stationCode.isEmpty() ? QString::number(stationId) : shown.stationCode;
    const QString suggested = QStringLiteral("historial_%1.%2").arg(code, svg ? QStringLiteral("svg") : QStringLiteral("png"));
    const QString start = QDir(FileDialogStartFolder(dialogMemory, FileDialogKey::HistoryChart)).filePath(suggested);
    const QString path = QFileDialog::getSaveFileName(this, svg ? QStringLiteral("Exportar SVG") : QStringLiteral("Exportar PNG"),
                                                      start,
                                                      svg ? QStringLiteral("Imagen SVG (*.svg)") : QStringLiteral("Imagen PNG (*.png)"));
    if (path.isEmpty())
        return;
    RememberFileDialogChoice(dialogMemory, FileDialogKey::HistoryChart, path);
    const QString failure = svg ? exportSvg(path) : exportPng(path);
    if (!failure.isEmpty())
        QMessageBox::critical(this, QStringLiteral("HIDROVAL"), failure);
}
