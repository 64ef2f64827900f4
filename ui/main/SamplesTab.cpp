#include "ui/main/SamplesTab.h"

#include "metrics/MetricFormat.h"
#include "rules/MainData.h"
#include "ui/common/DataGrid.h"
#include "ui/common/DataNavigator.h"
#include "ui/common/FieldBinder.h"
#include "ui/common/Panels.h"
#include "ui/common/PictureButton.h"
#include "ui/main/RelatedSamplesPanel.h"
#include "ui/main/TabParts.h"
#include "ui/main/StationPicker.h"

#include <QAbstractItemDelegate>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

SamplesTab::SamplesTab(MainData& d, QWidget* parent) : QWidget(parent), data(d)
{
    setObjectName(QStringLiteral("TabMuestreos"));
    setProperty("helpContext", 120);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(MakeTitleBar(QStringLiteral("MUESTREOS"), this));

    samplesTable = new DataGrid(data.TabMostra, {}, QStringLiteral("DBGrid2"), this);
    samplesTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    samplesTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    samplesTable->dataModel()->setReadOnly(true);
    related = new RelatedSamplesPanel(QStringLiteral("ListView2"), QStringLiteral("SpeedButton7"), true, this);
    sideList = MakeSideListPanel(QStringLiteral("Panel10"), samplesTable, related, this);
    layout->addWidget(sideList);

    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(8, 8, 8, 8);
    pageLayout->addWidget(buildFields(data));
    pageLayout->addWidget(buildLinesAndResults(data), 1);
    scrollArea = MakeScrollBox(QStringLiteral("ScrollBox2"), page, this);
    layout->addWidget(scrollArea, 1);

    QFrame* bar = MakeBottomBar(QStringLiteral("Panel11"), this, &bottomBarLayout);
    navigator = new DataNavigator(data.TabMostra, QStringLiteral("DBNavigator2"),
                                     NavigatorHints(QStringLiteral("Crear nueva muestra"), QStringLiteral("Eliminar muestra"),
                                                    QStringLiteral("Editar muestra")),
                                     bar);
    navigator->setBinder(fields);
    bottomBarLayout->addWidget(navigator);
    auto tool = [&](const QString& name, const QString& hint, QStyle::StandardPixmap icon, const QString& text = {}) {
        auto* b = new QToolButton(bar);
        b->setObjectName(name);
        b->setToolTip(hint);
        b->setIcon(style()->standardIcon(icon));
        b->setAutoRaise(true);
        if (!text.isEmpty()) {
            b->setText(text);
            b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        }
        bottomBarLayout->addWidget(b);
        return b;
    };
    buttonSideList = tool(QStringLiteral("SpeedButton2"), QStringLiteral("Mostrar u ocultar lista de muestreos"),
                        QStyle::SP_FileDialogListView);
    connect(buttonSideList, &QToolButton::clicked, this, &SamplesTab::toggleSideList);
    buttonRecalc = tool(QStringLiteral("SpeedButton6"), QStringLiteral("Recalcular"), QStyle::SP_BrowserReload,
                        QStringLiteral("Recalcular"));
    buttonReport = tool(QStringLiteral("SpeedButton5"), QStringLiteral("Previsualizar informe (resgistro actual o selección)"),
                        QStyle::SP_FileDialogContentsView);
    bottomBarLayout->addStretch(1);
    layout->addWidget(bar);
}

QWidget* SamplesTab::buildFields(MainData& data)
{
    panelSample = new FillPanel(QStringLiteral("AdvSmoothPanel7"), QString());
    fields = new FieldBinder(data.TabMostra, this);
    fields->userChanged = [this](const QString& field) { emit sampleFieldChanged(field); };
    auto* columns = new QHBoxLayout;
    panelSample->body()->addLayout(columns);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    columns->addLayout(form, 3);

    auto* id = new QLineEdit(panelSample);
    id->setObjectName(QStringLiteral("DBEdit8"));
    id->setToolTip(QStringLiteral("Código interno autonumérico"));
    id->setMaximumWidth(90);
    fields->bindReadOnly(id, QStringLiteral("ID"));
    form->addRow(QStringLiteral("ID"), id);
    auto* code = new QLineEdit(panelSample);
    code->setObjectName(QStringLiteral("DBEdit9"));
    code->setToolTip(QStringLiteral("Código (definible por usuario)"));
    fields->bindReadOnly(code, QStringLiteral("CodMuestra"));
    form->addRow(QStringLiteral("Código muestra"), code);

    dateEdit = new QDateEdit(panelSample);
    dateEdit->setObjectName(QStringLiteral("DBAdvSmoothDatePicker2"));
    dateEdit->setMaximumWidth(160);
    // The same day-month-year text as the sample code built from it.
    dateEdit->setDisplayFormat(SampleDateFormat());
    fields->bindDate(dateEdit, QStringLiteral("Fecha"));
    form->addRow(QStringLiteral("Fecha"), dateEdit);

    stationChoice = new StationPicker(panelSample);
    fields->bindLookupCombo(stationChoice, QStringLiteral("IDEstacion"));
    form->addRow(QStringLiteral("Estación"), stationChoice);

    comboAuthor = new QComboBox(panelSample);
    comboAuthor->setObjectName(QStringLiteral("DBComboBox3"));
    fields->bindComboText(comboAuthor, QStringLiteral("Autor"));
    form->addRow(QStringLiteral("Autor"), comboAuthor);

    auto* remarks = new QPlainTextEdit(panelSample);
    remarks->setObjectName(QStringLiteral("DBMemo3"));
    remarks->setFixedHeight(50);
    fields->bindMemo(remarks, QStringLiteral("Observaciones"));
    form->addRow(QStringLiteral("Observaciones"), remarks);

    auto* right = new QVBoxLayout;
    columns->addLayout(right, 2);
    auto* typeBox = new QGroupBox(QStringLiteral("Tipo de datos"), panelSample);
    typeBox->setObjectName(QStringLiteral("DBRadioGroup3"));
    auto* tl = new QVBoxLayout(typeBox);
    quantificationType = new QButtonGroup(typeBox);
    for (const QString& text : {QStringLiteral("Pres./absencia"), QStringLiteral("Rango (1-5)"),
                                QStringLiteral("Porcent. (%)"), QStringLiteral("Cant. (ind/m2)")}) {
        auto* r = new QRadioButton(text, typeBox);
        quantificationType->addButton(r);
        tl->addWidget(r);
    }
    fields->bindRadioGroup(quantificationType, QStringLiteral("TipoCuantificacion"), {0, 1, 2, 3});
    right->addWidget(typeBox);
    buttonPanToSample =
        new PictureButton(QStringLiteral("AdvSmoothButtonMapPanToMostra"), QStringLiteral("Situar sobre el mapa"), panelSample);
    buttonPanToSample->setText(QStringLiteral("Situar sobre el mapa"));
    right->addWidget(buttonPanToSample);
    buttonFindStation = new PictureButton(QStringLiteral("AdvSmoothButton7"), QStringLiteral("Buscar estación"), panelSample);
    buttonFindStation->setText(QStringLiteral("Buscar estación"));
    buttonFindStation->hide();
    right->addWidget(buttonFindStation);
    right->addStretch(1);
    return panelSample;
}

QWidget* SamplesTab::buildLinesAndResults(MainData& data)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 0);

    panelTaxaSelector = new FillPanel(QStringLiteral("AdvSmoothPanel1"), QStringLiteral("SELECTOR DE TAXONES"), row);
    panelTaxaSelector->setMinimumWidth(220);
    layout->addWidget(panelTaxaSelector, 3);

    panelLines = new FillPanel(QStringLiteral("AdvSmoothPanel4"), QStringLiteral("TAXONES ENCONTRADOS"), row);
    linesTable = new DataGrid(data.TabMostraDAT,
                           {{QStringLiteral("NomTot"), QStringLiteral("NOMBRE TAXÓN")},
                            {QStringLiteral("Cantidad"), QStringLiteral("CANT")}},
                           QStringLiteral("DBGrid7"), panelLines);
    linesTable->setToolTip(QStringLiteral("Pulse Ctrl-Supr para eliminar linea"));
    linesTable->setMinimumHeight(150);
    linesTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    linesTable->horizontalHeader()->resizeSection(1, 80);
    linesTable->installEventFilter(this);
    // A quantity typed into the grid is stored when its cell is left, so that the
    // sample's results follow at once.
    connect(linesTable->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
        if (this->data.TabMostraDAT.isEditing())
            this->data.TabMostraDAT.post();
    });
    panelLines->body()->addWidget(linesTable, 1);
    auto button = [&](const QString& name, const QString& text) {
        auto* b = new QPushButton(text, panelLines);
        b->setObjectName(name);
        panelLines->body()->addWidget(b);
        return b;
    };
    buttonRemoveAll = button(QStringLiteral("AdvSmoothButton2"), QStringLiteral("Eliminar todos los elementos"));
    buttonCopyLines = button(QStringLiteral("AdvSmoothButton3"), QStringLiteral("Copiar tabla al portapapeles"));
    buttonPaste = button(QStringLiteral("AdvSmoothButton4"), QStringLiteral("Pegar datos del portapapeles"));
    layout->addWidget(panelLines, 4);

    panelResults = new FillPanel(QStringLiteral("AdvSmoothPanelResults"), QStringLiteral("RESULTADOS"), row);
    panelResults->setFill(QColor(245, 245, 240), QColor(225, 225, 215));
    panelResults->setMinimumWidth(250);
    layout->addWidget(panelResults, 4);
    return row;
}

QVBoxLayout* SamplesTab::taxaSelectorArea() const { return panelTaxaSelector->body(); }
QVBoxLayout* SamplesTab::resultsArea() const { return panelResults->body(); }

void SamplesTab::paintEditState(bool editing, bool linesEditable)
{
    linesTable->setEditTriggers(linesEditable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                                 | QAbstractItemView::AnyKeyPressed
                                           : QAbstractItemView::NoEditTriggers);
    if (editing) {
        panelLines->setFill(StateColours::EditGreen);
        panelSample->setFill(StateColours::EditGreen, Qt::white);
    } else {
        panelLines->setFill(StateColours::BrowseFrom, StateColours::BrowseTo);
        panelSample->setFill(StateColours::BrowseFrom, Qt::white);
    }
    panelTaxaSelector->setFill(panelLines->fillFrom(), panelLines->fillTo());
    buttonFindStation->setVisible(editing);
}

void SamplesTab::toggleSideList()
{
    ToggleSideList(sideList);
}

bool SamplesTab::eventFilter(QObject* watched, QEvent* event)
{
    // Ctrl+Del deletes the current line at once, without confirmation, while the grid
    // is editable.
    if (watched == linesTable && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::ControlModifier) {
            if (linesTable->editTriggers() != QAbstractItemView::NoEditTriggers && !data.TabMostraDAT.isEmpty())
                data.TabMostraDAT.remove();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
