#pragma once
#include "report/ReportLayout.h"

#include <QHash>
#include <QImage>
#include <QWidget>

// The pages of a prepared report one under the other on grey, at a zoom factor
// (1 = the page's real size on a 96-dots-per-inch screen). Pages are drawn when
// they come into view and kept until the zoom changes.
class ReportPagesView : public QWidget {
    Q_OBJECT
public:
    explicit ReportPagesView(QWidget* parent = nullptr);

    void setLayout(const ReportLayout* layout);
    void setZoom(double zoom);
    double zoom() const { return factor; }
    // The top of a page in the view's coordinates.
    int pageTop(int page) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize pageSize() const;
    void resizeToPages();

    const ReportLayout* layout = nullptr;
    double factor = 1.0;
    QHash<int, QImage> drawn;
};
