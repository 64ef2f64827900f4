/*
 * Builds the settings dialog and runs its edit cycle. editSettings fills the controls through
 * SettingsChoices::fromSettings and attaches the list previews only afterwards. It then runs the
 * dialog modally and calls finish, which either writes choices() back with applyTo or puts the
 * map's cartography back. While the dialog is open, a change of list index goes through
 * previewTileServer to the main map and then to the tileServerPreviewed signal. The connection,
 * MBTiles and logo pickers are std::function members, which the constructor sets to default
 * dialogs and setters can replace. Accepting first checks any MBTiles or logo path that differs
 * from the one loaded.
 */
#include "ui/settings/SettingsDialog.h"

#include "map/MBTilesFile.h"
#include "map/TileServers.h"
#include "report/LabHeader.h"
#include "ui/common/PictureButton.h"
#include "ui/help/HelpContext.h"
#include "ui/help/HelpWindow.h"
#include "ui/map/MapWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Gives every toolbar-style button the same icon-only 34x32 look. The icon comes from the parent's
// style, so parent must not be null.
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

SettingsDialog::SettingsDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm2"));
    setWindowTitle(QStringLiteral("Configuración"));
    // The default editor; setConnectionStringEditor replaces it, and a null editor makes the
    // button do nothing.
    connectionEditor = [](QWidget* owner, const QString& current) { return ConnectionStringDialog::edit(owner, current); };

    auto* body = new QWidget(this);
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(14, 14, 14, 10);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);

    alwaysRecalcBox = new QCheckBox(QStringLiteral("Recalcular siempre"), body);
    alwaysRecalcBox->setObjectName(QStringLiteral("CheckBox1"));
    alwaysRecalcBox->setToolTip(QStringLiteral("Recalcula automáticamente las métricas cada vez que se activa un registro."));
    // Hidden but still loaded and read, so its stored value passes unchanged through an accept.
    alwaysRecalcBox->setVisible(false);
    autoEditBox = new QCheckBox(QStringLiteral("Editar automaticamente"), body);
    autoEditBox->setObjectName(QStringLiteral("CheckBox2"));
    autoEditBox->setToolTip(QStringLiteral("Permite editar los datos sin pulsar el botón editar de la barra de navegación"));
    compactBox = new QCheckBox(QStringLiteral("Compactar base de datos al salir"), body);
    compactBox->setObjectName(QStringLiteral("CheckBox3"));
    compactBox->setToolTip(QStringLiteral("Al cerrar la aplicación se compacta el archivo de la base de datos, "
                                         "conservando una copia del archivo anterior."));
    grid->addWidget(alwaysRecalcBox, 0, 0, 1, 3);
    grid->addWidget(autoEditBox, 1, 0, 1, 3);
    grid->addWidget(compactBox, 2, 0, 1, 3);

    auto* connectionLabel = new QLabel(QStringLiteral("Cadena de conexión:"), body);
    connectionLabel->setObjectName(QStringLiteral("Label1"));
    connectionStringEdit = new QLineEdit(body);
    connectionStringEdit->setObjectName(QStringLiteral("Edit1"));
    connectionStringEdit->setMinimumWidth(460);
    connectionLabel->setBuddy(connectionStringEdit);
    connectionStringButton = makeButton(body, QStringLiteral("AdvSmoothButton2"), QStringLiteral("Seleccionar cadena de connexión..."),
                                  QStyle::SP_DirOpenIcon);
    grid->addWidget(connectionLabel, 3, 0, 1, 3);
    grid->addWidget(connectionStringEdit, 4, 0, 1, 2);
    grid->addWidget(connectionStringButton, 4, 2);

    auto* topoLabel = new QLabel(QStringLiteral("Cartografía topográfica:"), body);
    topoLabel->setObjectName(QStringLiteral("Label2"));
    topoMapList = new QComboBox(body);
    topoMapList->setObjectName(QStringLiteral("ComboBoxMapTopo"));
    auto* ortoLabel = new QLabel(QStringLiteral("Cartografía satelital:"), body);
    ortoLabel->setObjectName(QStringLiteral("Label3"));
    satelliteMapList = new QComboBox(body);
    satelliteMapList->setObjectName(QStringLiteral("ComboBoxMapOrto"));
    for (QComboBox* list : {topoMapList, satelliteMapList}) {
        list->setMaxVisibleItems(16);
        list->setMinimumWidth(220);
    }
    topoLabel->setBuddy(topoMapList);
    ortoLabel->setBuddy(satelliteMapList);
    grid->addWidget(topoLabel, 5, 0);
    grid->addWidget(topoMapList, 5, 1, Qt::AlignLeft);
    grid->addWidget(ortoLabel, 7, 0);
    grid->addWidget(satelliteMapList, 7, 1, Qt::AlignLeft);
    // Under each cartography, the MBTiles file whose tiles come before its server's: the
    // way to carry a base map into the field without a network.
    const char* const slotNames[2] = {"Topo", "Orto"};
    // Slot 0 is topographic (row 6, under its list on row 5) and slot 1 is satellite (row 8, under
    // row 7). The slot is captured by value, so each button opens its own box's chooser.
    for (int slot = 0; slot < 2; ++slot) {
        auto* label = new QLabel(QStringLiteral("Archivo MBTiles:"), body);
        label->setObjectName(QStringLiteral("LabelMBTiles") + QLatin1String(slotNames[slot]));
        QLineEdit* edit = mbtilesEdits[slot] = new QLineEdit(body);
        edit->setObjectName(QStringLiteral("EditMBTiles") + QLatin1String(slotNames[slot]));
        edit->setPlaceholderText(QStringLiteral("Ninguno: solo el servidor de teselas"));
        edit->setToolTip(QStringLiteral("Mapa sin conexión: las teselas del archivo se muestran antes que las del servidor"));
        edit->setClearButtonEnabled(true);
        edit->setMinimumWidth(300);
        label->setBuddy(edit);
        mbtilesButtons[slot] = makeButton(body, QStringLiteral("ButtonMBTiles") + QLatin1String(slotNames[slot]),
                                          QStringLiteral("Seleccionar archivo MBTiles..."), QStyle::SP_DirOpenIcon);
        const int row = slot == 0 ? 6 : 8;
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(mbtilesButtons[slot], row, 2);
        connect(mbtilesButtons[slot], &QToolButton::clicked, this, [this, slot] { chooseMBTiles(slot); });
    }
    // Opens in the folder of the current path; with an empty path the file dialog picks its own
    // starting folder.
    mbtilesChooser = [](QWidget* owner, const QString& current) {
        return QFileDialog::getOpenFileName(owner, QStringLiteral("Seleccionar archivo MBTiles"),
                                            current.isEmpty() ? QString() : QFileInfo(current).absolutePath(),
                                            QStringLiteral("Mapas MBTiles (*.mbtiles);;Todos los archivos (*)"));
    };
    // The lab's own header on the reports; all empty, the program's header stays.
    auto* reportTitle = new QLabel(QStringLiteral("Cabecera de los informes:"), body);
    reportTitle->setObjectName(QStringLiteral("LabelInforme"));
    reportTitle->setStyleSheet(QStringLiteral("font-weight: bold;"));
    grid->addWidget(reportTitle, 9, 0, 1, 3);
    auto* institutionLabel = new QLabel(QStringLiteral("Institución:"), body);
    institutionEdit = new QLineEdit(body);
    institutionEdit->setObjectName(QStringLiteral("EditInstitucion"));
    institutionEdit->setPlaceholderText(QStringLiteral("Ninguna: la cabecera de HIDROVAL"));
    institutionLabel->setBuddy(institutionEdit);
    grid->addWidget(institutionLabel, 10, 0);
    grid->addWidget(institutionEdit, 10, 1, 1, 2);
    auto* logoLabel = new QLabel(QStringLiteral("Logotipo:"), body);
    logoEdit = new QLineEdit(body);
    logoEdit->setObjectName(QStringLiteral("EditLogo"));
    logoEdit->setPlaceholderText(QStringLiteral("Ninguno: el logotipo de HIDROVAL"));
    logoEdit->setToolTip(QStringLiteral("Imagen (PNG, JPEG, SVG...) impresa a la izquierda de la cabecera"));
    logoEdit->setClearButtonEnabled(true);
    logoLabel->setBuddy(logoEdit);
    logoButton = makeButton(body, QStringLiteral("ButtonLogo"), QStringLiteral("Seleccionar logotipo..."), QStyle::SP_DirOpenIcon);
    logoThumbnail = new QLabel(body);
    logoThumbnail->setObjectName(QStringLiteral("LogoPreview"));
    logoThumbnail->setFixedSize(130, 30);
    logoThumbnail->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* logoRow = new QHBoxLayout;
    logoRow->addWidget(logoEdit, 1);
    logoRow->addWidget(logoThumbnail);
    grid->addWidget(logoLabel, 11, 0);
    grid->addLayout(logoRow, 11, 1);
    grid->addWidget(logoButton, 11, 2);
    auto* issuerLabel = new QLabel(QStringLiteral("Emitido por:"), body);
    issuerEdit = new QLineEdit(body);
    issuerEdit->setObjectName(QStringLiteral("EditEmitidoPor"));
    issuerLabel->setBuddy(issuerEdit);
    grid->addWidget(issuerLabel, 12, 0);
    grid->addWidget(issuerEdit, 12, 1, 1, 2);
    connect(logoButton, &QToolButton::clicked, this, &SettingsDialog::chooseLogo);
    // Typing, choosing and loading a logo all refresh the thumbnail through this one connection.
    connect(logoEdit, &QLineEdit::textChanged, this, &SettingsDialog::showLogoPreview);
    logoChooser = [](QWidget* owner, const QString& current) {
        return QFileDialog::getOpenFileName(owner, QStringLiteral("Seleccionar logotipo"),
                                            current.isEmpty() ? QString() : QFileInfo(current).absolutePath(),
                                            QStringLiteral("Imágenes (*.png *.jpg *.jpeg *.svg *.bmp *.gif);;Todos los archivos (*)"));
    };
    // Only column 1 stretches, so the edits and lists take any extra width while the labels and
    // buttons keep theirs.
    grid->setColumnStretch(1, 1);

    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("Panel1"));
    bar->setStyleSheet(QStringLiteral("#Panel1 { background: #e6e9ec; border-top: 1px solid #c5cbd1; }"));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 6, 8, 6);
    barLayout->setSpacing(6);
    barLayout->addStretch(1);
    clearCacheButton = makeButton(bar, QStringLiteral("AdvSmoothButtonClearCache"),
                                           QStringLiteral("Limpiar cache de mapa en disco"), QStyle::SP_TrashIcon);
    acceptButton = makeButton(bar, QStringLiteral("AdvSmoothButton8"), QStringLiteral("Aceptar cambios"),
                                  QStyle::SP_DialogApplyButton);
    cancelButton = makeButton(bar, QStringLiteral("AdvSmoothButton1"), QStringLiteral("Cancelar cambios."),
                                  QStyle::SP_DialogCancelButton);
    barLayout->addWidget(clearCacheButton);
    barLayout->addWidget(acceptButton);
    barLayout->addWidget(cancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The label sits above the body and stays hidden until setDatabaseFailure gets a reason.
    // PlainText keeps the engine's text from being read as markup. Word wrap with a 480 px maximum
    // stops a long reason from widening the fixed-size dialog.
    databaseFailureLabel = new QLabel(this);
    databaseFailureLabel->setObjectName(QStringLiteral("databaseFailureLabel"));
    databaseFailureLabel->setWordWrap(true);
    databaseFailureLabel->setTextFormat(Qt::PlainText);
    databaseFailureLabel->setContentsMargins(14, 10, 14, 0);
    databaseFailureLabel->setStyleSheet(QStringLiteral("color: #b00020; font-weight: bold;"));
    databaseFailureLabel->setMaximumWidth(480);
    databaseFailureLabel->setVisible(false);
    layout->addWidget(databaseFailureLabel);
    layout->addWidget(body);
    layout->addWidget(bar);
    // A fixed dialog border: the size follows the contents and cannot be dragged.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    InstallHelpKey(this, HelpContexts::Settings);

    connect(acceptButton, &QToolButton::clicked, this, &SettingsDialog::onAcceptClicked);
    connect(cancelButton, &QToolButton::clicked, this, &SettingsDialog::onCancelClicked);
    connect(connectionStringButton, &QToolButton::clicked, this, &SettingsDialog::onConnectionStringClicked);
    connect(clearCacheButton, &QToolButton::clicked, this, &SettingsDialog::onClearCacheClicked);
}

void SettingsDialog::setDatabaseFailure(const QString& reason)
{
    databaseFailureLabel->setText(QStringLiteral("No se puede abrir la base de datos: ") + reason);
    // The prefix is always set; only the visibility depends on the reason, so an empty reason
    // hides the whole label.
    databaseFailureLabel->setVisible(!reason.isEmpty());
}

void SettingsDialog::setMap(MapWidget* map)
{
    mainMap = map;
}

bool SettingsDialog::editSettings(AppSettings& settings, int changeMapButtonTag)
{
    // The order matters. loadSettings detaches the previews, because refilling the lists changes
    // their current index. Attaching only after that means the lists move the map only for the
    // user's own choices. finish then detaches them again.
    loadSettings(settings);
    setPreviewAttached(true);
    const bool accepted = exec() == QDialog::Accepted;
    finish(settings, accepted, changeMapButtonTag);
    return accepted;
}

// Loads the dialog's controls from the stored settings without previewing anything on the map.
void SettingsDialog::loadSettings(const AppSettings& settings)
{
    // Filling the lists must not preview anything.
    setPreviewAttached(false);
    const SettingsChoices c = SettingsChoices::fromSettings(settings);
    alwaysRecalcBox->setChecked(c.alwaysRecalc);
    autoEditBox->setChecked(c.autoEdit);
    connectionStringEdit->setText(c.connectionString);
    connectionStringEdit->setCursorPosition(0); // the provider and the start of the path in view
    compactBox->setChecked(c.compactDB);

    const QStringList servers = TileServers::names();
    for (QComboBox* list : {topoMapList, satelliteMapList}) {
        list->clear();
        list->addItems(servers);
    }
    // A stored index outside the list leaves that list without a selection.
    topoMapList->setCurrentIndex(c.mapServerTopo < topoMapList->count() ? c.mapServerTopo : -1);
    satelliteMapList->setCurrentIndex(c.mapServerOrto < satelliteMapList->count() ? c.mapServerOrto : -1);
    mbtilesEdits[0]->setText(c.mbtilesTopo);
    mbtilesEdits[1]->setText(c.mbtilesOrto);
    // Records the loaded paths so that onAcceptClicked does not check a file the settings already
    // named.
    mbtilesShown[0] = c.mbtilesTopo;
    mbtilesShown[1] = c.mbtilesOrto;
    institutionEdit->setText(c.reportInstitution);
    logoEdit->setText(c.reportLogo);
    logoShown = c.reportLogo;
    issuerEdit->setText(c.reportIssuer);
    // Called directly so the thumbnail matches the loaded path whether or not setText emitted
    // textChanged.
    showLogoPreview();
}

void SettingsDialog::showLogoPreview()
{
    // A small picture of the logo when the path is one that reads as an image.
    const QString path = logoEdit->text().trimmed();
    // The file is only loaded when LogoFileProblem reports nothing, and a failed load gives a null
    // image, which clears the thumbnail.
    const QImage image = path.isEmpty() || !LogoFileProblem(path).isEmpty() ? QImage() : QImage(path);
    if (image.isNull()) {
        logoThumbnail->clear();
        return;
    }
    // Fits inside 130x30 while keeping the shape: a 400x200 logo scales by min(130/400, 30/200) =
    // 0.15 to 60x30.
    logoThumbnail->setPixmap(QPixmap::fromImage(
        image.scaled(logoThumbnail->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void SettingsDialog::chooseLogo()
{
    if (!logoChooser)
        return;
    // An empty result means the chooser was cancelled and leaves the box as it was.
    const QString path = logoChooser(this, logoEdit->text().trimmed());
    if (path.isEmpty())
        return;
    const QString problem = LogoFileProblem(path);
    if (!problem.isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("Configuración"),
                             QStringLiteral("No se puede usar el logotipo \"%1\": %2.").arg(path, problem));
        return;
    }
    // Setting the text also updates the thumbnail through the textChanged connection.
    logoEdit->setText(path);
}

void SettingsDialog::chooseMBTiles(int cartography)
{
    // Any value other than 0 selects the satellite box, so the array index stays 0 or 1.
    QLineEdit* edit = mbtilesEdits[cartography == 0 ? 0 : 1];
    const QString path = mbtilesChooser ? mbtilesChooser(this, edit->text().trimmed()) : QString();
    if (path.isEmpty())
        return;
    // The file is opened only to check it; its problem text becomes the warning, and the box keeps
    // its old path.
    const MBTilesFile file(path);
    if (!file.isOpen()) {
        QMessageBox::warning(this, QStringLiteral("Configuración"), file.problem());
        return;
    }
    edit->setText(path);
}

// Reads the controls as they are now; a list with no selection gives -1. The connection string is
// taken untrimmed, as applyTo also leaves it.
SettingsChoices SettingsDialog::choices() const
{
    SettingsChoices c;
    c.alwaysRecalc = alwaysRecalcBox->isChecked();
    c.autoEdit = autoEditBox->isChecked();
    c.compactDB = compactBox->isChecked();
    c.connectionString = connectionStringEdit->text();
    c.mapServerTopo = topoMapList->currentIndex();
    c.mapServerOrto = satelliteMapList->currentIndex();
    c.mbtilesTopo = mbtilesEdits[0]->text().trimmed();
    c.mbtilesOrto = mbtilesEdits[1]->text().trimmed();
    c.reportInstitution = institutionEdit->text().trimmed();
    c.reportLogo = logoEdit->text().trimmed();
    c.reportIssuer = issuerEdit->text().trimmed();
    return c;
}

void SettingsDialog::setPreviewAttached(bool attached)
{
    // The first connection stands for both. A repeat call returns early, so each list never holds
    // more than one preview connection.
    if (attached == bool(previewConnections[0]))
        return;
    if (attached) {
        previewConnections[0] = connect(topoMapList, &QComboBox::currentIndexChanged, this,
                                        [this] { previewTileServer(topoMapList); });
        previewConnections[1] = connect(satelliteMapList, &QComboBox::currentIndexChanged, this,
                                        [this] { previewTileServer(satelliteMapList); });
    } else {
        for (QMetaObject::Connection& c : previewConnections) {
            disconnect(c);
            // Resetting to an empty Connection makes the bool test above read false again.
            c = {};
        }
    }
}

void SettingsDialog::finish(AppSettings& settings, bool accepted, int changeMapButtonTag)
{
    // After finish, list changes no longer reach the map.
    setPreviewAttached(false);
    if (accepted) {
        // The map keeps the cartography it shows now.
        choices().applyTo(settings);
        return;
    }
    if (mainMap) {
        // Example: Tag 1 restores MapServerOrto into the Orthoimage slot. Exceptions are swallowed
        // so that a server the map rejects does not break closing the dialog.
        try {
            mainMap->setTileServer(TileServerAfterCancel(settings, changeMapButtonTag),
                                   changeMapButtonTag != 0 ? MapSlot::Orthoimage : MapSlot::Topographic);
        } catch (...) {
        }
    }
}

// Checks any newly typed MBTiles or logo path before accepting the dialog.
void SettingsDialog::onAcceptClicked()
{
    // A file typed (or pasted) into a box is held to what a chosen one is; the file the
    // settings already named is left as it is, even if it is gone for now.
    for (int slot = 0; slot < 2; ++slot) {
        const QString path = mbtilesEdits[slot]->text().trimmed();
        // An empty box means "no file" and is allowed; an unchanged path is not checked again.
        if (path.isEmpty() || path == mbtilesShown[slot])
            continue;
        const MBTilesFile file(path);
        if (!file.isOpen()) {
            QMessageBox::warning(this, QStringLiteral("Configuración"), file.problem());
            mbtilesEdits[slot]->setFocus();
            // Returning without accept() keeps the dialog open with focus on the faulty box. Only
            // the first failure, in the order topographic, satellite, logo, is reported.
            return;
        }
    }
    // A typed logo is held to what a chosen one is, as the MBTiles files are.
    const QString logo = logoEdit->text().trimmed();
    if (!logo.isEmpty() && logo != logoShown) {
        const QString problem = LogoFileProblem(logo);
        if (!problem.isEmpty()) {
            QMessageBox::warning(this, QStringLiteral("Configuración"),
                                 QStringLiteral("No se puede usar el logotipo \"%1\": %2.").arg(logo, problem));
            logoEdit->setFocus();
            return;
        }
    }
    accept();
}

void SettingsDialog::onCancelClicked()
{
    reject();
}

void SettingsDialog::onConnectionStringClicked()
{
    if (!connectionEditor)
        return;
    const QString built = connectionEditor(this, connectionStringEdit->text());
    // An empty result means no change; the cursor goes back to the start as it does when loading.
    if (!built.isEmpty()) {
        connectionStringEdit->setText(built);
        connectionStringEdit->setCursorPosition(0);
    }
}

void SettingsDialog::previewTileServer(QComboBox* list)
{
    // A null list gives -1, which PreviewChangesMap rejects.
    const int index = list ? list->currentIndex() : -1;
    if (!PreviewChangesMap(index))
        return;
    // A cartography the map cannot show leaves its previous tiles in place.
    if (mainMap) {
        try {
            // With the list's own MBTiles file in front of it, as the map will show it.
            mainMap->setTileServer(index, list == satelliteMapList ? MapSlot::Orthoimage : MapSlot::Topographic);
        } catch (...) {
            // The signal is skipped when the map refuses the server. With no map set, the signal
            // is still emitted.
            return;
        }
    }
    emit tileServerPreviewed(index);
}

// Empties the map's memory cache and its disk cache folder.
bool SettingsDialog::clearMapCache(QString* error)
{
    // The memory cache is emptied even when the disk folder is later refused or cannot be cleared.
    if (mainMap)
        mainMap->clearMemoryCache();
    // A folder set through setMapCacheFolder takes precedence over the map's own. With neither,
    // the empty path is refused by ClearMapCacheFolder.
    const QString folder = !cacheFolder.isEmpty() ? cacheFolder : (mainMap ? mainMap->cacheFolder() : QString());
    return ClearMapCacheFolder(folder, error);
}

void SettingsDialog::onClearCacheClicked()
{
    QString error;
    if (!clearMapCache(&error))
        QMessageBox::critical(this, QStringLiteral("HIDROVAL"), error);
}
