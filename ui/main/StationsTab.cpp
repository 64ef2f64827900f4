/*
 * Builds the stations tab from top to bottom: a title bar, a hidden side panel, a scrolling page
 * of the station's bound fields, a hidden history chart, and a bottom bar. The side panel pairs a
 * read-only grid of stations with the samples related to the current one. The bottom bar holds the
 * navigator and the side-list, history and import buttons. buildFields creates the FieldBinder
 * that links every editor to data.stations, and the navigator is handed that binder, so
 * buildFields has to run before the navigator is made. paintEditState switches the field panel
 * between browse and edit colours, and toggleSideList releases the grid's withheld rows before
 * showing the list.
 */
#include "ui/main/StationsTab.h"

#include "rules/MainData.h"
#include "ui/common/Artwork.h"
#include "store/StationRecords.h"
#include "store/TypedRecordsModel.h"
#include "ui/common/DataGrid.h"
#include "ui/common/DataNavigator.h"
#include "ui/common/FieldBinder.h"
#include "ui/common/Panels.h"
#include "ui/common/PictureButton.h"
#include "ui/history/StationHistoryPanel.h"
#include "ui/main/RelatedSamplesPanel.h"
#include "ui/main/TabParts.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

StationsTab::StationsTab(MainData& data, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabEstaciones"));
    setProperty("helpContext", 110);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(MakeTitleBar(QStringLiteral("ESTACIONES"), this));

    // Each pair gives a field of data.stations and the heading shown for it; their order is the
    // grid's column order.
    stationsTable = new DataGrid(new TypedRecordsModel<Station>(&data.stations,
                           {{QStringLiteral("ID"), QStringLiteral("ID")},
                            {QStringLiteral("Codigo"), QStringLiteral("CÓDIGO")},
                            {QStringLiteral("Nombre"), QStringLiteral("NOMBRE")},
                            {QStringLiteral("Pais"), QStringLiteral("PAÍS")},
                            {QStringLiteral("Provincia"), QStringLiteral("PROV/DEPART.")},
                            {QStringLiteral("Localidad"), QStringLiteral("LOCALIDAD")},
                            {QStringLiteral("Cuenca"), QStringLiteral("CUENCA")}}),
                           QStringLiteral("DBGrid1"), this);
    stationsTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    stationsTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The grid is read-only; a station is changed only through the fields on the page below.
    stationsTable->dataModel()->setReadOnly(true);
    // Hidden until the user asks for the list.
    stationsTable->withholdRowsUntilShown();
    // Column 0 is the ID, which needs little room.
    stationsTable->horizontalHeader()->resizeSection(0, 40);
    related = new RelatedSamplesPanel(QStringLiteral("ListView1"), QStringLiteral("SpeedButton8"), false, this);
    // The panel reparents the grid and the related samples into itself and starts hidden, so
    // nothing in it shows until toggleSideList.
    sideList = MakeSideListPanel(QStringLiteral("Panel9"), stationsTable, related, this);
    layout->addWidget(sideList);

    // buildFields also sets fields, which the navigator needs below; stretch 1 gives the fields
    // the spare height.
    scrollArea = MakeScrollBox(QStringLiteral("ScrollBox1"), buildFields(data), this);
    layout->addWidget(scrollArea, 1);
    // Hidden until asked for: a hidden chart reads and draws nothing.
    history = new StationHistoryPanel(data.connection, this);
    history->hide();
    // It has the same stretch as the scroll area, so once shown the chart and the fields share the
    // height.
    layout->addWidget(history, 1);

    QFrame* bar = MakeBottomBar(QStringLiteral("Panel8"), this, &bottomBarLayout);
    navigator = new DataNavigator(data.stations, QStringLiteral("DBNavigator1"),
                                     NavigatorHints(QStringLiteral("Crear nueva estación"), QStringLiteral("Eliminar estación"),
                                                    QStringLiteral("Editar estación")),
                                     bar);
    // fields was set by buildFields above; without that call it would still be unset here.
    navigator->setBinder(fields);
    bottomBarLayout->addWidget(navigator);
    buttonSideList = new QToolButton(bar);
    buttonSideList->setObjectName(QStringLiteral("SpeedButton1"));
    buttonSideList->setToolTip(QStringLiteral("Mostrar u ocultar lista de estaciones"));
    buttonSideList->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    buttonSideList->setAutoRaise(true);
    connect(buttonSideList, &QToolButton::clicked, this, &StationsTab::toggleSideList);
    bottomBarLayout->addWidget(buttonSideList);
    buttonHistory = new QToolButton(bar);
    buttonHistory->setObjectName(QStringLiteral("SpeedButtonHistorial"));
    buttonHistory->setToolTip(QStringLiteral("Mostrar u ocultar el historial del índice de la estación"));
    buttonHistory->setText(QStringLiteral("Historial"));
    buttonHistory->setIcon(QIcon(Artwork::historyIcon(32)));
    buttonHistory->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    buttonHistory->setCheckable(true);
    buttonHistory->setAutoRaise(true);
    // The button's checked state drives the chart's visibility directly: checked shows it,
    // unchecked hides it again.
    connect(buttonHistory, &QToolButton::toggled, history, &QWidget::setVisible);
    bottomBarLayout->addWidget(buttonHistory);
    buttonImport = new QToolButton(bar);
    buttonImport->setObjectName(QStringLiteral("importStationsButton"));
    buttonImport->setToolTip(QStringLiteral("Crear o actualizar estaciones desde una tabla (CSV, Excel, LibreOffice)"));
    buttonImport->setText(QStringLiteral("Importar estaciones…"));
    buttonImport->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    buttonImport->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    buttonImport->setAutoRaise(true);
    bottomBarLayout->addWidget(buttonImport);
    // The stretch keeps the buttons packed to the left of the bar.
    bottomBarLayout->addStretch(1);
    layout->addWidget(bar);
}

QWidget* StationsTab::buildFields(MainData& data)
{
    // The page has no parent yet; the QScrollArea takes it over through setWidget in
    // MakeScrollBox.
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(8, 8, 8, 8);
    panelStation = new FillPanel(QStringLiteral("AdvSmoothPanel8"), QString(), page);
    pageLayout->addWidget(panelStation);
    pageLayout->addStretch(1);
    // Created before any editor, since the edit, memo, radio and picture bindings all go through
    // it.
    fields = new FieldBinder(data.stations, this);

    auto* columns = new QHBoxLayout;
    panelStation->body()->addLayout(columns);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    columns->addLayout(form, 3);
    // Returns the new edit so each caller can add a width or length limit. Read-only fields are
    // bound for display only; editable ones also pass their label to the binder.
    auto edit = [&](const QString& name, const QString& label, const QString& field, bool readOnly = false) {
        auto* e = new QLineEdit(panelStation);
        e->setObjectName(name);
        if (readOnly)
            fields->bindReadOnly(e, field);
        else
            fields->bindLineEdit(e, field, label);
        form->addRow(label, e);
        return e;
    };
    edit(QStringLiteral("DBEdit1"), QStringLiteral("ID"), QStringLiteral("ID"), true)->setMaximumWidth(90);
    edit(QStringLiteral("DBEdit2"), QStringLiteral("Código"), QStringLiteral("Codigo"))->setMaxLength(15);
    edit(QStringLiteral("DBEdit3"), QStringLiteral("Nombre"), QStringLiteral("Nombre"))->setMaxLength(255);
    comboCountry = new QComboBox(panelStation);
    comboCountry->setObjectName(QStringLiteral("DBComboBox1"));
    // Bound by its text rather than by index, so the field holds the country as it is shown.
    fields->bindComboText(comboCountry, QStringLiteral("Pais"));
    form->addRow(QStringLiteral("País"), comboCountry);
    edit(QStringLiteral("DBEdit4"), QStringLiteral("Provincia o departamento"), QStringLiteral("Provincia"))->setMaxLength(100);
    edit(QStringLiteral("DBEdit5"), QStringLiteral("Localidad"), QStringLiteral("Localidad"))->setMaxLength(100);
    edit(QStringLiteral("DBEdit6"), QStringLiteral("Cuenca"), QStringLiteral("Cuenca"))->setMaxLength(100);
    edit(QStringLiteral("DBEdit7"), QStringLiteral("Río"), QStringLiteral("Rio"))->setMaxLength(100);
    auto memo = [&](const QString& name, const QString& label, const QString& field) {
        auto* m = new QPlainTextEdit(panelStation);
        m->setObjectName(name);
        m->setFixedHeight(60);
        fields->bindMemo(m, field);
        form->addRow(label, m);
    };
    memo(QStringLiteral("DBMemo1"), QStringLiteral("Cómo llegar"), QStringLiteral("ComoLlegar"));
    memo(QStringLiteral("DBMemo2"), QStringLiteral("Observaciones"), QStringLiteral("Observaciones"));

    auto* vegetationBox = new QGroupBox(QStringLiteral("Tipo de formación vegetal"), panelStation);
    vegetationBox->setObjectName(QStringLiteral("DBRadioGroup1"));
    auto* vl = new QHBoxLayout(vegetationBox);
    vegetation = new QButtonGroup(vegetationBox);
    for (const QString& text : {QStringLiteral("Páramo"), QStringLiteral("Bosque")}) {
        auto* r = new QRadioButton(text, vegetationBox);
        vegetation->addButton(r);
        vl->addWidget(r);
    }
    // The codes match the buttons by position: Páramo stores P and Bosque stores B. A new button
    // needs its code at the same place in this list.
    fields->bindRadioGroup(vegetation, QStringLiteral("TipoFormVegetal"), {QStringLiteral("P"), QStringLiteral("B")});
    form->addRow(QString(), vegetationBox);

    // Geolocation and the three map pictures.
    auto* geo = new QGroupBox(QStringLiteral("Geolocalización"), panelStation);
    geo->setObjectName(QStringLiteral("GroupBoxGeo"));
    auto* geoLayout = new QVBoxLayout(geo);
    auto* geoForm = new QFormLayout;
    // Coordinates and altitudes are copied from GPS units and web maps with a point
    // whatever the desktop's language: either separator is decimal here, and the
    // coordinates may come in degrees, minutes and seconds.
    auto geoEdit = [&](const QString& name, const QString& label, const QString& field, NumberReading reading) {
        auto* e = new QLineEdit(geo);
        e->setObjectName(name);
        fields->bindLineEdit(e, field, label, reading);
        geoForm->addRow(label, e);
        return e;
    };
    geoEdit(QStringLiteral("DBEditCoordX"), QStringLiteral("Longitud"), QStringLiteral("CoordX"), NumberReading::Longitude)
        ->setToolTip(QStringLiteral("Grados decimales (-65,5932) o grados, minutos y segundos (65°35'35\"O)"));
    geoEdit(QStringLiteral("DBEditCoordY"), QStringLiteral("Latitud"), QStringLiteral("CoordY"), NumberReading::Latitude)
        ->setToolTip(QStringLiteral("Grados decimales (-22,4811) o grados, minutos y segundos (22°28'52\"S)"));
    // Altitude is a plain number, so only the separator rule applies, with no degrees form.
    geoEdit(QStringLiteral("DBEditAltitud"), QStringLiteral("Altitud"), QStringLiteral("Altitud"), NumberReading::EitherSeparator);
    geoLayout->addLayout(geoForm);
    buttonPanToStation =
        new PictureButton(QStringLiteral("AdvSmoothButtonMapPanToEstacio"), QStringLiteral("Situar sobre el mapa"), geo);
    buttonPanToStation->setText(QStringLiteral("Situar sobre el mapa"));
    geoLayout->addWidget(buttonPanToStation);
    // Field and object names are plain ASCII and read with fromLatin1; the hints hold accented
    // letters and are read as UTF-8.
    const struct {
        const char* name;
        const char* hint;
        const char* field;
    } pictures[] = {{"DBImage1", "Situación", "ImgMapaSituacion"},
                    {"DBImage2", "Emplazamiento (mapa)", "ImgMapaEmplazamiento"},
                    {"DBImage3", "Emplazamiento (ortoimagen)", "ImgOrtoEmplazamiento"}};
    auto* pictureRow = new QHBoxLayout;
    for (const auto& p : pictures) {
        auto* image = new QLabel(geo);
        image->setObjectName(QString::fromLatin1(p.name));
        image->setToolTip(QString::fromUtf8(p.hint));
        // A fixed 120 by 120 size keeps a loaded picture from changing the row's height.
        image->setFixedSize(120, 120);
        image->setAlignment(Qt::AlignCenter);
        image->setStyleSheet(QStringLiteral("background: #f4f6f7; border: 1px solid #a0aab0;"));
        fields->bindPicture(image, QString::fromLatin1(p.field));
        pictureRow->addWidget(image);
    }
    geoLayout->addLayout(pictureRow);
    buttonGenerateMaps = new PictureButton(QStringLiteral("AdvSmoothButton5"), QStringLiteral("Generar mapas"), geo);
    buttonGenerateMaps->setText(QStringLiteral("Generar mapas"));
    geoLayout->addWidget(buttonGenerateMaps);
    // The geolocation box takes 2 shares of the width to the form's 3 and stays at the top.
    columns->addWidget(geo, 2, Qt::AlignTop);

    labelMapHint = new QLabel(
        QStringLiteral("NOTA: se pueden establecer las coordenadas de la estación mediante un DOBLE-CLICK sobre el mapa"),
        panelStation);
    labelMapHint->setObjectName(QStringLiteral("LabelMapDblClick"));
    labelMapHint->setWordWrap(true);
    labelMapHint->setStyleSheet(QStringLiteral("color: #8a1a00; font-weight: bold; background: transparent;"));
    // Shown only while editing, by paintEditState.
    labelMapHint->hide();
    panelStation->body()->addWidget(labelMapHint);
    // The page starts in browse colours with the hint hidden.
    paintEditState(false);
    return page;
}

void StationsTab::paintEditState(bool editing)
{
    // Editing gets a single green fill; browsing gets a gradient between two colours.
    if (editing)
        panelStation->setFill(StateColours::EditGreen);
    else
        panelStation->setFill(StateColours::BrowseFrom, StateColours::BrowseTo);
    // The double-click hint is shown only while editing.
    labelMapHint->setVisible(editing);
}

void StationsTab::toggleSideList()
{
    // The list's selection counts once the list is shown, even before it is painted.
    stationsTable->releaseRows();
    ToggleSideList(sideList);
}
