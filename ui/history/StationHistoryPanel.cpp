#include "ui/history/StationHistoryPanel.h"

#include "store/Database.h"
#include "store/DatabaseError.h"
#include "ui/history/StationHistoryChart.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCursor>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QScatterSeries>
#include <QSvgGenerator>
#include <QToolTip>
#include <QVBoxLayout>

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
        // A point is found by its place in the series: the series holds the points in
        // the same order as pointOfHistory.
        auto pointAt = [this, series, points](const QPointF& at) -> const HistoryPoint* {
            const QList<QPointF> all = series->points();
            const int i = int(all.indexOf(at));
            if (i < 0 || i >= int(points.size()))
                return nullptr;
            return &shown.points[size_t(points[size_t(i)])];
        };
        connect(series, &QScatterSeries::hovered, this, [this, pointAt](const QPointF& at, bool state) {
            const HistoryPoint* p = state ? pointAt(at) : nullptr;
            if (p)
                QToolTip::showText(QCursor::pos(), HistoryPointHint(*p), view);
            else
                QToolTip::hideText();
        });
        connect(series, &QScatterSeries::clicked, this, [this, pointAt](const QPointF& at) {
            if (const HistoryPoint* p = pointAt(at))
                emit sampleOpened(p->sampleId);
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
        view->render(&painter);
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (!image.save(&file, "PNG"))
        return QStringLiteral("No se pudo escribir la imagen PNG.");
    if (!file.commit())
        return file.errorString();
    return {};
}

QString StationHistoryPanel::exportSvg(const QString& path) const
{
    if (!view)
        return QStringLiteral("No hay gráfico que guardar.");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(view->size());
        svg.setViewBox(QRect(QPoint(0, 0), view->size()));
        svg.setTitle(view->chart()->title());
        QPainter painter(&svg);
        view->render(&painter);
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

void StationHistoryPanel::onExportClicked(bool svg)
{
    const QString code = shown.stationCode.isEmpty() ? QString::number(stationId) : shown.stationCode;
    const QString suggested = QStringLiteral("historial_%1.%2").arg(code, svg ? QStringLiteral("svg") : QStringLiteral("png"));
    const QString path = QFileDialog::getSaveFileName(this, svg ? QStringLiteral("Exportar SVG") : QStringLiteral("Exportar PNG"),
                                                      suggested,
                                                      svg ? QStringLiteral("Imagen SVG (*.svg)") : QStringLiteral("Imagen PNG (*.png)"));
    if (path.isEmpty())
        return;
    const QString failure = svg ? exportSvg(path) : exportPng(path);
    if (!failure.isEmpty())
        QMessageBox::critical(this, QStringLiteral("HIDROVAL"), failure);
}
