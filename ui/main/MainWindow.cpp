#include "ui/main/MainWindow.h"

#include "ui/main/HeaderBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QScrollArea* makeScrollBox(const QString& name, QWidget* parent)
{
    auto* box = new QScrollArea(parent);
    box->setObjectName(name);
    box->setWidgetResizable(true);
    box->setFrameShape(QFrame::NoFrame);
    box->setWidget(new QWidget(box));
    return box;
}

} // namespace

MainWindow::MainWindow(const AppPaths& paths, QWidget* parent) : QMainWindow(parent), appPaths(paths)
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("HIDROVAL"));
    resize(1280, 800);

    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    Panel5 = new HeaderBar(central);
    outer->addWidget(Panel5);

    auto* body = new QSplitter(Qt::Horizontal, central);
    body->setChildrenCollapsible(false);
    PanelData = new QFrame(body);
    PanelData->setObjectName(QStringLiteral("PanelData"));
    auto* dataLayout = new QVBoxLayout(PanelData);
    dataLayout->setContentsMargins(0, 0, 0, 0);
    AdvSmoothTabPager1 = new QTabWidget(PanelData);
    AdvSmoothTabPager1->setObjectName(QStringLiteral("AdvSmoothTabPager1"));
    AdvSmoothTabPager1->setTabPosition(QTabWidget::South);
    AdvSmoothTabPager1->setDocumentMode(true);
    AdvSmoothTabPager1->setStyleSheet(QStringLiteral(
        "QTabBar::tab { width: 150px; height: 60px; font-weight: bold; color: #40505a;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #e9eef1, stop:1 #c9d3d9);"
        " border: 1px solid #9aa8b0; border-top: none; }"
        "QTabBar::tab:selected { color: #1d4f73; background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
        " stop:0 #ffffff, stop:1 #e3ecf2); }"));
    ScrollBox1 = makeScrollBox(QStringLiteral("ScrollBox1"), AdvSmoothTabPager1);
    ScrollBox2 = makeScrollBox(QStringLiteral("ScrollBox2"), AdvSmoothTabPager1);
    AdvSmoothTabPager1->addTab(ScrollBox1, QStringLiteral("ESTACIONES"));
    AdvSmoothTabPager1->addTab(ScrollBox2, QStringLiteral("MUESTREOS"));
    AdvSmoothTabPager1->addTab(new QWidget(AdvSmoothTabPager1), QStringLiteral("DOCUMENTOS"));
    AdvSmoothTabPager1->addTab(new QWidget(AdvSmoothTabPager1), QStringLiteral("ENLACES"));
    dataLayout->addWidget(AdvSmoothTabPager1);

    PanelMap = new QFrame(body);
    PanelMap->setObjectName(QStringLiteral("PanelMap"));
    PanelMap->setStyleSheet(QStringLiteral("#PanelMap { background: black; }"));
    body->addWidget(PanelData);
    body->addWidget(PanelMap);
    body->setStretchFactor(0, 0);
    body->setStretchFactor(1, 1);
    PanelData->setMinimumWidth(620);
    outer->addWidget(body, 1);
    setCentralWidget(central);
}

MainWindow::~MainWindow() = default;

void MainWindow::loadAuxiliaryLists() {}
void MainWindow::showBrowseStates() {}
void MainWindow::applyAutoEdit() {}

void MainWindow::startupComplete()
{
    StartupComplete = true;
}

void MainWindow::afterStartup() {}
