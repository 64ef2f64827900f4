#pragma once
#include <QColor>
#include <QToolButton>

// A flat picture button whose colour turns orange while the pointer is over it and
// grey otherwise: every picture button of the main window, the dialogs, the clipboard
// assistant and the about window.
class PictureButton : public QToolButton {
    Q_OBJECT
public:
    static const QColor HoverColour;  // RGB(250, 140, 100)
    static const QColor NormalColour; // RGB(128, 128, 128)
    // Shape and lettering of a button that is given no face of its own.
    static const QString DefaultFace;

    explicit PictureButton(const QString& objectName, const QString& hint, QWidget* parent = nullptr);
    QColor colour() const { return current; }
    void setColour(const QColor& colour);
    // The style sheet declarations besides the colours (corners, padding, font), for
    // buttons shaped differently from the rest.
    void setFace(const QString& face);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Orange when the pointer is over the button and no modal window shuts it out.
    // Asked after anything that may have moved the button from under the pointer
    // without a leave event: a click that opened a modal window or closed the button's
    // own window, a showing.
    void followPointer();

    QColor current;
    QString face = DefaultFace;
};
