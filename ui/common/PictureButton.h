#pragma once
#include <QColor>
#include <QToolButton>

// A flat picture button whose colour turns orange while the pointer is over it and
// grey otherwise, like every picture button of the main window and the dialogs.
class PictureButton : public QToolButton {
    Q_OBJECT
public:
    static const QColor HoverColour;  // RGB(250, 140, 100)
    static const QColor NormalColour; // RGB(128, 128, 128)

    explicit PictureButton(const QString& objectName, const QString& hint, QWidget* parent = nullptr);
    QColor colour() const { return current; }
    void setColour(const QColor& colour);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QColor current;
};
