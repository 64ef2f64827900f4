#include "ui/help/HelpWindow.h"

#include "ui/help/HelpContext.h"
#include "settings/AppPaths.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QShortcut>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

HelpWindow::HelpWindow(const QString& helpFolder, QWidget* parent)
    : QWidget(parent, Qt::Window), folder(helpFolder)
{
    setWindowTitle(QStringLiteral("Ayuda de HIDROVAL"));
    resize(780, 620);
    SetHelpContext(this, HelpContexts::General);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(6, 6, 6, 0);
    auto makeButton = [this, bar](const QString& text, const QString& hint) {
        auto* button = new QToolButton(this);
        button->setText(text);
        button->setToolTip(hint);
        button->setAutoRaise(true);
        bar->addWidget(button);
        return button;
    };
    QToolButton* homeButton = makeButton(QStringLiteral("Inicio"), QStringLiteral("Página principal de la ayuda"));
    backButton = makeButton(QStringLiteral("◀ Atrás"), QStringLiteral("Página anterior"));
    forwardButton = makeButton(QStringLiteral("Adelante ▶"), QStringLiteral("Página siguiente"));
    bar->addStretch();
    // Without a window manager the window has no title bar to close it by.
    QToolButton* closeButton = makeButton(QStringLiteral("Cerrar"), QStringLiteral("Cerrar la ayuda (Esc)"));
    closeButton->setObjectName(QStringLiteral("helpCloseButton"));
    connect(closeButton, &QToolButton::clicked, this, &QWidget::close);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);

    view = new QTextBrowser(this);
    view->setOpenExternalLinks(true);
    view->setFrameShape(QFrame::NoFrame);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addLayout(bar);
    layout->addWidget(view);

    backButton->setEnabled(false);
    forwardButton->setEnabled(false);
    connect(homeButton, &QToolButton::clicked, this, [this] { showContext(HelpContexts::General); });
    connect(backButton, &QToolButton::clicked, view, &QTextBrowser::backward);
    connect(forwardButton, &QToolButton::clicked, view, &QTextBrowser::forward);
    connect(view, &QTextBrowser::backwardAvailable, backButton, &QToolButton::setEnabled);
    connect(view, &QTextBrowser::forwardAvailable, forwardButton, &QToolButton::setEnabled);
}

void HelpWindow::showContext(int context)
{
    view->setSource(QUrl::fromLocalFile(HelpPagePath(folder, context)));
    show();
    raise();
    activateWindow();
}

QString HelpWindow::currentPage() const
{
    return view->source().toLocalFile();
}

QString DefaultHelpFolder()
{
    return AppPaths::current().helpDir();
}

HelpWindow* ShowHelpContext(int context)
{
    return ShowHelpContext(context, DefaultHelpFolder());
}

HelpWindow* ShowHelpContext(int context, const QString& helpFolder)
{
    // One window for the whole run, freed when the program quits (or with the dialog it
    // went with, below).
    static QPointer<HelpWindow> window;
    if (window && window->helpFolder() != helpFolder)
        delete window;
    if (!window) {
        window = new HelpWindow(helpFolder);
        window->setAttribute(Qt::WA_QuitOnClose, false);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, window, &QObject::deleteLater);
    }
    // Opened from a modal dialog (F1 in the settings, say), a free window would be shut
    // out by the dialog: it could be neither scrolled nor closed. It goes with the dialog
    // instead, as a window of its own kept above it, and is free again otherwise.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == window)
        modal = nullptr;
    if (window->parentWidget() != modal)
        window->setParent(modal, Qt::Window);
    window->showContext(context);
    return window;
}

void InstallHelpKey(QWidget* window, int windowContext, std::function<void(int)> showHelp)
{
    if (windowContext != 0)
        SetHelpContext(window, windowContext);
    if (!showHelp)
        showHelp = [](int context) { ShowHelpContext(context); };
    // A window shortcut sees F1 before the focused control does, whatever has the focus.
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F1), window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, window, [window, showHelp] {
        QWidget* focused = QApplication::focusWidget();
        if (!focused || focused->window() != window->window())
            focused = window;
        showHelp(HelpContextFor(focused));
    });
}
