/*
 * Runs the settings dialog: three check boxes, a connection-string box with a button that opens a
 * connection editor, tile-server lists for topographic and satellite maps, and a bar with
 * clear-cache, accept and cancel buttons. Execute loads the settings with the map preview
 * detached, attaches the preview, runs the dialog and calls Finish. While the dialog is open,
 * picking a server switches mainMap's tiles at once. Accepting writes the choices into the
 * settings; cancelling restores the server that TileServerAfterCancel picks. The shared state is
 * mainMap, which may be null, the two preview connections and the cacheFolder override.
 */
#include "ui/settings/Form_Config.h"

#include "map/TileServers.h"
#include "ui/common/PictureButton.h"
#include "ui/help/HelpContext.h"
#include "ui/help/HelpWindow.h"
#include "ui/map/MapWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Icon-only 34×32 buttons with a 20×20 standard style icon, so the bar's buttons look alike.
PictureButton* makeButton(QWidget* parent, const QString& name, const QString& hint, QStyle::StandardPixmap icon)
{
    auto* button = new PictureButton(name, hint, parent);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setIconSize(QSize(20, 20));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setFixedSize(34, 32);
    return button;
}

} // namespace

TForm2::TForm2(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm2"));
    setWindowTitle(QStringLiteral("Configuración"));
    // Default editor: the connection string dialog, given this dialog as owner and the box's
    // current text. AdvSmoothButton2Click calls it.
    connectionEditor = [](QWidget* owner, const QString& current) { return ConnectionStringDialog::Edit(owner, current); };

    auto* body = new QWidget(this);
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(14, 14, 14, 10);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);

    CheckBox1 = new QCheckBox(QStringLiteral("Recalcular siempre"), body);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setToolTip(QStringLiteral("Recalcula automáticamente las métricas cada vez que se activa un registro."));
    // Hidden, but still loaded and read back, so its stored value passes through unchanged.
    CheckBox1->setVisible(false);
    CheckBox2 = new QCheckBox(QStringLiteral("Editar automaticamente"), body);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox2->setToolTip(QStringLiteral("Permite editar los datos sin pulsar el botón editar de la barra de navegación"));
    CheckBox3 = new QCheckBox(QStringLiteral("Compactar base de datos al salir"), body);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    CheckBox3->setToolTip(QStringLiteral("Al cerrar la aplicación se compacta el archivo de la base de datos, "
                                         "conservando una copia del archivo anterior."));
    grid->addWidget(CheckBox1, 0, 0, 1, 3);
    grid->addWidget(CheckBox2, 1, 0, 1, 3);
    grid->addWidget(CheckBox3, 2, 0, 1, 3);

    auto* connectionLabel = new QLabel(QStringLiteral("Cadena de conexión:"), body);
    connectionLabel->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(body);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMinimumWidth(460);
    connectionLabel->setBuddy(Edit1);
    AdvSmoothButton2 = makeButton(body, QStringLiteral("AdvSmoothButton2"), QStringLiteral("Seleccionar cadena de connexión..."),
                                  QStyle::SP_DirOpenIcon);
    grid->addWidget(connectionLabel, 3, 0, 1, 3);
    grid->addWidget(Edit1, 4, 0, 1, 2);
    grid->addWidget(AdvSmoothButton2, 4, 2);

    auto* topoLabel = new QLabel(QStringLiteral("Cartografía topográfica:"), body);
    topoLabel->setObjectName(QStringLiteral("Label2"));
    ComboBoxMapTopo = new QComboBox(body);
    ComboBoxMapTopo->setObjectName(QStringLiteral("ComboBoxMapTopo"));
    auto* ortoLabel = new QLabel(QStringLiteral("Cartografía satelital:"), body);
    ortoLabel->setObjectName(QStringLiteral("Label3"));
    ComboBoxMapOrto = new QComboBox(body);
    ComboBoxMapOrto->setObjectName(QStringLiteral("ComboBoxMapOrto"));
    for (QComboBox* list : {ComboBoxMapTopo, ComboBoxMapOrto}) {
        list->setMaxVisibleItems(16);
        list->setMinimumWidth(220);
    }
    topoLabel->setBuddy(ComboBoxMapTopo);
    ortoLabel->setBuddy(ComboBoxMapOrto);
    grid->addWidget(topoLabel, 5, 0);
    grid->addWidget(ComboBoxMapTopo, 5, 1, Qt::AlignLeft);
    grid->addWidget(ortoLabel, 6, 0);
    grid->addWidget(ComboBoxMapOrto, 6, 1, Qt::AlignLeft);
    // Only column 1 stretches, and the lists are left-aligned in it, so they keep their own width.
    grid->setColumnStretch(1, 1);

    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("Panel1"));
    bar->setStyleSheet(QStringLiteral("#Panel1 { background: #e6e9ec; border-top: 1px solid #c5cbd1; }"));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 6, 8, 6);
    barLayout->setSpacing(6);
    barLayout->addStretch(1);
    AdvSmoothButtonClearCache = makeButton(bar, QStringLiteral("AdvSmoothButtonClearCache"),
                                           QStringLiteral("Limpiar cache de mapa en disco"), QStyle::SP_TrashIcon);
    AdvSmoothButton8 = makeButton(bar, QStringLiteral("AdvSmoothButton8"), QStringLiteral("Aceptar cambios"),
                                  QStyle::SP_DialogApplyButton);
    AdvSmoothButton1 = makeButton(bar, QStringLiteral("AdvSmoothButton1"), QStringLiteral("Cancelar cambios."),
                                  QStyle::SP_DialogCancelButton);
    barLayout->addWidget(AdvSmoothButtonClearCache);
    barLayout->addWidget(AdvSmoothButton8);
    barLayout->addWidget(AdvSmoothButton1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(body);
    layout->addWidget(bar);
    // A fixed dialog border: the size follows the contents and cannot be dragged.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    InstallHelpKey(this, HelpContexts::Settings);

    connect(AdvSmoothButton8, &QToolButton::clicked, this, &TForm2::AdvSmoothButton8Click);
    connect(AdvSmoothButton1, &QToolButton::clicked, this, &TForm2::AdvSmoothButton1Click);
    connect(AdvSmoothButton2, &QToolButton::clicked, this, &TForm2::AdvSmoothButton2Click);
    connect(AdvSmoothButtonClearCache, &QToolButton::clicked, this, &TForm2::clearCacheClicked);
}

void TForm2::setMap(MapWidget* map)
{
    mainMap = map;
}

bool TForm2::Execute(AppSettings& settings, int changeMapButtonTag)
{
    // The order matters: LoadSettings fills the lists while the preview is detached, and the
    // preview is attached only afterwards, so only the user's picks move the map.
    LoadSettings(settings);
    setPreviewAttached(true);
    const bool accepted = exec() == QDialog::Accepted;
    // Finish runs for both answers; it detaches the preview and then applies the choices or
    // restores the map.
    Finish(settings, accepted, changeMapButtonTag);
    return accepted;
}

void TForm2::LoadSettings(const AppSettings& settings)
{
    // Filling the lists must not preview anything.
    setPreviewAttached(false);
    const SettingsChoices c = SettingsChoices::FromSettings(settings);
    CheckBox1->setChecked(c.alwaysRecalc);
    CheckBox2->setChecked(c.autoEdit);
    Edit1->setText(c.connectionString);
    Edit1->setCursorPosition(0); // the provider and the start of the path in view
    CheckBox3->setChecked(c.compactDB);

    const QStringList servers = TileServers::names();
    for (QComboBox* list : {ComboBoxMapTopo, ComboBoxMapOrto}) {
        // Cleared before filling, so repeated runs don't duplicate the server names.
        list->clear();
        list->addItems(servers);
    }
    // A stored index outside the list leaves that list without a selection.
    ComboBoxMapTopo->setCurrentIndex(c.mapServerTopo < ComboBoxMapTopo->count() ? c.mapServerTopo : -1);
    ComboBoxMapOrto->setCurrentIndex(c.mapServerOrto < ComboBoxMapOrto->count() ? c.mapServerOrto : -1);
}

SettingsChoices TForm2::choices() const
{
    SettingsChoices c;
    c.alwaysRecalc = CheckBox1->isChecked();
    c.autoEdit = CheckBox2->isChecked();
    c.compactDB = CheckBox3->isChecked();
    // Taken as typed, without trimming.
    c.connectionString = Edit1->text();
    // -1 when the list has no selection, and it is passed on as such.
    c.mapServerTopo = ComboBoxMapTopo->currentIndex();
    c.mapServerOrto = ComboBoxMapOrto->currentIndex();
    return c;
}

void TForm2::setPreviewAttached(bool attached)
{
    // The first connection's validity serves as the attached flag, since both connections are made
    // and dropped together. A repeated call with the same state does nothing, so the lists are
    // never connected twice, which would preview twice.
    if (attached == bool(previewConnections[0]))
        return;
    if (attached) {
        previewConnections[0] = connect(ComboBoxMapTopo, &QComboBox::currentIndexChanged, this,
                                        [this] { PreviewTileServer(ComboBoxMapTopo); });
        previewConnections[1] = connect(ComboBoxMapOrto, &QComboBox::currentIndexChanged, this,
                                        [this] { PreviewTileServer(ComboBoxMapOrto); });
    } else {
        for (QMetaObject::Connection& c : previewConnections) {
            disconnect(c);
            // Reset to a default connection so that bool(previewConnections[0]) reads false
            // afterwards.
            c = {};
        }
    }
}

void TForm2::Finish(AppSettings& settings, bool accepted, int changeMapButtonTag)
{
    // Detached first, so later changes to the lists cannot reach the map once the dialog has
    // closed.
    setPreviewAttached(false);
    if (accepted) {
        // The map keeps the cartography it shows now.
        choices().ApplyTo(settings);
        return;
    }
    // On cancel, the server is chosen from the stored settings and changeMapButtonTag. Any
    // exception is swallowed so that closing never fails because of the map; without a map nothing
    // happens.
    if (mainMap) {
        try {
            mainMap->setTileServer(TileServerAfterCancel(settings, changeMapButtonTag));
        } catch (...) {
        }
    }
}

void TForm2::AdvSmoothButton8Click()
{
    accept();
}

void TForm2::AdvSmoothButton1Click()
{
    reject();
}

void TForm2::AdvSmoothButton2Click()
{
    if (!connectionEditor)
        return;
    // The editor starts from the box's text; an empty answer leaves the box as it was.
    const QString built = connectionEditor(this, Edit1->text());
    if (!built.isEmpty()) {
        Edit1->setText(built);
        // Same as in loading: keeps the provider and the start of the path in view.
        Edit1->setCursorPosition(0);
    }
}

void TForm2::PreviewTileServer(QComboBox* list)
{
    // A null list is treated as index -1.
    const int index = list ? list->currentIndex() : -1;
    // Only indices that PreviewChangesMap accepts go any further.
    if (!PreviewChangesMap(index))
        return;
    // A cartography the map cannot show leaves its previous tiles in place.
    if (mainMap) {
        try {
            mainMap->setTileServer(index);
        } catch (...) {
            return;
        }
    }
    // Emitted only after a successful switch, or when there is no map at all.
    emit tileServerPreviewed(index);
}

bool TForm2::ClearMapCache(QString* error)
{
    // The memory cache is cleared first, even if clearing the folder later fails.
    if (mainMap)
        mainMap->clearMemoryCache();
    // An explicit cacheFolder takes precedence, then the map's folder; with neither, an empty path
    // is handed on.
    const QString folder = !cacheFolder.isEmpty() ? cacheFolder : (mainMap ? mainMap->cacheFolder() : QString());
    return ClearMapCacheFolder(folder, error);
}

void TForm2::clearCacheClicked()
{
    QString error;
    // The error filled in by ClearMapCache is shown in a critical box titled "HIDROVAL".
    if (!ClearMapCache(&error))
        QMessageBox::critical(this, QStringLiteral("HIDROVAL"), error);
}
