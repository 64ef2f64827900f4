#include "ui/main/SamplesTab.h"
#include "ui/main/SampleLinesGrid.h"

#include "import/ImportTexts.h"
#include "metrics/MetricFormat.h"
#include "metrics/SampleMetrics.h"
#include "rules/LookupLists.h"
#include "rules/MainData.h"
#include "store/TypedRecordsModel.h"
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
#include <QGridLayout>
#include <QLabel>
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

    samplesTable = new DataGrid(new TypedRecordsModel<SampleRecord>(&data.samples, samplesListColumns()), QStringLiteral("DBGrid2"), this);
    samplesTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    samplesTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    samplesTable->dataModel()->setReadOnly(true);
    // Hidden until the user asks for the list.
    samplesTable->withholdRowsUntilShown();
    // A station renamed, added or removed shows in the list at its next painting.
    const auto stationsChanged = [this] {
        stationCodesStale = true;
        samplesTable->viewport()->update();
    };
    connect(&data.stations, &RecordCursor::rowChanged, this, stationsChanged);
    connect(&data.stations, &RecordCursor::rowInserted, this, stationsChanged);
    connect(&data.stations, &RecordCursor::rowRemoved, this, stationsChanged);
    connect(&data.stations, &RecordCursor::dataReset, this, stationsChanged);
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
    navigator = new DataNavigator(data.samples, QStringLiteral("DBNavigator2"),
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
    fields = new FieldBinder(data.samples, this);
    fields->userChanged = [this](const QString& field) { emit sampleFieldChanged(field); };
    // The fields side by side, in three rows, so that the lines and the results below
    // keep the height of a laptop screen.
    auto* columns = new QHBoxLayout;
    columns->setSpacing(10);
    panelSample->body()->addLayout(columns);
    auto* form = new QGridLayout;
    form->setHorizontalSpacing(6);
    form->setVerticalSpacing(4);
    columns->addLayout(form, 1);
    auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, panelSample);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setBuddy(buddy);
        return l;
    };

    auto* id = new QLineEdit(panelSample);
    id->setObjectName(QStringLiteral("DBEdit8"));
    id->setToolTip(QStringLiteral("Código interno autonumérico"));
    id->setMaximumWidth(70);
    fields->bindReadOnly(id, QStringLiteral("ID"));
    form->addWidget(label(QStringLiteral("ID"), id), 0, 0);
    form->addWidget(id, 0, 1);
    auto* code = new QLineEdit(panelSample);
    code->setObjectName(QStringLiteral("DBEdit9"));
    code->setToolTip(QStringLiteral("Código (definible por usuario)"));
    fields->bindReadOnly(code, QStringLiteral("CodMuestra"));
    form->addWidget(label(QStringLiteral("Código muestra"), code), 0, 2);
    form->addWidget(code, 0, 3);

    dateEdit = new QDateEdit(panelSample);
    dateEdit->setObjectName(QStringLiteral("DBAdvSmoothDatePicker2"));
    dateEdit->setMinimumWidth(110);
    // The same day-month-year text as the sample code built from it.
    dateEdit->setDisplayFormat(SampleDateFormat());
    fields->bindDate(dateEdit, QStringLiteral("Fecha"));
    form->addWidget(label(QStringLiteral("Fecha"), dateEdit), 0, 4);
    form->addWidget(dateEdit, 0, 5);

    // Beside the author, on the station's line: the date it may stand in for sits
    // above. Field data often come by season.
    // Free text, with the campaigns already used to pick from, as the authors.
    comboCampaign = new QComboBox(panelSample);
    comboCampaign->setObjectName(QStringLiteral("DBComboBoxCampana"));
    comboCampaign->setMinimumWidth(90);
    // Sized by a common campaign, not the longest one typed (up to 100 characters).
    comboCampaign->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    comboCampaign->setMinimumContentsLength(10);
    comboCampaign->setToolTip(QStringLiteral("Campaña de muestreo (por ejemplo «verano 2019»)"));
    fields->bindComboText(comboCampaign, QStringLiteral("Campana"));
    comboCampaign->lineEdit()->setMaxLength(100);
    // A sample without a date is coded by its campaign: once a campaign is typed (when
    // the field is left) or picked, the sample is computed again, as for a date.
    connect(comboCampaign->lineEdit(), &QLineEdit::textEdited, this, [this] { campaignTyped = true; });
    connect(comboCampaign->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (!campaignTyped)
            return;
        campaignTyped = false;
        emit sampleFieldChanged(QStringLiteral("Campana"));
    });
    connect(comboCampaign, &QComboBox::activated, this, [this] {
        campaignTyped = false;
        emit sampleFieldChanged(QStringLiteral("Campana"));
    });

    stationChoice = new StationPicker(panelSample);
    fields->bindLookupCombo(stationChoice, QStringLiteral("IDEstacion"));
    form->addWidget(label(QStringLiteral("Estación"), stationChoice), 1, 0);
    form->addWidget(stationChoice, 1, 1, 1, 3);

    comboAuthor = new QComboBox(panelSample);
    comboAuthor->setObjectName(QStringLiteral("DBComboBox3"));
    comboAuthor->setMinimumWidth(110);
    comboAuthor->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    comboAuthor->setMinimumContentsLength(12);
    fields->bindComboText(comboAuthor, QStringLiteral("Autor"));
    form->addWidget(label(QStringLiteral("Autor"), comboAuthor), 1, 4);
    form->addWidget(comboAuthor, 1, 5);
    form->addWidget(label(QStringLiteral("Campaña"), comboCampaign), 1, 6);
    form->addWidget(comboCampaign, 1, 7);

    auto* remarks = new QPlainTextEdit(panelSample);
    remarks->setObjectName(QStringLiteral("DBMemo3"));
    remarks->setFixedHeight(42);
    fields->bindMemo(remarks, QStringLiteral("Observaciones"));
    form->addWidget(label(QStringLiteral("Observaciones"), remarks), 2, 0, Qt::AlignRight | Qt::AlignTop);
    form->addWidget(remarks, 2, 1, 1, 7);
    // The keyboard follows the lines as they read.
    setTabOrder(dateEdit, stationChoice);
    setTabOrder(stationChoice, comboAuthor);
    setTabOrder(comboAuthor, comboCampaign);
    setTabOrder(comboCampaign, remarks);
    form->setColumnStretch(3, 2);
    form->setColumnStretch(5, 1);
    form->setColumnStretch(7, 1);

    auto* right = new QVBoxLayout;
    right->setSpacing(2);
    columns->addLayout(right);
    auto* typeBox = new QGroupBox(QStringLiteral("Tipo de datos"), panelSample);
    typeBox->setObjectName(QStringLiteral("DBRadioGroup3"));
    auto* tl = new QGridLayout(typeBox);
    tl->setContentsMargins(6, 2, 6, 2);
    tl->setVerticalSpacing(0);
    quantificationType = new QButtonGroup(typeBox);
    int position = 0;
    for (const QString& text : QuantificationTypeTexts()) {
        auto* r = new QRadioButton(text, typeBox);
        quantificationType->addButton(r);
        // In the order of their stored values, down the first column, then the second.
        tl->addWidget(r, position % 2, position / 2);
        ++position;
    }
    fields->bindRadioGroup(quantificationType, QStringLiteral("TipoCuantificacion"), {0, 1, 2, 3});
    right->addWidget(typeBox);
    // The two buttons one above the other, low: side by side, the finder's (shown while
    // the sample is edited) would widen the fields past the room the map leaves them,
    // and at their usual height the lines and results below would lose theirs.
    const QString lowFace = QStringLiteral("border-radius: 4px; padding: 1px 8px; font-weight: bold;");
    buttonPanToSample =
        new PictureButton(QStringLiteral("AdvSmoothButtonMapPanToMostra"), QStringLiteral("Situar sobre el mapa"), panelSample);
    buttonPanToSample->setText(QStringLiteral("Situar sobre el mapa"));
    buttonPanToSample->setFace(lowFace);
    right->addWidget(buttonPanToSample, 0, Qt::AlignLeft);
    buttonFindStation = new PictureButton(QStringLiteral("AdvSmoothButton7"), QStringLiteral("Buscar estación"), panelSample);
    buttonFindStation->setText(QStringLiteral("Buscar estación"));
    buttonFindStation->setFace(lowFace);
    buttonFindStation->hide();
    right->addWidget(buttonFindStation, 0, Qt::AlignLeft);
    right->addStretch(1);
    return panelSample;
}

QWidget* SamplesTab::buildLinesAndResults(MainData& data)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 0);

    panelTaxaSelector = new FillPanel(QStringLiteral("AdvSmoothPanel1"), QStringLiteral("SELECTOR DE TAXONES"), row);
    panelTaxaSelector->setMinimumWidth(180);
    layout->addWidget(panelTaxaSelector, 3);

    panelLines = new FillPanel(QStringLiteral("AdvSmoothPanel4"), QStringLiteral("TAXONES ENCONTRADOS"), row);
    linesTable = new SampleLinesGrid(data.lines, QStringLiteral("DBGrid7"), panelLines);
    linesTable->setToolTip(QStringLiteral("Pulse Ctrl-Supr para eliminar linea"));
    linesTable->setMinimumHeight(80);
    // The name ends with the family, what the user looks for: a name too long for the
    // column loses its middle, and its tooltip tells it whole.
    linesTable->setTextElideMode(Qt::ElideMiddle);
    linesTable->setFullTextToolTips(SampleLinesModel::Name);
    // A line written by a paste tells the name the user pasted for it.
    linesTable->setRowNote([&lines = data.lines](int row) {
        const QString pasted = row < lines.count() ? lines.line(row).pastedText : QString();
        return pasted.isEmpty() ? QString() : ImportTexts::pastedTextTip(pasted);
    });
    linesTable->setWordWrap(false);
    linesTable->horizontalHeader()->setSectionResizeMode(SampleLinesModel::Name, QHeaderView::Stretch);
    linesTable->horizontalHeader()->resizeSection(SampleLinesModel::Quantity, 60);
    linesTable->installEventFilter(this);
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
    buttonImportFile = button(QStringLiteral("ButtonImportFile"), QStringLiteral("Importar archivo…"));
    // The lines take the width the results leave: the taxon names need it more than
    // the selector's family names.
    layout->addWidget(panelLines, 5);

    // The results panel has a caption of its own ("RESULTADOS", then the variant's).
    panelResults = new FillPanel(QStringLiteral("AdvSmoothPanelResults"), QString(), row);
    panelResults->setFill(QColor(245, 245, 240), QColor(225, 225, 215));
    layout->addWidget(panelResults, 0);
    return row;
}

const QStringList& SamplesTab::QuantificationTypeTexts()
{
    static const QStringList texts = {QStringLiteral("Pres./absencia"), QStringLiteral("Rango (1-5)"),
                                      QStringLiteral("Porcent. (%)"), QStringLiteral("Cant. (ind/m2)")};
    return texts;
}

QList<RecordListModel::Column> SamplesTab::samplesListColumns()
{
    const auto station = [this](const QVariant& id) -> QVariant {
        if (id.isNull() || id.toLongLong() == 0)
            return {};
        if (stationCodesStale) {
            stationCodes = StationCodes(data.connection);
            stationCodesStale = false;
        }
        const auto code = stationCodes.constFind(id.toLongLong());
        // The samples of a deleted station keep its identifier.
        return code != stationCodes.constEnd() ? *code : QStringLiteral("ID %1 (no existe)").arg(id.toLongLong());
    };
    const auto quantification = [](const QVariant& type) -> QVariant {
        bool ok = false;
        const int i = type.toInt(&ok);
        return ok && i >= 0 && i < QuantificationTypeTexts().size() ? QuantificationTypeTexts().at(i) : type;
    };
    QList<RecordListModel::Column> columns = {
        {QStringLiteral("ID"), QStringLiteral("ID")},
        {QStringLiteral("CodMuestra"), QStringLiteral("CÓDIGO")},
        {QStringLiteral("Fecha"), QStringLiteral("FECHA")},
        {QStringLiteral("Campana"), QStringLiteral("CAMPAÑA")},
        {QStringLiteral("IDEstacion"), QStringLiteral("ESTACIÓN"), station},
        {QStringLiteral("Autor"), QStringLiteral("AUTOR")},
        {QStringLiteral("Observaciones"), QStringLiteral("OBSERVACIONES")},
        {QStringLiteral("TipoCuantificacion"), QStringLiteral("TIPO DE DATOS"), quantification},
    };
    // The results under the names the results panel gives them.
    for (const MetricRowInfo& metric : MetricRows())
        columns.append({metric.resultField, metric.caption});
    columns.append({QStringLiteral("R_ASPT"), QStringLiteral("ASPT")});
    columns.append({QStringLiteral("R_IMEERA_B"), QStringLiteral("IMEERA-B")});
    columns.append({QStringLiteral("R_IMEERA_P"), QStringLiteral("IMEERA-P")});
    return columns;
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
    // The list's selection counts once the list is shown, even before it is painted.
    samplesTable->releaseRows();
    ToggleSideList(sideList);
}

bool SamplesTab::eventFilter(QObject* watched, QEvent* event)
{
    // Ctrl+Del deletes the current line at once, without confirmation, while the grid
    // is editable.
    if (watched == linesTable && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::ControlModifier) {
            if (linesTable->editTriggers() != QAbstractItemView::NoEditTriggers && data.lines.count() > 0 && removeLine)
                removeLine();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
