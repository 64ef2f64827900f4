/*
 * Stores help context numbers on Qt objects as a dynamic property and finds the one F1 should use
 * by walking up the parent chain, with the general context as the fallback. A context is then
 * mapped to a page file inside the help folder, and unknown contexts map to general.htm.
 */
#include "ui/help/HelpContext.h"

#include <QDir>
#include <QObject>
#include <QVariant>

void SetHelpContext(QObject* object, int context)
{
    object->setProperty(kHelpContextProperty, context);
}

int OwnHelpContext(const QObject* object)
{
    const QVariant value = object->property(kHelpContextProperty);
    bool ok = false;
    // An absent property is an invalid QVariant, so ok comes back false and the result is 0; a
    // non-numeric value reads as 0 as well.
    const int context = value.toInt(&ok);
    return ok ? context : 0;
}

int HelpContextFor(const QObject* focused)
{
    // A control with no context inside a window set to Settings (200) resolves to 200, because a 0
    // context counts as none and the search moves on to the parent.
    for (const QObject* object = focused; object; object = object->parent()) {
        if (const int context = OwnHelpContext(object))
            return context;
    }
    return HelpContexts::General;
}

QString HelpPageFileName(int context)
{
    switch (context) {
    case HelpContexts::Stations: return QStringLiteral("estaciones.htm");
    case HelpContexts::Samples: return QStringLiteral("muestreos.htm");
    case HelpContexts::Documents: return QStringLiteral("documentos.htm");
    case HelpContexts::Links: return QStringLiteral("enlaces.htm");
    case HelpContexts::Settings: return QStringLiteral("configuracion.htm");
    case HelpContexts::ClipboardAssistant: return QStringLiteral("asistente_portapapeles.htm");
    default: return QStringLiteral("general.htm");
    }
}

QString HelpPagePath(const QString& helpFolder, int context)
{
    return QDir(helpFolder).filePath(HelpPageFileName(context));
}
