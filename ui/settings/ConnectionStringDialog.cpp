/*
 * Edits the connection string through the database file it names. The path is shown with native
 * separators and turned back into '/' before a string is built or a file is tested. The file
 * chooser behind "Examinar..." can be replaced. edit() runs construction, exec and resultString in
 * that order, and resultString decides between the built string and the initial one. Any edit of
 * the path clears the last test verdict.
 */
#include "ui/settings/ConnectionStringDialog.h"

#include "store/ConnectionString.h"
#include "store/Database.h"
#include "ui/help/HelpContext.h"
#include "ui/help/HelpWindow.h"

#include <QAtomicInt>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

// Answers an empty string when the user cancels, which browse treats as no change.
QString ChooseDatabaseFile(QWidget* parent, const QString& startPath)
{
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Seleccionar base de datos"), startPath,
                                        QStringLiteral("Bases de datos HIDROVAL (*.sqlite *.sqlite3 *.db);;"
                                                       "Todos los archivos (*)"));
}

ConnectionStringDialog::ConnectionStringDialog(const QString& initialConnectionString, QWidget* parent)
    : QDialog(parent), initial(initialConnectionString), fileChooser(ChooseDatabaseFile)
{
    setObjectName(QStringLiteral("ConnectionStringDialog"));
    setWindowTitle(QStringLiteral("Cadena de conexión"));
    // Part of the settings: F1 opens their page.
    InstallHelpKey(this, HelpContexts::Settings);

    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral("Seleccione el archivo de la base de datos de HIDROVAL."), this);
    layout->addWidget(intro);

    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Archivo:"), this);
    fileEdit = new QLineEdit(this);
    fileEdit->setObjectName(QStringLiteral("EditFile"));
    fileEdit->setMinimumWidth(380);
    label->setBuddy(fileEdit);
    browseButton = new QToolButton(this);
    browseButton->setObjectName(QStringLiteral("ButtonBrowse"));
    browseButton->setText(QStringLiteral("Examinar..."));
    browseButton->setToolTip(QStringLiteral("Buscar el archivo de la base de datos"));
    browseButton->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    browseButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    row->addWidget(label);
    row->addWidget(fileEdit, 1);
    row->addWidget(browseButton);
    layout->addLayout(row);

    auto* testRow = new QHBoxLayout;
    testButton = new QPushButton(QStringLiteral("Probar conexión"), this);
    testButton->setObjectName(QStringLiteral("ButtonTest"));
    // Keeps the test button from becoming the default, so Enter reaches the OK button.
    testButton->setAutoDefault(false);
    outcomeLabel = new QLabel(this);
    outcomeLabel->setObjectName(QStringLiteral("LabelOutcome"));
    outcomeLabel->setWordWrap(true);
    testRow->addWidget(testButton);
    testRow->addWidget(outcomeLabel, 1);
    layout->addLayout(testRow);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("Buttons"));
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    layout->addWidget(buttons);

    // Pre-fills the box from the Data Source part of the initial string. This runs before the
    // connections below, so it clears nothing.
    setDatabaseFile(ConnectionString::value(initialConnectionString, QStringLiteral("Data Source")));

    connect(browseButton, &QToolButton::clicked, this, &ConnectionStringDialog::browse);
    connect(testButton, &QPushButton::clicked, this, &ConnectionStringDialog::testConnection);
    // A new path clears the old outcome, so a verdict never stands beside a file it was not given
    // for.
    connect(fileEdit, &QLineEdit::textChanged, outcomeLabel, &QLabel::clear);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString ConnectionStringDialog::edit(QWidget* parent, const QString& initialConnectionString, FileChooser chooser)
{
    ConnectionStringDialog dialog(initialConnectionString, parent);
    // An empty chooser keeps the default file dialog.
    if (chooser)
        dialog.setFileChooser(std::move(chooser));
    dialog.exec();
    return dialog.resultString();
}

QString ConnectionStringDialog::databaseFile() const
{
    // Trimmed, so surrounding spaces reach neither the string nor the file check; a box holding
    // only spaces counts as empty.
    return fileEdit->text().trimmed();
}

void ConnectionStringDialog::setDatabaseFile(const QString& path)
{
    // For example, on Windows "C:/data/h.sqlite" is shown as "C:\data\h.sqlite".
    fileEdit->setText(QDir::toNativeSeparators(path));
}

QString ConnectionStringDialog::connectionString() const
{
    const QString file = databaseFile();
    if (file.isEmpty())
        return {};
    // Reverses the display conversion, so the string always holds '/' separators.
    return ConnectionString::forFile(QDir::fromNativeSeparators(file));
}

QString ConnectionStringDialog::resultString() const
{
    // Cancel, Escape or closing the window all return the initial string untouched.
    if (result() != QDialog::Accepted)
        return initial;
    const QString built = connectionString();
    // Accepting with an empty box cannot erase the current string.
    return built.isEmpty() ? initial : built;
}

void ConnectionStringDialog::browse()
{
    // setFileChooser may have stored an empty chooser; the button then does nothing.
    if (!fileChooser)
        return;
    const QString chosen = fileChooser(this, QDir::fromNativeSeparators(databaseFile()));
    if (!chosen.isEmpty())
        setDatabaseFile(chosen);
}

bool ConnectionStringDialog::testConnection()
{
    const QString file = QDir::fromNativeSeparators(databaseFile());
    bool ok = false;
    QString outcome;
    // Checked in order: an empty box, then a path that is not an existing regular file (a folder
    // fails here), then the probe. Only a probe that returns without throwing counts as success.
    if (file.isEmpty()) {
        outcome = QStringLiteral("No se ha indicado ningún archivo.");
    } else if (!QFileInfo(file).isFile()) {
        outcome = QStringLiteral("El archivo no existe.");
    } else {
        try {
            ProbeDatabase(connectionString());
            ok = true;
            outcome = QStringLiteral("La conexión se ha establecido correctamente.");
        } catch (const std::exception& e) {
            // The exception's message, decoded as UTF-8, follows the explanation.
            outcome = QStringLiteral("No se puede usar esta base de datos: %1").arg(QString::fromUtf8(e.what()));
        }
    }
    outcomeLabel->setText(outcome);
    // Green on success, red on any failure.
    outcomeLabel->setStyleSheet(ok ? QStringLiteral("color: #2e7d32;") : QStringLiteral("color: #b71c1c;"));
    return ok;
}

QString ConnectionStringDialog::testOutcome() const
{
    return outcomeLabel->text();
}
