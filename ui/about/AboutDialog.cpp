/*
 * Builds the fixed-size modal about window from pictures in the icons folder beside the
 * executable. It has a grey top band with logo, name, description and close button, then a black
 * rule, a credits browser, and a white bottom band with the logo and both index emblems. The
 * constructor only lays out the widgets. prepareShowing loads the credits page and puts the
 * version in the title, and showAbout calls it before running the dialog modally. The close button
 * accepts, so exec then returns QDialog::Accepted.
 */
#include "ui/about/AboutDialog.h"

#include "documents/DocumentEntries.h"
#include "ui/common/PictureButton.h"
#include "ui/help/HelpWindow.h"

#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// A missing or unreadable picture leaves an empty label with no error. A picture that loads is
// scaled to the given height, keeping its proportions.
QLabel* pictureLabel(const QString& path, int height, QWidget* parent)
{
    auto* label = new QLabel(parent);
    const QPixmap picture(path);
    if (!picture.isNull())
        label->setPixmap(picture.scaledToHeight(height, Qt::SmoothTransformation));
    return label;
}
} // namespace

AboutDialog::AboutDialog(const QString& executableFolder, QWidget* parent)
    : QDialog(parent), exeFolder(executableFolder)
{
    // CustomizeWindowHint with only the title and close hints leaves a title bar with just a close
    // button. MSWindowsFixedSizeDialogHint keeps the frame unresizable on Windows.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFixedSize(864, 575);
    setModal(true);
    setWindowTitle(QStringLiteral("Acerca de HIDROVAL"));
    // Modal, it keeps the main window's F1 from the user: it has a key of its own.
    InstallHelpKey(this);
    const QDir icons(QDir(exeFolder).filePath(QStringLiteral("icons")));
    setWindowIcon(QIcon(icons.filePath(QStringLiteral("logo.png"))));

    // Top band: icon, title, description and the close button.
    auto* band = new QFrame(this);
    band->setFixedHeight(63);
    // The ID selector keeps the grey background on the band alone instead of spreading it to the
    // labels inside.
    band->setObjectName(QStringLiteral("Panel5"));
    band->setStyleSheet(QStringLiteral("#Panel5 { background: rgb(192, 192, 192); }"));
    auto* icon = pictureLabel(icons.filePath(QStringLiteral("logo.png")), 48, band);
    auto* title = new QLabel(QStringLiteral("HIDROVAL"), band);
    title->setStyleSheet(QStringLiteral("font: bold 26pt 'DejaVu Sans'; color: rgb(32, 32, 32);"));
    auto* description = new QLabel(
        QStringLiteral("HIDROVAL ha sido desarrollado por el equipo del proyecto HIDROVAL para calcular el "
                       "IMEERA (Índice Multimétrico del Estado Ecológico para Ríos Altoandinos) y otros índices "
                       "biológicos de los ríos altoandinos a partir de sus macroinvertebrados bentónicos."),
        band);
    description->setObjectName(QStringLiteral("StaticText2"));
    description->setWordWrap(true);
    description->setStyleSheet(QStringLiteral("font-size: 8pt; color: rgb(32, 32, 32);"));
    closer = new PictureButton(QStringLiteral("AdvSmoothButton8"), QStringLiteral("Cerrar"), band);
    closer->setText(QStringLiteral("✕"));
    closer->setAccessibleName(QStringLiteral("Cerrar"));
    closer->setFixedSize(44, 44);
    closer->setAutoRaise(false);
    closer->setToolButtonStyle(Qt::ToolButtonIconOnly);
    closer->setFace(QStringLiteral("border-radius: 6px; font: bold 16pt;"));
    auto* bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(8, 4, 10, 4);
    bandLayout->setSpacing(10);
    bandLayout->addWidget(icon);
    bandLayout->addWidget(title);
    // Stretch 1 gives the description all spare width, which holds the close button at the right
    // edge.
    bandLayout->addWidget(description, 1);
    bandLayout->addWidget(closer);

    auto* line = new QFrame(this);
    line->setFixedHeight(5);
    line->setStyleSheet(QStringLiteral("background: black;"));

    credits = new QTextBrowser(this);
    // Links open in the system browser instead of replacing the credits inside the view.
    credits->setOpenExternalLinks(true);
    credits->setFrameShape(QFrame::NoFrame);

    // Bottom band: the project's logo and name, and the emblems of the two indices.
    auto* bottom = new QFrame(this);
    bottom->setFixedHeight(88);
    bottom->setObjectName(QStringLiteral("bottomBand"));
    bottom->setStyleSheet(QStringLiteral("#bottomBand { background: white; border-top: 1px solid rgb(210, 210, 210); }"));
    auto* teamName = new QLabel(QStringLiteral("Proyecto HIDROVAL\nEvaluación de ríos altoandinos"), bottom);
    teamName->setStyleSheet(QStringLiteral("color: rgb(128, 128, 128); font-style: italic; font-size: 11pt;"));
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(14, 8, 14, 8);
    bottomLayout->setSpacing(12);
    bottomLayout->addWidget(pictureLabel(icons.filePath(QStringLiteral("logo.png")), 64, bottom));
    bottomLayout->addWidget(teamName);
    bottomLayout->addStretch();
    bottomLayout->addWidget(pictureLabel(icons.filePath(QStringLiteral("logo_abi.png")), 64, bottom));
    bottomLayout->addWidget(pictureLabel(icons.filePath(QStringLiteral("logo_imeera.png")), 64, bottom));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(band);
    layout->addWidget(line);
    // Only the credits stretch. With fixed heights of 63, 5 and 88, they get 575 − 156 = 419
    // pixels.
    layout->addWidget(credits, 1);
    layout->addWidget(bottom);

    connect(closer, &QToolButton::clicked, this, &AboutDialog::onCloseClicked);
}

QString AboutDialog::aboutCaption(int major, int minor, int release, int build)
{
    return QStringLiteral("Acerca de HIDROVAL %1.%2.%3.%4").arg(major).arg(minor).arg(release).arg(build);
}

void AboutDialog::prepareShowing(int major, int minor, int release, int build)
{
    // Built from the absolute folder with forward slashes and a trailing slash, recomputed on
    // every showing.
    pageUrl = CreditsPageUrl(QDir::fromNativeSeparators(QDir(exeFolder).absolutePath()) + QLatin1Char('/'));
    // A missing page leaves the view empty; the window shows no message of its own.
    const QUrl page = QUrl::fromLocalFile(LocalFileOfViewUrl(pageUrl));
    // Cleared first so that the previous page's text does not stay visible when the file cannot be
    // read.
    credits->clear();
    if (credits->source() == page)
        credits->reload(); // the same address again: read the file anew
    else
        credits->setSource(page);
    setWindowTitle(aboutCaption(major, minor, release, build));
}

int AboutDialog::showAbout(int major, int minor, int release, int build)
{
    // The credits are loaded on each showing, so a page rewritten while the program runs is picked
    // up.
    prepareShowing(major, minor, release, build);
    return exec();
}

QColor AboutDialog::closeButtonColour() const
{
    // Read from the PictureButton itself.
    return closer->colour();
}

void AboutDialog::onCloseClicked()
{
    accept();
}
