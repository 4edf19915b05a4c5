/*
 * Builds the help dialog and loads its picture: the constructor sizes and frames the form for the
 * screen, and ShowHelpImage puts on the label the variant of a picture that LocalisedPicture picks
 * for the current language.
 */
#include "qxUserCaliHelp.h"
#include "ui_qxUserCaliHelp.h"

#include "widgets/DialogLook.h"
#include "widgets/DpiScale.h"

#include <QFileInfo>
#include <QImage>
#include <QPixmap>

qxUserCaliHelp::qxUserCaliHelp(QWidget* parent)
    : QDialog(parent)
    , m_ui(new Ui::qxUserCaliHelp)
{
    m_ui->setupUi(this);
    const double scale = GetDpiScale();
    // Grows the designed size by the DPI factor before the widgets are scaled; e.g. 400x300 at
    // scale 1.5 becomes 600x450, with int() dropping any fraction.
    resize(int(width() * scale), int(height() * scale));
    ScaleWidgetForDpi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    DialogLook::Apply(this);
}

qxUserCaliHelp::~qxUserCaliHelp()
{
    delete m_ui;
}

void qxUserCaliHelp::ShowHelpImage(const QString& path)
{
    m_ui->lb_showHelp->setScaledContents(false);
    m_ui->lb_showHelp->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    const QImage image(LocalisedPicture(path));
    m_ui->lb_showHelp->setPixmap(QPixmap::fromImage(image));
    // From here on the picture is stretched over the whole label, whatever its aspect ratio.
    m_ui->lb_showHelp->setScaledContents(true);
}

QString qxUserCaliHelp::LocalisedPicture(const QString& path)
{
    // The catalogue of the current language names it ("en", "zh").
    const QString language = tr("en", "language of the help pictures: the suffix of their file names");
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    // No dot, or a dot at or before the last slash (inside a folder name), means there is no
    // extension to put the language in front of; e.g. ":/img/help" and "a.b/help" come back
    // unchanged.
    if (dot <= path.lastIndexOf(QLatin1Char('/')))
        return path;
    // E.g. ":/img/calihelp.png" in Chinese gives ":/img/calihelp_zh.png"; QFileInfo::exists also
    // finds ":/" resource paths.
    const QString localised = path.left(dot) + QLatin1Char('_') + language + path.mid(dot);
    return QFileInfo::exists(localised) ? localised : path;
}
