#pragma once
#include <QFrame>

class QAction;
class QLabel;
class QMenu;
class QToolButton;
class PictureButton;

// The header of the main window: the program menu at its left (undo and redo,
// settings, exports, manual, about, quit), logo and title (both open the about window), the subtitle, the makers'
// box, the settings, about and help buttons, and the new-version notice, hidden until
// an update is found.
class HeaderBar : public QFrame {
    Q_OBJECT
public:
    explicit HeaderBar(QWidget* parent = nullptr);

    PictureButton* settingsButton() const { return buttonSettings; }
    PictureButton* aboutButton() const { return buttonAbout; }
    PictureButton* helpButton() const { return buttonHelp; }
    QFrame* newVersionPanel() const { return newVersionNotice; }
    QToolButton* menuButton() const { return buttonMenu; }
    QMenu* programMenu() const { return menu; }
    QAction* undoAction() const { return undoEdit; }
    QAction* redoAction() const { return redoEdit; }
    // The program's logo from its icons folder, when there.
    void setLogo(const QString& file);

signals:
    void aboutRequested();
    void settingsRequested();
    void helpRequested();
    void manualRequested();
    void exportResultsRequested();
    void exportDarwinCoreRequested();
    void exportGisRequested();
    void summaryReportRequested();
    void quitRequested();
    void newVersionClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolButton* buttonMenu;
    QMenu* menu;
    QAction* undoEdit;
    QAction* redoEdit;
    QLabel* logoImage;
    QLabel* title;
    PictureButton* buttonSettings;
    PictureButton* buttonAbout;
    PictureButton* buttonHelp;
    QFrame* newVersionNotice;
    QLabel* newVersionText;
};
