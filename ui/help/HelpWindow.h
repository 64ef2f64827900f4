#pragma once
#include <QWidget>

#include <functional>

class QTextBrowser;
class QToolButton;

// A small window that shows the program's help pages (HTML files of the help folder).
// Links between pages are followed inside the window; web addresses go to the desktop's
// browser.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(const QString& helpFolder, QWidget* parent = nullptr);

    QString helpFolder() const { return folder; }
    // Shows the page of a help context and brings the window to the front.
    void showContext(int context);
    // The page on display (a local file path; empty before the first page).
    QString currentPage() const;
    QTextBrowser* browser() const { return view; }

private:
    QString folder;
    QTextBrowser* view = nullptr;
    QToolButton* backButton = nullptr;
    QToolButton* forwardButton = nullptr;
};

// The running program's help pages: "help/" among the files that ship with it.
QString DefaultHelpFolder();

// Opens the help window (one for the whole program, created on first use) at the page of
// the context. A missing page leaves the window empty, with no message.
HelpWindow* ShowHelpContext(int context);
HelpWindow* ShowHelpContext(int context, const QString& helpFolder);

// F1 anywhere in the window opens the help at the context of the focused widget (or of its
// nearest parent that has one, the general page otherwise). windowContext, when not 0,
// becomes the window's own context, the fallback for every widget inside it. The handler
// is ShowHelpContext unless another one is given.
void InstallHelpKey(QWidget* window, int windowContext = 0,
                    std::function<void(int)> showHelp = {});
