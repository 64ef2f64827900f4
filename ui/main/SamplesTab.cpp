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

    DBGrid2 = new DataGrid(data.TabMostra, {}, QStringLiteral("DBGrid2"), this);
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGrid2->dataModel()->setReadOnly(true);
    related = new RelatedSamplesPanel(QStringLiteral("ListView2"), QStringLiteral("SpeedButton7"), true, this);
    Panel10 = MakeSideListPanel(QStringLiteral("Panel10"), DBGrid2, related, this);
    layout->addWidget(Panel10);

    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(8, 8, 8, 8);
    pageLayout->addWidget(buildFields(data));
    pageLayout->addWidget(buildLinesAndResults(data), 1);
    ScrollBox2 = MakeScrollBox(QStringLiteral("ScrollBox2"), page, this);
    layout->addWidget(ScrollBox2, 1);

    QFrame* Panel11 = MakeBottomBar(QStringLiteral("Panel11"), this, &panel11Layout);
    DBNavigator2 = new DataNavigator(data.TabMostra, QStringLiteral("DBNavigator2"),
                                     NavigatorHints(QStringLiteral("Crear nueva muestra"), QStringLiteral("Eliminar muestra"),
                                                    QStringLiteral("Editar muestra")),
                                     Panel11);
    DBNavigator2->setBinder(fields);
    panel11Layout->addWidget(DBNavigator2);
    auto tool = [&](const QString& name, const QString& hint, QStyle::StandardPixmap icon, const QString& text = {}) {
        auto* b = new QToolButton(Panel11);
        b->setObjectName(name);
        b->setToolTip(hint);
        b->setIcon(style()->standardIcon(icon));
        b->setAutoRaise(true);
        if (!text.isEmpty()) {
            b->setText(text);
            b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        }
        panel11Layout->addWidget(b);
        return b;
    };
    SpeedButton2 = tool(QStringLiteral("SpeedButton2"), QStringLiteral("Mostrar u ocultar lista de muestreos"),
                        QStyle::SP_FileDialogListView);
    connect(SpeedButton2, &QToolButton::clicked, this, &SamplesTab::toggleSideList);
    SpeedButton6 = tool(QStringLiteral("SpeedButton6"), QStringLiteral("Recalcular"), QStyle::SP_BrowserReload,
                        QStringLiteral("Recalcular"));
    SpeedButton5 = tool(QStringLiteral("SpeedButton5"), QStringLiteral("Previsualizar informe (resgistro actual o selección)"),
                        QStyle::SP_FileDialogContentsView);
    panel11Layout->addStretch(1);
    layout->addWidget(Panel11);
}

QWidget* SamplesTab::buildFields(MainData& data)
{
    AdvSmoothPanel7 = new FillPanel(QStringLiteral("AdvSmoothPanel7"), QString());
    fields = new FieldBinder(data.TabMostra, this);
    fields->userChanged = [this](const QString& field) { emit sampleFieldChanged(field); };
    auto* columns = new QHBoxLayout;
    AdvSmoothPanel7->body()->addLayout(columns);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    columns->addLayout(form, 3);

    auto* id = new QLineEdit(AdvSmoothPanel7);
    id->setObjectName(QStringLiteral("DBEdit8"));
    id->setToolTip(QStringLiteral("Código interno autonumérico"));
    id->setMaximumWidth(90);
    fields->bindReadOnly(id, QStringLiteral("ID"));
    form->addRow(QStringLiteral("ID"), id);
    auto* code = new QLineEdit(AdvSmoothPanel7);
    code->setObjectName(QStringLiteral("DBEdit9"));
    code->setToolTip(QStringLiteral("Código (definible por usuario)"));
    fields->bindReadOnly(code, QStringLiteral("CodMuestra"));
    form->addRow(QStringLiteral("Código muestra"), code);

    DBAdvSmoothDatePicker2 = new QDateEdit(AdvSmoothPanel7);
    DBAdvSmoothDatePicker2->setObjectName(QStringLiteral("DBAdvSmoothDatePicker2"));
    DBAdvSmoothDatePicker2->setMaximumWidth(160);
    // The same day-month-year text as the sample code built from it.
    DBAdvSmoothDatePicker2->setDisplayFormat(SampleDateFormat());
    fields->bindDate(DBAdvSmoothDatePicker2, QStringLiteral("Fecha"));
    form->addRow(QStringLiteral("Fecha"), DBAdvSmoothDatePicker2);

    DBLookupComboBox2 = new StationPicker(AdvSmoothPanel7);
    fields->bindLookupCombo(DBLookupComboBox2, QStringLiteral("IDEstacion"));
    form->addRow(QStringLiteral("Estación"), DBLookupComboBox2);

    DBComboBox3 = new QComboBox(AdvSmoothPanel7);
    DBComboBox3->setObjectName(QStringLiteral("DBComboBox3"));
    fields->bindComboText(DBComboBox3, QStringLiteral("Autor"));
    form->addRow(QStringLiteral("Autor"), DBComboBox3);

    auto* remarks = new QPlainTextEdit(AdvSmoothPanel7);
    remarks->setObjectName(QStringLiteral("DBMemo3"));
    remarks->setFixedHeight(50);
    fields->bindMemo(remarks, QStringLiteral("Observaciones"));
    form->addRow(QStringLiteral("Observaciones"), remarks);

    auto* right = new QVBoxLayout;
    columns->addLayout(right, 2);
    auto* typeBox = new QGroupBox(QStringLiteral("Tipo de datos"), AdvSmoothPanel7);
    typeBox->setObjectName(QStringLiteral("DBRadioGroup3"));
    auto* tl = new QVBoxLayout(typeBox);
    DBRadioGroup3 = new QButtonGroup(typeBox);
    for (const QString& text : {QStringLiteral("Pres./absencia"), QStringLiteral("Rango (1-5)"),
                                QStringLiteral("Porcent. (%)"), QStringLiteral("Cant. (ind/m2)")}) {
        auto* r = new QRadioButton(text, typeBox);
        DBRadioGroup3->addButton(r);
        tl->addWidget(r);
    }
    fields->bindRadioGroup(DBRadioGroup3, QStringLiteral("TipoCuantificacion"), {0, 1, 2, 3});
    right->addWidget(typeBox);
    AdvSmoothButtonMapPanToMostra =
        new PictureButton(QStringLiteral("AdvSmoothButtonMapPanToMostra"), QStringLiteral("Situar sobre el mapa"), AdvSmoothPanel7);
    AdvSmoothButtonMapPanToMostra->setText(QStringLiteral("Situar sobre el mapa"));
    right->addWidget(AdvSmoothButtonMapPanToMostra);
    AdvSmoothButton7 = new PictureButton(QStringLiteral("AdvSmoothButton7"), QStringLiteral("Buscar estación"), AdvSmoothPanel7);
    AdvSmoothButton7->setText(QStringLiteral("Buscar estación"));
    AdvSmoothButton7->hide();
    right->addWidget(AdvSmoothButton7);
    right->addStretch(1);
    return AdvSmoothPanel7;
}

QWidget* SamplesTab::buildLinesAndResults(MainData& data)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 0);

    AdvSmoothPanel1 = new FillPanel(QStringLiteral("AdvSmoothPanel1"), QStringLiteral("SELECTOR DE TAXONES"), row);
    AdvSmoothPanel1->setMinimumWidth(220);
    layout->addWidget(AdvSmoothPanel1, 3);

    AdvSmoothPanel4 = new FillPanel(QStringLiteral("AdvSmoothPanel4"), QStringLiteral("TAXONES ENCONTRADOS"), row);
    DBGrid7 = new DataGrid(data.TabMostraDAT,
                           {{QStringLiteral("NomTot"), QStringLiteral("NOMBRE TAXÓN")},
                            {QStringLiteral("Cantidad"), QStringLiteral("CANT")}},
                           QStringLiteral("DBGrid7"), AdvSmoothPanel4);
    DBGrid7->setToolTip(QStringLiteral("Pulse Ctrl-Supr para eliminar linea"));
    DBGrid7->setMinimumHeight(150);
    DBGrid7->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    DBGrid7->horizontalHeader()->resizeSection(1, 80);
    DBGrid7->installEventFilter(this);
    // A quantity typed into the grid is stored when its cell is left, so that the
    // sample's results follow at once.
    connect(DBGrid7->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
        if (this->data.TabMostraDAT.isEditing())
            this->data.TabMostraDAT.post();
    });
    AdvSmoothPanel4->body()->addWidget(DBGrid7, 1);
    auto button = [&](const QString& name, const QString& text) {
        auto* b = new QPushButton(text, AdvSmoothPanel4);
        b->setObjectName(name);
        AdvSmoothPanel4->body()->addWidget(b);
        return b;
    };
    buttonRemoveAll = button(QStringLiteral("AdvSmoothButton2"), QStringLiteral("Eliminar todos los elementos"));
    buttonCopyLines = button(QStringLiteral("AdvSmoothButton3"), QStringLiteral("Copiar tabla al portapapeles"));
    buttonPaste = button(QStringLiteral("AdvSmoothButton4"), QStringLiteral("Pegar datos del portapapeles"));
    layout->addWidget(AdvSmoothPanel4, 4);

    panelResults = new FillPanel(QStringLiteral("AdvSmoothPanelResults"), QStringLiteral("RESULTADOS"), row);
    panelResults->setFill(QColor(245, 245, 240), QColor(225, 225, 215));
    panelResults->setMinimumWidth(250);
    layout->addWidget(panelResults, 4);
    return row;
}

QVBoxLayout* SamplesTab::taxaSelectorArea() const { return AdvSmoothPanel1->body(); }
QVBoxLayout* SamplesTab::resultsArea() const { return panelResults->body(); }

void SamplesTab::paintEditState(bool editing, bool linesEditable)
{
    DBGrid7->setEditTriggers(linesEditable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                                 | QAbstractItemView::AnyKeyPressed
                                           : QAbstractItemView::NoEditTriggers);
    if (editing) {
        AdvSmoothPanel4->setFill(StateColours::EditGreen);
        AdvSmoothPanel7->setFill(StateColours::EditGreen, Qt::white);
    } else {
        AdvSmoothPanel4->setFill(StateColours::BrowseFrom, StateColours::BrowseTo);
        AdvSmoothPanel7->setFill(StateColours::BrowseFrom, Qt::white);
    }
    AdvSmoothPanel1->setFill(AdvSmoothPanel4->fillFrom(), AdvSmoothPanel4->fillTo());
    AdvSmoothButton7->setVisible(editing);
}

void SamplesTab::toggleSideList()
{
    ToggleSideList(Panel10);
}

bool SamplesTab::eventFilter(QObject* watched, QEvent* event)
{
    // Ctrl+Del deletes the current line at once, without confirmation, while the grid
    // is editable.
    if (watched == DBGrid7 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::ControlModifier) {
            if (DBGrid7->editTriggers() != QAbstractItemView::NoEditTriggers && !data.TabMostraDAT.isEmpty())
                data.TabMostraDAT.remove();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
