#pragma once
#include "ui/common/WarningCountdown.h"

#include <QFrame>

class QBoxLayout;
class QLabel;
class QTimer;

// The yellow panel through which expected conditions are reported,
// placed in the bottom bar of the tab concerned and hidden by its own countdown.
class WarningPanel : public QFrame {
    Q_OBJECT
public:
    explicit WarningPanel(QWidget* parent = nullptr);

    // Moves the panel into a bar's layout, sets its HTML text and shows it.
    void showIn(QBoxLayout* bar, const QString& html);
    QString text() const;
    WarningCountdown& countdown() { return hideCountdown; }

    // One second of the countdown that hides the panel.
    void tick();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* label;
    QTimer* timer;
    WarningCountdown hideCountdown;
};
