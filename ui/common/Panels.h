#pragma once
#include <QColor>
#include <QFrame>

class QLabel;
class QVBoxLayout;

// A panel with a caption bar and a plain or gradient fill that the record states
// change (the browse grey, the edit green).
class FillPanel : public QFrame {
    Q_OBJECT
public:
    FillPanel(const QString& objectName, const QString& caption, QWidget* parent = nullptr);
    void setFill(const QColor& from, const QColor& to);
    void setFill(const QColor& colour) { setFill(colour, colour); }
    QColor fillFrom() const { return from; }
    QColor fillTo() const { return to; }
    QVBoxLayout* body() const { return bodyLayout; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor from{230, 230, 230}, to{230, 230, 230};
    QLabel* captionLabel = nullptr;
    QVBoxLayout* bodyLayout;
};

// The bar along the top of a tab with its name.
QWidget* MakeTitleBar(const QString& text, QWidget* parent);

namespace StateColours {
inline const QColor EditGreen{191, 245, 191};
inline const QColor BrowseFrom{200, 200, 200};
inline const QColor BrowseTo{230, 230, 230};
} // namespace StateColours
