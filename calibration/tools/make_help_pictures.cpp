// Draws the help pictures of the user calibration page and the channel copy
// dialog from the real forms: each form is built, shown offscreen and
// grabbed, and the steps are marked on the grab. Run once per language:
//
//     QT_QPA_PLATFORM=offscreen build/bin/make-help-pictures resources/images
//
// writes calihelp_en.png, calihelp_zh.png, downloadhelp_en.png and
// downloadhelp_zh.png into the folder given.

#include "calibration/QXUserCalibration.h"
#include "calibration/qxDownloadCoef.h"
#include "link/EventLoopWait.h"
#include "link/qxPublicConfig.h"
#include "platform/AppPaths.h"
#include "resources/TintaroResources.h"
#include "widgets/AppPalette.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>

#include <cstdio>
#include <functional>

namespace
{
const QColor kMark(230, 40, 40);
const QColor kNoteBack(8, 18, 38, 225);
const QColor kNoteText(240, 244, 250);

void Settle(int ms)
{
    EventLoopWait::Sleep(ms);
}

QString T(const char* text)
{
    return QCoreApplication::translate("HelpPictures", text);
}

// Draws on a grab scaled by `scale` and placed at `origin`.
class Marker
{
public:
    Marker(QPainter& p, QWidget* form, double scale, QPoint origin)
        : m_p(p)
        , m_form(form)
        , m_scale(scale)
        , m_origin(origin)
    {
    }

    // The rectangle of the named widgets together, in the picture.
    QRectF Around(const QStringList& names) const
    {
        QRect r;
        // Shown widgets only: a hidden panel of the base form may carry the
        // same name.
        for (const QString& name : names)
            for (QWidget* w : m_form->findChildren<QWidget*>(name))
                if (w->isVisibleTo(m_form))
                    r |= QRect(w->mapTo(m_form, QPoint(0, 0)), w->size());
        return QRectF(m_origin.x() + r.x() * m_scale, m_origin.y() + r.y() * m_scale, r.width() * m_scale,
            r.height() * m_scale)
            .adjusted(-4, -4, 4, 4);
    }

    // A red frame round the widgets and the step's number at its corner.
    void Step(int number, const QStringList& names, Qt::Corner corner = Qt::TopLeftCorner)
    {
        const QRectF r = Around(names);
        m_p.setBrush(Qt::NoBrush);
        m_p.setPen(QPen(kMark, 2));
        m_p.drawRoundedRect(r, 6, 6);
        const QPointF at = corner == Qt::TopRightCorner ? r.topRight() : r.topLeft();
        const QRectF disc(at.x() - 12, at.y() - 12, 24, 24);
        m_p.setBrush(kMark);
        m_p.setPen(QPen(Qt::white, 2));
        m_p.drawEllipse(disc);
        QFont f = m_p.font();
        f.setPixelSize(14);
        f.setBold(true);
        m_p.setFont(f);
        m_p.drawText(disc, Qt::AlignCenter, QString::number(number));
    }

private:
    QPainter& m_p;
    QWidget* m_form;
    double m_scale;
    QPoint m_origin;
};

// The steps as lines in a dark box.
void Notes(QPainter& p, const QRectF& box, const QStringList& lines, int pixelSize)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kNoteBack);
    p.drawRoundedRect(box, 6, 6);
    QFont f = p.font();
    f.setPixelSize(pixelSize);
    f.setBold(false);
    p.setFont(f);
    p.setPen(kNoteText);
    p.drawText(box.adjusted(10, 6, -10, -6), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
        lines.join(QLatin1Char('\n')));
}

QImage Grab(QWidget* w, QSize size)
{
    w->resize(size);
    w->show();
    Settle(300);
    QImage image = w->grab().toImage();
    w->hide();
    return image;
}

QImage UserCalibrationHelp(qxPublicConfig* hub)
{
    QXUserCalibration page(hub);
    // The page as it shows in its tab at the main window's default size.
    const QImage grab = Grab(&page, QSize(1208, 573));
    QImage picture(900, 427, QImage::Format_RGB32);
    const double scale = double(picture.width()) / grab.width();
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.fillRect(picture.rect(), QColor(12, 30, 58));
    p.drawImage(QRectF(0, 0, picture.width(), grab.height() * scale), grab);
    Marker mark(p, &page, scale, QPoint(0, 0));
    mark.Step(1, {"cb_memorychannnel", "le_memorychannelname"}, Qt::TopRightCorner);
    mark.Step(2, {"pbImportRef"});
    mark.Step(2, {"gb_ref1", "gb_ref2", "gb_ref3", "gb_ref4"});
    mark.Step(3, {"pbmes1", "pbmes2", "pbmes3", "pbmes4"});
    mark.Step(4, {"pbDownload"});
    Notes(p, QRectF(316, 2, 580, 68),
        {T(QT_TRANSLATE_NOOP("HelpPictures",
             "1  Choose the memory channel (01 to 99; 00 holds the factory values) and its name")),
            T(QT_TRANSLATE_NOOP(
                "HelpPictures", "2  Import a saved reference file, or type the reference values")),
            T(QT_TRANSLATE_NOOP(
                "HelpPictures", "3  Measure the red, green, blue and white colours with the Mes buttons")),
            T(QT_TRANSLATE_NOOP(
                "HelpPictures", "4  Press Download (Export Ref saves the reference and measured values)"))},
        11);
    return picture;
}

QImage ChannelCopyHelp(qxPublicConfig* hub)
{
    qxDownloadCoef dialog(hub);
    const QImage grab = Grab(&dialog, QSize(413, 242));
    QImage picture(651, 326, QImage::Format_RGB32);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(picture.rect(), QColor(12, 30, 58));
    const QPoint origin(14, (picture.height() - grab.height()) / 2);
    p.drawImage(origin, grab);
    Marker mark(p, &dialog, 1.0, origin);
    mark.Step(1, {"cb_memoryCH", "cb_memoryCH_from"}, Qt::TopRightCorner);
    mark.Step(2, {"le_memorychannelname"}, Qt::TopRightCorner);
    mark.Step(3, {"pbDownload"});
    Notes(p, QRectF(440, 42, 203, 242),
        {T(QT_TRANSLATE_NOOP("HelpPictures",
             "1  Choose the target channel, then the source channel: the source's content overwrites the "
             "target")),
            QString(), T(QT_TRANSLATE_NOOP("HelpPictures", "2  Enter the name of the target channel")),
            QString(), T(QT_TRANSLATE_NOOP("HelpPictures", "3  Press Download"))},
        13);
    return picture;
}

bool Save(const QImage& image, const QString& path)
{
    if (image.save(path))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-help-pictures OUTPUT_FOLDER\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    // The forms read and write their settings in a folder of their own.
    QTemporaryDir appDir;
    AppPaths::SetApplicationDir(appDir.path());
    QDir(appDir.path()).mkpath(QStringLiteral("sysconfig"));
    Tintaro::InitResources();
    AppPalette::Apply(app);

    bool ok = true;
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("zh")}) {
        QTranslator chinese;
        if (language == QLatin1String("zh")) {
            if (!chinese.load(QStringLiteral(":/Tintaro/Resources/Translation_zh_CN.qm")))
                return 1;
            QCoreApplication::installTranslator(&chinese);
        }
        qxPublicConfig hub(nullptr);
        ok &= Save(UserCalibrationHelp(&hub), out + QStringLiteral("/calihelp_%1.png").arg(language));
        ok &= Save(ChannelCopyHelp(&hub), out + QStringLiteral("/downloadhelp_%1.png").arg(language));
        QCoreApplication::removeTranslator(&chinese);
    }
    return ok ? 0 : 1;
}
