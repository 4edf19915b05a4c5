#include "SaveChoice.h"

#include "PageBusy.h"
#include "platform/FileDialogs.h"
#include "qxMessageDlg.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace SaveChoice
{

QString Ask(QWidget* parent, qxMessageDlg* box, const QString& caption, const QString& dir,
    const QString& filter, const QString& defaultSuffix, Existing existing, FileNames::SuffixRule rule)
{
    // The asking window stays while its file dialog is open.
    const PageBusy::Waiting waiting(PageBusy::Of(parent));
    const QString name = FileDialogs::GetSaveFileName(parent, caption, dir, filter, defaultSuffix, rule);
    // A folder of that name is no file to replace: writing fails and says so.
    const QFileInfo file(name);
    if (name.isEmpty() || existing == CallerRefuses || !file.exists() || file.isDir())
        return name;
    box->SetMessage(ReplaceQuestion(name), true, true);
    const quint64 question = box->Question();
    box->exec();
    return box->Consented(question) ? name : QString();
}

QString ReplaceQuestion(const QString& path)
{
    return QCoreApplication::translate("SaveChoice", "%1 already exists.\nDo you want to replace it?")
        .arg(QFileInfo(path).fileName());
}

} // namespace SaveChoice
