#pragma once
#include <QDialog>

class QLabel;
class QTextBrowser;
class QToolButton;

// The about window: title band with the description and the close button "Cerrar", the
// credits page "creditos.htm" of the executable's folder, and a band of logos.
class TForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TForm3(const QString& executableFolder, QWidget* parent = nullptr);

    // "Acerca de HIDROVAL " + major.minor.release.build.
    static QString AboutCaption(int major, int minor, int release, int build);

    // Loads the credits page anew and sets the caption for the version, as every opening does.
    void prepareShowing(int major, int minor, int release, int build);
    // prepareShowing, then the window modally; returns when the user closes it.
    int showAbout(int major, int minor, int release, int build);

    // The address the credits view was sent to (CreditsPageUrl of the executable's folder).
    QString creditsUrl() const { return pageUrl; }
    QTextBrowser* creditsView() const { return credits; }
    QToolButton* closeButton() const { return AdvSmoothButton8; }
    // The close button's current colour: orange under the pointer, grey otherwise.
    QColor closeButtonColour() const { return buttonColour; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AdvSmoothButton8Click();
    void AdvSmoothButton8MouseEnter();
    void AdvSmoothButton8MouseLeave();
    void paintCloseButton(const QColor& colour);

    QString exeFolder;
    QString pageUrl;
    QTextBrowser* credits = nullptr;
    QToolButton* AdvSmoothButton8 = nullptr;
    QColor buttonColour;
};
