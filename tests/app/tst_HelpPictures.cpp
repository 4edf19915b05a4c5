// The help pictures show the real forms in the language of the program: the
// help dialog picks the picture drawn in the current language, and keeps its
// own size with the picture stretched over it.

#include "TintaroTest.h"

#include "calibration/qxUserCaliHelp.h"

#include <QLabel>
#include <QTranslator>

namespace
{
// A language the program has no help pictures for.
class FrenchHelp : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (QByteArray(context) == "qxUserCaliHelp" && QByteArray(source) == "en")
            return QStringLiteral("fr");
        return QString();
    }
};
} // namespace

class tst_HelpPictures : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { TintaroTest::UseChinese(false); }

    void pictureOfTheCurrentLanguage_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QSize>("size");
        const QString root = QStringLiteral(":/Tintaro/Resources/");
        QTest::newRow("calibration en")
            << false << root + "calihelp.png" << root + "calihelp_en.png" << QSize(900, 427);
        QTest::newRow("calibration zh")
            << true << root + "calihelp.png" << root + "calihelp_zh.png" << QSize(900, 427);
        QTest::newRow("channel copy en")
            << false << root + "downloadhelp.png" << root + "downloadhelp_en.png" << QSize(651, 326);
        QTest::newRow("channel copy zh")
            << true << root + "downloadhelp.png" << root + "downloadhelp_zh.png" << QSize(651, 326);
        // A picture drawn once for all languages is shown as named.
        QTest::newRow("one for all") << true << root + "tips.png" << root + "tips.png" << QSize(240, 225);
    }

    void pictureOfTheCurrentLanguage()
    {
        QFETCH(bool, chinese);
        QFETCH(QString, picture);
        QFETCH(QString, shown);
        QFETCH(QSize, size);
        QVERIFY(TintaroTest::UseChinese(chinese));
        qxUserCaliHelp help(nullptr);
        const QSize own = help.size();
        help.ShowHelpImage(picture);
        auto* label = help.findChild<QLabel*>(QStringLiteral("lb_showHelp"));
        QVERIFY(label && !label->pixmap(Qt::ReturnByValue).isNull());
        const QImage expected(shown);
        QCOMPARE(expected.size(), size);
        QCOMPARE(label->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_RGB32),
            expected.convertToFormat(QImage::Format_RGB32));
        // Stretched over the dialog, which keeps its own size.
        help.show();
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        QCOMPARE(help.size(), own);
        QVERIFY(label->hasScaledContents());
        TintaroTest::Grab(&help, QStringLiteral("help_") + QTest::currentDataTag());
    }

    // The pictures under the names the dialogs ask for exist, and are what a
    // language without pictures of its own shows.
    void namedPictureIsTheFallback_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::newRow("calibration") << "calihelp" << QSize(900, 427);
        QTest::newRow("channel copy") << "downloadhelp" << QSize(651, 326);
    }

    void namedPictureIsTheFallback()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        const QString named = QStringLiteral(":/Tintaro/Resources/%1.png").arg(name);
        const QImage picture(named);
        QCOMPARE(picture.size(), size);
        FrenchHelp french;
        QCoreApplication::installTranslator(&french);
        QCOMPARE(qxUserCaliHelp::LocalisedPicture(named), named);
        qxUserCaliHelp help(nullptr);
        help.ShowHelpImage(named);
        QCoreApplication::removeTranslator(&french);
        auto* label = help.findChild<QLabel*>(QStringLiteral("lb_showHelp"));
        QVERIFY(label && !label->pixmap(Qt::ReturnByValue).isNull());
        QCOMPARE(label->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_RGB32),
            picture.convertToFormat(QImage::Format_RGB32));
    }

    // The two languages' pictures are not the same picture.
    void languagesDiffer_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("calibration") << "calihelp";
        QTest::newRow("channel copy") << "downloadhelp";
    }

    void languagesDiffer()
    {
        QFETCH(QString, name);
        const QImage en(QStringLiteral(":/Tintaro/Resources/%1_en.png").arg(name));
        const QImage zh(QStringLiteral(":/Tintaro/Resources/%1_zh.png").arg(name));
        QVERIFY(!en.isNull() && !zh.isNull());
        QCOMPARE(en.size(), zh.size());
        QVERIFY(en != zh);
    }
};

TINTARO_TEST_MAIN(tst_HelpPictures)
#include "tst_HelpPictures.moc"
