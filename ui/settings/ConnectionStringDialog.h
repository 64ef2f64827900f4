#pragma once
#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// "Cadena de conexión": picks the database file and builds the connection string for it
// ("Provider=SQLite;Data Source=<file>;"). Starts from the file named by the current
// string; "Probar conexión" opens the file aside, without touching the program's
// connection, and says whether it is a database the program can use.
class ConnectionStringDialog : public QDialog {
    Q_OBJECT
public:
    // Chooses a file starting from a path; answers an empty path when the user gives up.
    using FileChooser = std::function<QString(QWidget* parent, const QString& startPath)>;

    explicit ConnectionStringDialog(const QString& initialConnectionString, QWidget* parent = nullptr);

    // Shows the dialog modally: the string built for the chosen file when accepted with a
    // file, otherwise the initial string unchanged.
    static QString edit(QWidget* parent, const QString& initialConnectionString, FileChooser chooser = {});

    QString databaseFile() const;
    void setDatabaseFile(const QString& path);
    // The string for the file in the box; empty when the box is empty.
    QString connectionString() const;
    // The answer of the dialog: connectionString() when accepted, the initial string otherwise
    // (and also when accepted with an empty box).
    QString resultString() const;

    // The file dialog behind "Examinar..." (a native file dialog unless replaced).
    void setFileChooser(FileChooser chooser) { fileChooser = std::move(chooser); }
    void browse();
    // Tries the file in the box; the outcome is shown below it and returned.
    bool testConnection();
    QString testOutcome() const;

private:
    QString initial;
    FileChooser fileChooser;
    QLineEdit* fileEdit;
    QToolButton* browseButton;
    QPushButton* testButton;
    QLabel* outcomeLabel;
};

// The file dialog of ConnectionStringDialog: HIDROVAL databases first, every file second.
QString ChooseDatabaseFile(QWidget* parent, const QString& startPath);
