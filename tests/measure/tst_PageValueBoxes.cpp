// The current-value boxes of the measurement page at the size the main
// window gives it: a bright reading (a luminance of a thousand cd/m² and
// more) shows whole in every display mode, in both languages, in one font,
// and a language change keeps the values shown.

#include "PageFixture.h"
#include "TextFit.h"

#include "link/MeasureReply.h"
#include "widgets/ValueBoxFit.h"

#include <QAbstractButton>
#include <QFontInfo>
#include <QLineEdit>

#include <cmath>

namespace
{
struct BoxLook {
    QStringList texts;
    QStringList fonts; // family, pixel size and weight each box draws with
};
} // namespace

class tst_PageValueBoxes : public QObject
{
    Q_OBJECT

    PageFixture f;

    QList<QLineEdit*> Boxes()
    {
        return {f.ui().le_FlickerX, f.ui().le_FlickerY, f.ui().le_FlickerZ, f.ui().le_FlickerValue};
    }

    BoxLook Look()
    {
        BoxLook look;
        for (QLineEdit* box : Boxes()) {
            const QFontInfo info(box->font());
            look.texts << box->text();
            look.fonts
                << QStringLiteral("%1 %2px %3").arg(info.family()).arg(info.pixelSize()).arg(info.weight());
        }
        return look;
    }

    // Every box shows its whole text; the failure names the first that does
    // not.
    static QString Clipped(const QList<QLineEdit*>& boxes)
    {
        for (QLineEdit* box : boxes)
            if (!TextFit::Fits(box))
                return QStringLiteral("%1 \"%2\" needs %3 px, has %4 px")
                    .arg(box->objectName(), box->text())
                    .arg(TextFit::Needs(box, box->text()))
                    .arg(TextFit::Room(box));
        return QString();
    }

    // A box whose text does not fit, or that shows another number than its
    // value rounded to the decimals shown; empty when every box is whole.
    static QString NotWhole(const QList<QLineEdit*>& boxes)
    {
        const QString clipped = Clipped(boxes);
        if (!clipped.isEmpty())
            return clipped;
        for (QLineEdit* box : boxes) {
            const QString value = ValueBoxFit::Value(box);
            QString shown = box->text();
            if (shown == value)
                continue;
            if (value.endsWith('%') != shown.endsWith('%'))
                return box->objectName() + " \"" + shown + "\" for " + value;
            shown.remove('%');
            const int point = shown.indexOf('.');
            const int decimals = point < 0 ? 0 : shown.size() - point - 1;
            const double unit = std::pow(10.0, -decimals);
            if (shown.contains('e')
                || std::fabs(shown.toDouble() - QString(value).remove('%').toDouble()) > unit / 2)
                return box->objectName() + " \"" + box->text() + "\" for " + value;
        }
        return QString();
    }

    void ShowPage()
    {
        // The tab gives the page the main window's default width.
        f.page->resize(1218, 680);
        f.page->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.page.get()));
    }

    void SwitchMode(const QString& button)
    {
        f.page->findChild<QAbstractButton*>(button)->click();
        QVERIFY(WaitFor([this] { return !f.page->PortBusy(); }, 5000));
        f.probe->Sim().ClearReceived();
    }

    // Goes to the other language and back, checking the boxes after each
    // switch against `before`.
    void RoundTrip(bool chinese, const BoxLook& before)
    {
        for (bool zh : {!chinese, chinese}) {
            QVERIFY(TintaroTest::UseChinese(zh));
            WaitMs(20); // the language change reaches the page
            const BoxLook after = Look();
            QCOMPARE(after.texts, before.texts);
            QCOMPARE(after.fonts, before.fonts);
            const QString clipped = Clipped(Boxes());
            QVERIFY2(clipped.isEmpty(), qPrintable(clipped));
        }
    }

private slots:
    void initTestCase() { QVERIFY(DailyLogFile::GetInstance()->Open()); }
    void init() { QVERIFY(f.Start()); }
    void cleanup()
    {
        TintaroTest::UseChinese(false);
        f.Stop();
    }

    // Readings of the simulated probe, measured through the page.
    void brightReadings_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("lv");
        QTest::addColumn<bool>("chinese");
        const QList<QPair<const char*, const char*>> modes = {{"xyLv", "rb_Color"}, {"XYZ", "rb_ColorXYZ"},
            {"Tcp,duv", "rb_Tcpduv"}, {"λd,Pe", "rb_DominantWave"}};
        for (bool zh : {false, true})
            for (const auto& m : modes)
                for (double lv : {1000.125, 4321.5, 98765.4})
                    QTest::addRow("%s Lv %g %s", m.first, lv, zh ? "zh" : "en") << m.second << lv << zh;
    }

    void brightReadings()
    {
        QFETCH(QString, mode);
        QFETCH(double, lv);
        QFETCH(bool, chinese);
        QVERIFY(TintaroTest::UseChinese(chinese));
        ShowPage();
        SwitchMode(mode);
        {
            auto lock = f.probe->Sim().Lock();
            // A bluish HDR white: X and Z above the luminance.
            f.probe->Model().SetxyLv(0.2800, 0.2900, lv);
        }
        f.ui().pbMeasure->click();
        QVERIFY(WaitFor([this] { return f.page->BrightRowCount() == 1; }, 5000));

        const BoxLook before = Look();
        // Every colour mode shows the luminance of the row in one box.
        const QString lvText = PageFixture::Text(f.bright(), 0, 5);
        QVERIFY2(lvText.toDouble() >= 1000, qPrintable(lvText));
        QVERIFY2(before.texts.mid(0, 3).contains(lvText), qPrintable(before.texts.join(' ')));
        QCOMPARE(QSet<QString>(before.fonts.cbegin(), before.fonts.cend()).size(), 1);
        const QString clipped = Clipped(Boxes());
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped));

        RoundTrip(chinese, before);
    }

    // The widest texts a reply can carry: five integer digits and four
    // decimals for each tristimulus value, read by the page's own parser.
    void widestReplies_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("chinese");
        const QString xyLv = "OK00,P1,0,0.3127,0.3290,99999.9999,0,0";
        const QString XYZ = "OK00,P1,0,95047.8888,99999.9999,98888.8888,0,0";
        const QString tcp = "OK00,P1,1,95047.8888,99999.9999,98888.8888,0.3323,0.3495,0,0,0,0,0";
        for (bool zh : {false, true}) {
            const char* lang = zh ? "zh" : "en";
            QTest::addRow("xyLv %s", lang) << "rb_Color" << MeasureReply::ModeXyLv << xyLv << zh;
            QTest::addRow("XYZ %s", lang) << "rb_ColorXYZ" << MeasureReply::ModeXYZ << XYZ << zh;
            QTest::addRow("Tcp,duv %s", lang) << "rb_Tcpduv" << MeasureReply::ModeTcp << tcp << zh;
            QTest::addRow("λd,Pe %s", lang) << "rb_DominantWave" << MeasureReply::ModeXyLv << xyLv << zh;
        }
    }

    void widestReplies()
    {
        QFETCH(QString, mode);
        QFETCH(QString, code);
        QFETCH(QString, reply);
        QFETCH(bool, chinese);
        QVERIFY(TintaroTest::UseChinese(chinese));
        ShowPage();
        SwitchMode(mode);
        BrightResult r;
        QVERIFY(MeasureReply::BuildBrightResult(reply, code, ProbeReply::Unreadable::Zero, "250", r));
        f.page->RecvBrightResult(
            r.X, r.Y, r.Z, r.x, r.y, r.elapsed, r.L, r.a, r.b, r.Tcp, r.Duv, r.u, r.v, r.waveLength, r.Pe);
        const BoxLook before = Look();
        QVERIFY2(before.texts.contains("99999.9999"), qPrintable(before.texts.join(' ')));
        const QString clipped = Clipped(Boxes());
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped));
        RoundTrip(chinese, before);
    }

    // Saturated primaries at a high luminance: X and Z of a saturated blue
    // reach 13 times Lv, more integer digits than a box is sized for. Every
    // box shows its value whole: all its integer digits, fewer decimals if
    // need be, rounded; the table keeps the value as sent.
    void saturatedPrimaries_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("lv");
        QTest::addColumn<bool>("chinese");
        const QList<QPair<const char*, const char*>> modes = {{"xyLv", "rb_Color"}, {"XYZ", "rb_ColorXYZ"},
            {"Tcp,duv", "rb_Tcpduv"}, {"λd,Pe", "rb_DominantWave"}};
        struct Primary {
            const char* name;
            double x, y;
        };
        const Primary primaries[] = {{"red", 0.64, 0.33}, {"green", 0.30, 0.60}, {"blue", 0.15, 0.06}};
        for (bool zh : {false, true})
            for (const auto& m : modes)
                for (const Primary& p : primaries)
                    for (double lv : {9000.0, 98765.4321})
                        QTest::addRow("%s %s Lv %g %s", m.first, p.name, lv, zh ? "zh" : "en")
                            << m.second << p.x << p.y << lv << zh;
    }

    void saturatedPrimaries()
    {
        QFETCH(QString, mode);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, lv);
        QFETCH(bool, chinese);
        QVERIFY(TintaroTest::UseChinese(chinese));
        ShowPage();
        SwitchMode(mode);
        // As the probe sends them: four decimals.
        const double X = x / y * lv, Z = (1 - x - y) / y * lv;
        auto f4 = [](double v) { return QByteArray::number(v, 'f', 4); };
        QByteArray reply = "OK00,P1,0," + f4(x) + ',' + f4(y) + ',' + f4(lv) + ",0,0";
        if (mode == "rb_ColorXYZ")
            reply = "OK00,P1,0," + f4(X) + ',' + f4(lv) + ',' + f4(Z) + ",0,0";
        else if (mode == "rb_Tcpduv")
            reply = "OK00,P1,1," + f4(X) + ',' + f4(lv) + ',' + f4(Z) + ',' + f4(x) + ',' + f4(y)
                + ",0,0,0,0,0";
        f.probe->Sim().Edit([reply](ProbeModel& m) { m.fixedReplies["MES,1"] = reply; });
        f.ui().pbMeasure->click();
        QVERIFY(WaitFor([this] { return f.page->BrightRowCount() == 1; }, 5000));
        WaitMs(20);
        if (mode == "rb_ColorXYZ") {
            // The boxes' values are the row's, whole.
            for (int i = 0; i < 3; ++i)
                QCOMPARE(ValueBoxFit::Value(Boxes()[i]), PageFixture::Text(f.bright(), 0, i));
            QVERIFY2(PageFixture::Text(f.bright(), 0, 2).toDouble() >= 10 * lv || x > 0.2,
                qPrintable(PageFixture::Text(f.bright(), 0, 2)));
        }
        const QString cut = NotWhole(Boxes().mid(0, 3));
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
        // The other language, and back: still whole.
        for (bool zh : {!chinese, chinese}) {
            QVERIFY(TintaroTest::UseChinese(zh));
            WaitMs(20);
            const QString after = NotWhole(Boxes().mid(0, 3));
            QVERIFY2(after.isEmpty(), qPrintable(after));
        }
    }

    // Pictures of the page after a bright reading and the widest reply in
    // each colour mode, in both languages, for a look.
    void screenshots()
    {
        TINTARO_SCREENSHOTS_ONLY();
        ShowPage();
        const QList<QPair<const char*, const char*>> modes = {{"xyLv", "rb_Color"}, {"XYZ", "rb_ColorXYZ"},
            {"TcpDuv", "rb_Tcpduv"}, {"DominantWave", "rb_DominantWave"}};
        for (bool zh : {false, true}) {
            QVERIFY(TintaroTest::UseChinese(zh));
            for (const auto& m : modes) {
                if (f.page->BrightRowCount() > 0)
                    ModalAnswerer::AcceptNext(); // clears the last mode's rows
                SwitchMode(m.second);
                {
                    auto lock = f.probe->Sim().Lock();
                    f.probe->Model().SetxyLv(0.2800, 0.2900, 12345.6);
                }
                f.ui().pbMeasure->click();
                QVERIFY(
                    WaitFor([this] { return !f.page->PortBusy() && f.page->BrightRowCount() > 0; }, 5000));
                const QString code = QString(m.second) == "rb_ColorXYZ" ? MeasureReply::ModeXYZ
                    : QString(m.second) == "rb_Tcpduv"                  ? MeasureReply::ModeTcp
                                                                        : MeasureReply::ModeXyLv;
                const QString reply = code == MeasureReply::ModeTcp
                    ? "OK00,P1,1,95047.8888,99999.9999,98888.8888,0.3323,0.3495,0,0,0,0,0"
                    : code == MeasureReply::ModeXYZ ? "OK00,P1,0,95047.8888,99999.9999,98888.8888,0,0"
                                                    : "OK00,P1,0,0.3127,0.3290,99999.9999,0,0";
                BrightResult r;
                QVERIFY(MeasureReply::BuildBrightResult(reply, code, ProbeReply::Unreadable::Zero, "250", r));
                f.page->RecvBrightResult(r.X, r.Y, r.Z, r.x, r.y, r.elapsed, r.L, r.a, r.b, r.Tcp, r.Duv, r.u,
                    r.v, r.waveLength, r.Pe);
                WaitMs(50);
                QVERIFY(!TintaroTest::Grab(
                    f.page.get(), QStringLiteral("measure_bright_%1_%2").arg(m.first, zh ? "zh" : "en"))
                             .isEmpty());
            }
            // A saturated blue at Lv 9000 in the XYZ mode, as the probe sends it.
            ModalAnswerer::AcceptNext();
            SwitchMode("rb_ColorXYZ");
            f.probe->Sim().Edit([](ProbeModel& m) {
                m.fixedReplies["MES,1"] = "OK00,P1,0,22500.0000,9000.0000,118500.0000,0,0";
            });
            f.ui().pbMeasure->click();
            QVERIFY(WaitFor([this] { return !f.page->PortBusy() && f.page->BrightRowCount() > 0; }, 5000));
            WaitMs(50);
            QVERIFY(
                !TintaroTest::Grab(f.page.get(), QStringLiteral("measure_blue_XYZ_%1").arg(zh ? "zh" : "en"))
                     .isEmpty());
            f.probe->Sim().Edit([](ProbeModel& m) { m.fixedReplies.remove("MES,1"); });
        }
    }

    // The flicker box keeps its value through a language change too.
    void flickerValueKept()
    {
        ShowPage();
        SwitchMode("rb_FMA");
        f.ui().pbMeasure->click();
        QVERIFY(WaitFor([this] { return f.page->FlickRowCount() == 1; }, 5000));
        const BoxLook before = Look();
        QVERIFY(before.texts[3] != "0.0");
        RoundTrip(false, before);
    }
};

TINTARO_TEST_MAIN(tst_PageValueBoxes)
#include "tst_PageValueBoxes.moc"
