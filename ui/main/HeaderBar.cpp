/*
 * Builds the 43-pixel header strip of the main window and turns its clicks into signals. It holds
 * a program menu button, the logo and title, a subtitle and credits, three picture buttons, and a
 * notice of a new version that starts hidden. The bar does no work itself: each menu entry, button
 * and clickable label emits one of its signals. The undo and redo actions are created here,
 * disabled, for another object to drive. Settings and About can each be reached from the menu and
 * from a header button, both connected to the same signal.
 */
#include "ui/main/HeaderBar.h"

#include "ui/common/Artwork.h"
#include "ui/common/PictureButton.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QVBoxLayout>

HeaderBar::HeaderBar(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Panel5"));
    // The fixed height holds the 32-pixel buttons plus the 2-pixel top and bottom margins set just
    // below, with room to spare.
    setFixedHeight(43);
    // The #Panel5 selector keeps the gradient and border on this frame alone; otherwise the style
    // sheet would reach every child widget.
    setStyleSheet(QStringLiteral("#Panel5 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #dfe6ea);"
                                 " border-bottom: 1px solid #9aa8b0; }"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(8);

    // The program menu: what the header's buttons do, the manual, and the way out.
    buttonMenu = new QToolButton(this);
    buttonMenu->setObjectName(QStringLiteral("MenuButton"));
    buttonMenu->setText(QStringLiteral("☰"));
    buttonMenu->setToolTip(QStringLiteral("Menú"));
    buttonMenu->setAutoRaise(true);
    buttonMenu->setFixedSize(34, 32);
    // The menu-indicator rule removes the small arrow a tool button with a menu would draw,
    // leaving only the glyph.
    buttonMenu->setStyleSheet(QStringLiteral("QToolButton { font-size: 20px; color: #40505a; }"
                                             " QToolButton::menu-indicator { image: none; }"));
    // The menu is parented to its button, so it is deleted with it.
    menu = new QMenu(buttonMenu);
    menu->setObjectName(QStringLiteral("ProgramMenu"));
    // Undo and redo name the edit they act on; the window gives them their keys.
    undoEdit = menu->addAction(QIcon::fromTheme(QStringLiteral("edit-undo"), style()->standardIcon(QStyle::SP_ArrowBack)),
                               QStringLiteral("Deshacer"));
    undoEdit->setObjectName(QStringLiteral("undoAction"));
    // Both actions start disabled and named without an edit, as there is no step for them to act
    // on yet.
    undoEdit->setEnabled(false);
    redoEdit = menu->addAction(QIcon::fromTheme(QStringLiteral("edit-redo"), style()->standardIcon(QStyle::SP_ArrowForward)),
                               QStringLiteral("Rehacer"));
    redoEdit->setObjectName(QStringLiteral("redoAction"));
    redoEdit->setEnabled(false);
    menu->addSeparator();
    // The menu's Configuración entry emits the same settingsRequested signal as the header's
    // settings button.
    connect(menu->addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QStringLiteral("Configuración...")),
            &QAction::triggered, this, &HeaderBar::settingsRequested);
    QAction* exportAction = menu->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Exportar resultados…"));
    exportAction->setObjectName(QStringLiteral("exportResultsAction"));
    // Each export entry only emits its own request signal. Nothing is exported by the bar.
    connect(exportAction, &QAction::triggered, this, &HeaderBar::exportResultsRequested);
    QAction* dwcaAction = menu->addAction(style()->standardIcon(QStyle::SP_DriveNetIcon),
                                          QStringLiteral("Exportar para GBIF (Darwin Core)…"));
    dwcaAction->setObjectName(QStringLiteral("exportDarwinCoreAction"));
    connect(dwcaAction, &QAction::triggered, this, &HeaderBar::exportDarwinCoreRequested);
    QAction* gisAction = menu->addAction(style()->standardIcon(QStyle::SP_DriveNetIcon), QStringLiteral("Exportar capa SIG…"));
    gisAction->setObjectName(QStringLiteral("exportGisAction"));
    connect(gisAction, &QAction::triggered, this, &HeaderBar::exportGisRequested);
    QAction* summaryAction = menu->addAction(style()->standardIcon(QStyle::SP_FileDialogListView), QStringLiteral("Informe resumen…"));
    summaryAction->setObjectName(QStringLiteral("summaryReportAction"));
    connect(summaryAction, &QAction::triggered, this, &HeaderBar::summaryReportRequested);
    connect(menu->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QStringLiteral("Manual de uso")),
            &QAction::triggered, this, &HeaderBar::manualRequested);
    // The About entry shares aboutRequested with the About button, the logo and the title.
    connect(menu->addAction(style()->standardIcon(QStyle::SP_MessageBoxInformation), QStringLiteral("Acerca de HIDROVAL...")),
            &QAction::triggered, this, &HeaderBar::aboutRequested);
    menu->addSeparator();
    connect(menu->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Salir")),
            &QAction::triggered, this, &HeaderBar::quitRequested);
    buttonMenu->setMenu(menu);
    // InstantPopup opens the menu on any press of the button, without a held press or a separate
    // arrow.
    buttonMenu->setPopupMode(QToolButton::InstantPopup);
    layout->addWidget(buttonMenu);

    logoImage = new QLabel(this);
    logoImage->setObjectName(QStringLiteral("Image3"));
    // A built-in 36-pixel logo is shown until setLogo replaces it with a picture from a file.
    logoImage->setPixmap(Artwork::logo(36));
    logoImage->setCursor(Qt::PointingHandCursor);
    // Labels have no clicked signal, so the logo, the title and the notice text are watched by
    // this object's eventFilter.
    logoImage->installEventFilter(this);
    layout->addWidget(logoImage);

    title = new QLabel(QStringLiteral("HIDROVAL"), this);
    title->setObjectName(QStringLiteral("AdvSmoothLabel2"));
    title->setCursor(Qt::PointingHandCursor);
    title->setStyleSheet(QStringLiteral("font-family: Tahoma, 'DejaVu Sans'; font-size: 20px; font-weight: bold; color: #1d4f73;"));
    title->installEventFilter(this);
    layout->addWidget(title);

    auto* subtitle = new QLabel(QStringLiteral("Evaluación de la calidad ecológica\nde ríos altoandinos — índice IMEERA"), this);
    subtitle->setStyleSheet(QStringLiteral("color: #7a7a7a; font-size: 9px;"));
    layout->addWidget(subtitle);

    // The stretch pushes the credits, the buttons and the notice to the right end of the bar.
    layout->addStretch(1);

    auto* makers = new QLabel(QStringLiteral("<span style='color:#5a6a75; font-size:10px;'><i>Proyecto HIDROVAL<br>Evaluación de ríos altoandinos</i></span>"), this);
    layout->addWidget(makers);

    buttonSettings = new PictureButton(QStringLiteral("AdvSmoothButton1"), QStringLiteral("Configuración"), this);
    buttonSettings->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    buttonAbout = new PictureButton(QStringLiteral("AdvSmoothButton8"), QStringLiteral("Acerca de..."), this);
    buttonAbout->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    buttonHelp = new PictureButton(QStringLiteral("AdvSmoothButton9"), QStringLiteral("Ayuda"), this);
    // A question mark: the style's help picture (a red and white lifebuoy) reads, at
    // this size and beside the window's corner, as a close button.
    buttonHelp->setIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    // The three buttons share the menu button's 34 by 32 size and show only their icon.
    for (PictureButton* b : {buttonSettings, buttonAbout, buttonHelp}) {
        b->setFixedSize(34, 32);
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        layout->addWidget(b);
    }
    // The notice sits at the right end; only its text reacts to a click.
    newVersionNotice = new QFrame(this);
    newVersionNotice->setObjectName(QStringLiteral("PanelNewVersion"));
    newVersionNotice->setFixedWidth(268);
    newVersionNotice->setStyleSheet(QStringLiteral("#PanelNewVersion { background: #fff3c4; border: 1px solid #e0b000; border-radius: 4px; }"));
    auto* noticeLayout = new QHBoxLayout(newVersionNotice);
    noticeLayout->setContentsMargins(6, 1, 6, 1);
    auto* newVersionIcon = new QLabel(newVersionNotice);
    newVersionIcon->setObjectName(QStringLiteral("Image4"));
    newVersionIcon->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(24, 24));
    noticeLayout->addWidget(newVersionIcon);
    newVersionText = new QLabel(QStringLiteral("Hay una nueva versión disponible. Pulse aquí para instalarla."), newVersionNotice);
    newVersionText->setObjectName(QStringLiteral("StaticText11"));
    newVersionText->setWordWrap(true);
    newVersionText->setCursor(Qt::PointingHandCursor);
    newVersionText->setStyleSheet(QStringLiteral("color: #7a4a00; font-weight: bold; font-size: 11px;"));
    newVersionText->installEventFilter(this);
    noticeLayout->addWidget(newVersionText, 1);
    // The notice starts hidden, and a hidden widget takes no room in the layout, so the buttons
    // stay at the right edge until it appears.
    newVersionNotice->hide();
    layout->addWidget(newVersionNotice);

    connect(buttonSettings, &QToolButton::clicked, this, &HeaderBar::settingsRequested);
    connect(buttonAbout, &QToolButton::clicked, this, &HeaderBar::aboutRequested);
    connect(buttonHelp, &QToolButton::clicked, this, &HeaderBar::helpRequested);
}

bool HeaderBar::eventFilter(QObject* watched, QEvent* event)
{
    // Clicks are acted on at the release. Returning true keeps the label from handling that event
    // further. Every other event goes on to QFrame's own filter.
    if (event->type() == QEvent::MouseButtonRelease) {
        // The logo and the title both ask for About, as the About button does.
        if (watched == logoImage || watched == title) {
            emit aboutRequested();
            return true;
        }
        // Only the notice's text answers a click, not its icon or frame.
        if (watched == newVersionText) {
            emit newVersionClicked();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void HeaderBar::setLogo(const QString& file)
{
    // A file that cannot be loaded gives a null pixmap, and the current logo stays. A valid
    // picture is fitted into 36 by 36 keeping its proportions: for example, 72 by 36 becomes 36 by
    // 18.
    const QPixmap logo(file);
    if (!logo.isNull())
        logoImage->setPixmap(logo.scaled(36, 36, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
