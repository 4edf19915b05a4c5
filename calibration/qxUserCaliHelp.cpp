#include "qxUserCaliHelp.h"
#include "ui_qxUserCaliHelp.h"

#include "link/DialogLook.h"
#include "link/DpiScale.h"

#include <QImage>
#include <QPixmap>

qxUserCaliHelp::qxUserCaliHelp(QWidget* parent)
    : QDialog(parent)
    , m_ui(new Ui::qxUserCaliHelp)
{
    m_ui->setupUi(this);
    const double scale = GetDpiScale();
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
    const QImage image(path);
    m_ui->lb_showHelp->setPixmap(QPixmap::fromImage(image));
    m_ui->lb_showHelp->setScaledContents(true);
}
