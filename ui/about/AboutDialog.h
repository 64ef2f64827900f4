#pragma once
#include "ui/common/PictureButton.h"

#include <QDialog>

class QLabel;
class QTextBrowser;

// The about window (TForm3 in the design): title band with the description and the close
// button "Cerrar", the credits page "creditos.htm" of the executable's folder, and a band of logos.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(const QString& executableFolder, QWidget* parent = nullptr);

    // "Acerca de HIDROVAL " + major.minor.release.build.
    static QString aboutCaption(int major, int minor, int release, int build);

    // Loads the credits page anew and sets the caption for the version, as every opening does.
    void prepareShowing(int major, int minor, int release, int build);
    // prepareShowing, then the window modally; returns when the user closes it.
    int showAbout(int major, int minor, int release, int build);

    // The address the credits view was sent to (CreditsPageUrl of the executable's folder).
    QString creditsUrl() const { return pageUrl; }
    QTextBrowser* creditsView() const { return credits; }
    PictureButton* closeButton() const { return closer; }
    // The close button's current colour: orange under the pointer, grey otherwise.
    QColor closeButtonColour() const;

private:
    void onCloseClicked();

    QString exeFolder;
    QString pageUrl;
    QTextBrowser* credits = nullptr;
    PictureButton* closer = nullptr;
};
