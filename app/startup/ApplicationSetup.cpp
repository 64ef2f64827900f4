#include "app/startup/ApplicationSetup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

void SetUpApplication(QApplication& app)
{
    app.setApplicationName(QStringLiteral("HIDROVAL"));
    app.setOrganizationName(QStringLiteral("HIDROVAL"));
    // Without a regional setting (the bare "C" locale) numbers and dates follow the
    // program's own language, as hidroval-cli does.
    if (QLocale().language() == QLocale::C)
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    InstallQtTranslations(app);
}

bool InstallQtTranslations(QApplication& app)
{
    static QPointer<QTranslator> installed;
    if (installed)
        return true;
    // The interface is in Spanish whatever the desktop's language, so Qt's own texts
    // are too. "qt_es" gathers the catalogues of every Qt module.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Spanish, QLocale::Spain), QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    app.installTranslator(translator);
    installed = translator;
    return true;
}
