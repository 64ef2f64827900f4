#pragma once
#include <QWidget>

// The balloon shown after start-up to a first-time user, with its
// two buttons "Abrir manual" (index 0) and "No volver a mostrar" (index 1).
class FirstRunPopup : public QWidget {
    Q_OBJECT
public:
    explicit FirstRunPopup(QWidget* parent = nullptr);

signals:
    void buttonClicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};
