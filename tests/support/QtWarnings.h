#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Records the warnings Qt and the program print while it lives (and passes
// them on to the handler that was installed before):
//
//     QtWarnings warnings;
//     box.exec();
//     QCOMPARE(warnings.Containing("Recursive call"), QStringList());
class QtWarnings
{
public:
    QtWarnings();
    ~QtWarnings();
    QtWarnings(const QtWarnings&) = delete;
    QtWarnings& operator=(const QtWarnings&) = delete;

    // The warnings so far whose text contains `part`.
    QStringList Containing(const QString& part) const;

private:
    static void Record(QtMsgType type, const QMessageLogContext& context, const QString& text);
    QtMessageHandler m_previous = nullptr;
};
