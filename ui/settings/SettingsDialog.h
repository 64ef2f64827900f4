#pragma once
#include "settings/AppSettings.h"
#include "ui/settings/ConnectionStringDialog.h"
#include "ui/settings/SettingsChoices.h"
#include "ui/map/MapWidget.h"

#include <QDialog>
#include <QPointer>

class PictureButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// "Configuración" (TForm2 in the design): automatic edit mode, compaction at close, the
// connection string and the two cartographies. Works on copies: the controls are filled from the settings when it
// opens and copied back only when the user accepts. While it is open, choosing a
// cartography shows it at once on the main map, and a button empties the map's disk cache.
//
// The main window ("Configuración" in the header, and start-up when the database cannot
// be opened):
//     settingsDialog->setMap(map);                       // once
//     settingsDialog->setMapCacheFolder(cacheFolder);    // the folder start-up gave the map
//     if (settingsDialog->editSettings(settings, changeMapButton->property("Tag").toInt()))
//         applyAutoEdit();
class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit SettingsDialog(QWidget* parent = nullptr);

    // The main map: the lists preview on it while the dialog is open, its memory cache is
    // emptied with the disk cache, and cancelling puts its cartography back. May be null.
    void setMap(MapWidget* map);
    MapWidget* map() const { return mainMap; }
    // The map's disk cache folder, which "Limpiar cache de mapa en disco" empties.
    void setMapCacheFolder(const QString& folder) { cacheFolder = folder; }
    // Why the database could not be opened (the engine's own words), shown above the
    // settings when start-up opens the dialog for the user to correct the connection;
    // empty hides it.
    void setDatabaseFailure(const QString& reason);
    QString mapCacheFolder() const { return cacheFolder; }

    // Fills the controls from the settings, shows the dialog modally and, when it is
    // accepted, copies the controls back into the settings (true); when it is cancelled
    // the settings stay as they were and the map gets back the tile server of the
    // cartography the cartography button last selected (its Tag: 0 topographic, else
    // satellite) (false). The caller then applies the automatic edit mode.
    bool editSettings(AppSettings& settings, int changeMapButtonTag);

    // The steps of editSettings, for callers and tests that drive them one by one.
    void loadSettings(const AppSettings& settings);
    SettingsChoices choices() const;
    void setPreviewAttached(bool attached);
    bool previewAttached() const { return previewConnections[0]; }
    void finish(AppSettings& settings, bool accepted, int changeMapButtonTag);

    // Handlers.
    void onAcceptClicked();           // "Aceptar cambios"
    void onCancelClicked();           // "Cancelar cambios."
    void onConnectionStringClicked(); // "Seleccionar cadena de connexión..."
    void previewTileServer(QComboBox* list);
    // Empties the map's memory cache and its disk cache folder; false with the reason in
    // *error when the folder could not be emptied.
    bool clearMapCache(QString* error = nullptr);

    // The dialog behind the connection string button (ConnectionStringDialog::edit unless
    // replaced): given the dialog and the current text, the new connection string (empty: no change).
    using ConnectionStringEditor = std::function<QString(QWidget* parent, const QString& current)>;
    void setConnectionStringEditor(ConnectionStringEditor editor) { connectionEditor = std::move(editor); }

    // The file dialog behind each "..." button of the MBTiles files (a file dialog unless
    // replaced): given the dialog and the current path, the chosen path (empty: cancelled).
    using MBTilesChooser = std::function<QString(QWidget* parent, const QString& current)>;
    void setMBTilesChooser(MBTilesChooser chooser) { mbtilesChooser = std::move(chooser); }
    // Chooses the MBTiles file of a cartography (0 topographic, 1 satellite): a file that
    // cannot serve as a base map is refused with a message saying why, and the box keeps
    // its path.
    void chooseMBTiles(int cartography);

    // The file dialog behind the logo's "..." button (a file dialog unless replaced).
    using LogoChooser = std::function<QString(QWidget* parent, const QString& current)>;
    void setLogoChooser(LogoChooser chooser) { logoChooser = std::move(chooser); }
    // Chooses the report's logo: an image file; one that cannot be used is refused with
    // a message saying why, and the box keeps its path.
    void chooseLogo();
    QLabel* logoPreview() const { return logoThumbnail; }

signals:
    // A cartography was shown on the map by choosing it in a list.
    void tileServerPreviewed(int index);

private:
    void onClearCacheClicked();

    QPointer<MapWidget> mainMap;
    QString cacheFolder;
    ConnectionStringEditor connectionEditor;
    MBTilesChooser mbtilesChooser;
    LogoChooser logoChooser;
    QMetaObject::Connection previewConnections[2];

    QLabel* databaseFailureLabel;
    QCheckBox* alwaysRecalcBox;
    QCheckBox* autoEditBox;
    QCheckBox* compactBox;
    QLineEdit* connectionStringEdit;
    PictureButton* connectionStringButton;
    QComboBox* topoMapList;
    QComboBox* satelliteMapList;
    QLineEdit* mbtilesEdits[2];
    QString mbtilesShown[2]; // the files the settings named when the dialog opened
    PictureButton* mbtilesButtons[2];
    QLineEdit* institutionEdit;
    QLineEdit* logoEdit;
    QString logoShown; // the logo the settings named when the dialog opened
    PictureButton* logoButton;
    QLabel* logoThumbnail;
    QLineEdit* issuerEdit;
    void showLogoPreview();
    PictureButton* clearCacheButton;
    PictureButton* acceptButton;
    PictureButton* cancelButton;
};
