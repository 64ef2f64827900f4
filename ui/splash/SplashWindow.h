#pragma once
#include <QWidget>

class QLabel;
class QProgressBar;

// TFormSplash: shown from the moment the program starts until the start-up
// sequence ends, with the step being run and its progress (0 to 7).
class SplashWindow : public QWidget {
    Q_OBJECT
public:
    explicit SplashWindow(QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    void setProgress(double position);
    QString caption() const;
    int progress() const;
    int progressMaximum() const;

signals:
    // The user closed the splash (from the window system) while the start-up runs:
    // the program is to end.
    void closedByUser();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* stepLabel;
    QProgressBar* progressBar;
};
