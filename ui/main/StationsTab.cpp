#include "ui/main/StationsTab.h"

#include "rules/MainData.h"
#include "ui/common/DataGrid.h"
#include "ui/common/DataNavigator.h"
#include "ui/common/FieldBinder.h"
#include "ui/common/Panels.h"
#include "ui/common/PictureButton.h"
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

    DBGrid1 = new DataGrid(data.TabEstacions,
                           {{QStringLiteral("ID"), QStringLiteral("ID")},
                            {QStringLiteral("Codigo"), QStringLiteral("CÓDIGO")},
                            {QStringLiteral("Nombre"), QStringLiteral("NOMBRE")},
                            {QStringLiteral("Pais"), QStringLiteral("PAÍS")},
                            {QStringLiteral("Provincia"), QStringLiteral("PROV/DEPART.")},
                            {QStringLiteral("Localidad"), QStringLiteral("LOCALIDAD")},
                            {QStringLiteral("Cuenca"), QStringLiteral("CUENCA")}},
                           QStringLiteral("DBGrid1"), this);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGrid1->dataModel()->setReadOnly(true);
    DBGrid1->horizontalHeader()->resizeSection(0, 40);
    related = new RelatedSamplesPanel(QStringLiteral("ListView1"), QStringLiteral("SpeedButton8"), false, this);
    Panel9 = MakeSideListPanel(QStringLiteral("Panel9"), DBGrid1, related, this);
    layout->addWidget(Panel9);

    ScrollBox1 = MakeScrollBox(QStringLiteral("ScrollBox1"), buildFields(data), this);
    layout->addWidget(ScrollBox1, 1);

    QFrame* Panel8 = MakeBottomBar(QStringLiteral("Panel8"), this, &panel8Layout);
    DBNavigator1 = new DataNavigator(data.TabEstacions, QStringLiteral("DBNavigator1"),
                                     NavigatorHints(QStringLiteral("Crear nueva estación"), QStringLiteral("Eliminar estación"),
                                                    QStringLiteral("Editar estación")),
                                     Panel8);
    DBNavigator1->setBinder(fields);
    panel8Layout->addWidget(DBNavigator1);
    SpeedButton1 = new QToolButton(Panel8);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setToolTip(QStringLiteral("Mostrar u ocultar lista de estaciones"));
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    SpeedButton1->setAutoRaise(true);
    connect(SpeedButton1, &QToolButton::clicked, this, &StationsTab::toggleSideList);
    panel8Layout->addWidget(SpeedButton1);
    panel8Layout->addStretch(1);
    layout->addWidget(Panel8);
}

QWidget* StationsTab::buildFields(MainData& data)
{
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(8, 8, 8, 8);
    AdvSmoothPanel8 = new FillPanel(QStringLiteral("AdvSmoothPanel8"), QString(), page);
    pageLayout->addWidget(AdvSmoothPanel8);
    pageLayout->addStretch(1);
    fields = new FieldBinder(data.TabEstacions, this);

    auto* columns = new QHBoxLayout;
    AdvSmoothPanel8->body()->addLayout(columns);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    columns->addLayout(form, 3);
    auto edit = [&](const QString& name, const QString& label, const QString& field, bool readOnly = false) {
        auto* e = new QLineEdit(AdvSmoothPanel8);
        e->setObjectName(name);
        if (readOnly)
            fields->bindReadOnly(e, field);
        else
            fields->bindLineEdit(e, field);
        form->addRow(label, e);
        return e;
    };
    edit(QStringLiteral("DBEdit1"), QStringLiteral("ID"), QStringLiteral("ID"), true)->setMaximumWidth(90);
    edit(QStringLiteral("DBEdit2"), QStringLiteral("Código"), QStringLiteral("Codigo"))->setMaxLength(15);
    edit(QStringLiteral("DBEdit3"), QStringLiteral("Nombre"), QStringLiteral("Nombre"))->setMaxLength(255);
    DBComboBox1 = new QComboBox(AdvSmoothPanel8);
    DBComboBox1->setObjectName(QStringLiteral("DBComboBox1"));
    fields->bindComboText(DBComboBox1, QStringLiteral("Pais"));
    form->addRow(QStringLiteral("País"), DBComboBox1);
    edit(QStringLiteral("DBEdit4"), QStringLiteral("Provincia o departamento"), QStringLiteral("Provincia"))->setMaxLength(100);
    edit(QStringLiteral("DBEdit5"), QStringLiteral("Localidad"), QStringLiteral("Localidad"))->setMaxLength(100);
    edit(QStringLiteral("DBEdit6"), QStringLiteral("Cuenca"), QStringLiteral("Cuenca"))->setMaxLength(100);
    edit(QStringLiteral("DBEdit7"), QStringLiteral("Río"), QStringLiteral("Rio"))->setMaxLength(100);
    auto memo = [&](const QString& name, const QString& label, const QString& field) {
        auto* m = new QPlainTextEdit(AdvSmoothPanel8);
        m->setObjectName(name);
        m->setFixedHeight(60);
        fields->bindMemo(m, field);
        form->addRow(label, m);
    };
    memo(QStringLiteral("DBMemo1"), QStringLiteral("Cómo llegar"), QStringLiteral("ComoLlegar"));
    memo(QStringLiteral("DBMemo2"), QStringLiteral("Observaciones"), QStringLiteral("Observaciones"));

    auto* vegetationBox = new QGroupBox(QStringLiteral("Tipo de formación vegetal"), AdvSmoothPanel8);
    vegetationBox->setObjectName(QStringLiteral("DBRadioGroup1"));
    auto* vl = new QHBoxLayout(vegetationBox);
    vegetation = new QButtonGroup(vegetationBox);
    for (const QString& text : {QStringLiteral("Páramo"), QStringLiteral("Bosque")}) {
        auto* r = new QRadioButton(text, vegetationBox);
        vegetation->addButton(r);
        vl->addWidget(r);
    }
    fields->bindRadioGroup(vegetation, QStringLiteral("TipoFormVegetal"), {QStringLiteral("P"), QStringLiteral("B")});
    form->addRow(QString(), vegetationBox);

    // Geolocation and the three map pictures.
    auto* geo = new QGroupBox(QStringLiteral("Geolocalización"), AdvSmoothPanel8);
    geo->setObjectName(QStringLiteral("GroupBoxGeo"));
    auto* geoLayout = new QVBoxLayout(geo);
    auto* geoForm = new QFormLayout;
    auto geoEdit = [&](const QString& name, const QString& label, const QString& field) {
        auto* e = new QLineEdit(geo);
        e->setObjectName(name);
        fields->bindLineEdit(e, field);
        geoForm->addRow(label, e);
        return e;
    };
    geoEdit(QStringLiteral("DBEditCoordX"), QStringLiteral("Longitud"), QStringLiteral("CoordX"));
    geoEdit(QStringLiteral("DBEditCoordY"), QStringLiteral("Latitud"), QStringLiteral("CoordY"));
    geoEdit(QStringLiteral("DBEditAltitud"), QStringLiteral("Altitud"), QStringLiteral("Altitud"));
    geoLayout->addLayout(geoForm);
    AdvSmoothButtonMapPanToEstacio =
        new PictureButton(QStringLiteral("AdvSmoothButtonMapPanToEstacio"), QStringLiteral("Situar sobre el mapa"), geo);
    AdvSmoothButtonMapPanToEstacio->setText(QStringLiteral("Situar sobre el mapa"));
    geoLayout->addWidget(AdvSmoothButtonMapPanToEstacio);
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
        image->setFixedSize(120, 120);
        image->setAlignment(Qt::AlignCenter);
        image->setStyleSheet(QStringLiteral("background: #f4f6f7; border: 1px solid #a0aab0;"));
        fields->bindPicture(image, QString::fromLatin1(p.field));
        pictureRow->addWidget(image);
    }
    geoLayout->addLayout(pictureRow);
    AdvSmoothButton5 = new PictureButton(QStringLiteral("AdvSmoothButton5"), QStringLiteral("Generar mapas"), geo);
    AdvSmoothButton5->setText(QStringLiteral("Generar mapas"));
    geoLayout->addWidget(AdvSmoothButton5);
    columns->addWidget(geo, 2, Qt::AlignTop);

    LabelMapDblClick = new QLabel(
        QStringLiteral("NOTA: se pueden establecer las coordenadas de la estación mediante un DOBLE-CLICK sobre el mapa"),
        AdvSmoothPanel8);
    LabelMapDblClick->setObjectName(QStringLiteral("LabelMapDblClick"));
    LabelMapDblClick->setWordWrap(true);
    LabelMapDblClick->setStyleSheet(QStringLiteral("color: #8a1a00; font-weight: bold; background: transparent;"));
    LabelMapDblClick->hide();
    AdvSmoothPanel8->body()->addWidget(LabelMapDblClick);
    paintEditState(false);
    return page;
}

void StationsTab::paintEditState(bool editing)
{
    if (editing)
        AdvSmoothPanel8->setFill(StateColours::EditGreen);
    else
        AdvSmoothPanel8->setFill(StateColours::BrowseFrom, StateColours::BrowseTo);
    LabelMapDblClick->setVisible(editing);
}

void StationsTab::toggleSideList()
{
    ToggleSideList(Panel9);
}
