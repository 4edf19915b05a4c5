#include "DailyLogTail.h"

#include "link/DailyLogFile.h"

#include <QFile>

void DailyLogTail::Mark()
{
    m_offset = QFile(DailyLogFile::GetInstance()->FileName()).size();
}

QString DailyLogTail::Text() const
{
    QFile file(DailyLogFile::GetInstance()->FileName());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    file.seek(m_offset);
    return QString::fromUtf8(file.readAll());
}
