/*
 * Keeps the text of each warning-level message in a list shared at file scope while a QtWarnings
 * lives, and hands every message of any level on to the handler installed before it; constructing
 * one empties the list.
 */
#include "QtWarnings.h"

namespace
{
QStringList recorded;
QtMessageHandler passOn = nullptr;
} // namespace

QtWarnings::QtWarnings()
{
    recorded.clear();
    m_previous = qInstallMessageHandler(Record);
    passOn = m_previous;
}

QtWarnings::~QtWarnings()
{
    qInstallMessageHandler(m_previous);
    passOn = nullptr;
}

QStringList QtWarnings::Containing(const QString& part) const
{
    QStringList found;
    for (const QString& text : recorded) {
        if (text.contains(part))
            found << text;
    }
    return found;
}

void QtWarnings::Record(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg)
        recorded << text;
    if (passOn)
        passOn(type, context, text);
}
