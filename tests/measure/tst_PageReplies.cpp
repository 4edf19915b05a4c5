// The main measurement page reads each reply as the probe means it: a dark
// reading and the probe's own FMA error text are rows; a reply that would
// become a wrong value is refused on the page's failure line; a JEITA run
// whose reply is neither a result nor an error ends instead of waiting.

#include "PageFixture.h"

#include <QAbstractButton>

#include <cmath>

class tst_PageReplies : public QObject
{
    Q_OBJECT

private:
    PageFixture f;

    void Choose(const QString& button)
    {
        QAbstractButton* b = f.page->findChild<QAbstractButton*>(button);
        QVERIFY(b);
        b->click();
    }

    void Answer(const QByteArray& line, const QByteArray& reply)
    {
        f.probe->Sim().Edit([line, reply](ProbeModel& m) { m.fixedReplies[line] = reply; });
    }

    void MeasureOnce()
    {
        f.ui().pbMeasure->click();
        QVERIFY(WaitFor([this] { return !f.page->PortBusy(); }, 5000));
        WaitMs(20);
    }

    // The page shown, in the mode of `button`, measures once and the probe
    // answers `reply`.
    void MeasureReplyIn(const QString& button, const QByteArray& reply)
    {
        f.page->resize(1100, 700);
        f.page->show();
        if (button != "rb_Color")
            Choose(button);
        Answer("MES,1", reply);
        MeasureOnce();
    }

    static QStringList Cells(QTableWidget* table, int row, int first, int count)
    {
        QStringList texts;
        for (int c = first; c < first + count; ++c)
            texts << PageFixture::Text(table, row, c);
        return texts;
    }

private slots:
    void initTestCase() { QVERIFY(DailyLogFile::GetInstance()->Open()); }
    void init() { QVERIFY(f.Start()); }
    void cleanup()
    {
        f.Stop();
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    }

    // Level 0 of a display: the probe sends no luminance, or a text there.
    void darkReadingIsARow_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("xyLv, Lv empty") << "rb_Color" << QByteArray("OK00,P1,0,0.3127,0.3290,,0,0");
        QTest::newRow("XYZ, Y unreadable") << "rb_ColorXYZ" << QByteArray("OK00,P1,0,95.04,----,108.9,0,0");
        QTest::newRow("Tcp,duv, Y empty")
            << "rb_Tcpduv" << QByteArray("OK00,P1,1,95.04,,108.9,0.3127,0.3290,0,0,0,0,0");
    }

    void darkReadingIsARow()
    {
        QFETCH(QString, button);
        QFETCH(QByteArray, reply);
        MeasureReplyIn(button, reply);

        QCOMPARE(f.page->BrightRowCount(), 1);
        QCOMPARE(PageFixture::Label(f.bright(), 0), QString("1"));
        QCOMPARE(Cells(f.bright(), 0, 0, 6), QStringList(QVector<QString>(6, "0.0").toList()));
        QCOMPARE(
            Cells(f.bright(), 0, 6, 6), QStringList(QVector<QString>(6, "--").toList())); // no colour, no hue
        QVERIFY(!PageFixture::Text(f.bright(), 0, 12).isEmpty()); // elapsed time
        QVERIFY(f.page->FailureText().isEmpty());
        QVERIFY2(!f.Log().contains("Format error!"), qPrintable(f.Log()));
        TintaroTest::Grab(f.page.get(), "measure-dark-" + button);
    }

    // A luminance the probe sends undefined ("nan", an infinity, a number
    // over range) is no dark reading: the row and the value boxes keep the
    // texts as sent, what the page derives from it shows "--", and the trend
    // has a gap there. An over-range bright reading never shows black.
    void undefinedLuminanceKeepsItsTexts_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("cells"); // X, Y, Z, x, y, Lv
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("xyLv, Lv nan") << "rb_Color" << QByteArray("OK00,P1,0,0.3127,0.3290,nan,0,0")
                                      << QStringList{"--", "nan", "--", "0.3127", "0.3290", "nan"}
                                      << QStringList{"0.3127", "0.3290", "nan"};
        QTest::newRow("xyLv, saturated blue over range")
            << "rb_Color" << QByteArray("OK00,P1,0,0.1500,0.0600,1e400,0,0")
            << QStringList{"--", "1e400", "--", "0.1500", "0.0600", "1e400"}
            << QStringList{"0.1500", "0.0600", "1e400"};
        QTest::newRow("XYZ, Y inf") << "rb_ColorXYZ" << QByteArray("OK00,P1,0,95.04,inf,108.9,0,0")
                                    << QStringList{"95.04", "inf", "108.9", "--", "--", "inf"}
                                    << QStringList{"95.04", "inf", "108.9"};
        QTest::newRow("Tcp,duv, Y nan")
            << "rb_Tcpduv" << QByteArray("OK00,P1,1,95.04,nan,108.9,0.3127,0.3290,0,0,0,0,0")
            << QStringList{"95.04", "nan", "108.9", "--", "--", "nan"} << QStringList{"nan", "--", "--"};
    }

    void undefinedLuminanceKeepsItsTexts()
    {
        QFETCH(QString, button);
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, cells);
        QFETCH(QStringList, boxes);
        MeasureReplyIn(button, reply);

        QCOMPARE(f.page->BrightRowCount(), 1);
        QCOMPARE(PageFixture::Label(f.bright(), 0), QString("1"));
        QCOMPARE(Cells(f.bright(), 0, 0, 6), cells);
        // u', v', Tcp and duv come from X, Y, Z, all of them undefined here.
        QCOMPARE(Cells(f.bright(), 0, 6, 4), QStringList(QVector<QString>(4, "--").toList()));
        QCOMPARE(
            (QStringList{f.ui().le_FlickerX->text(), f.ui().le_FlickerY->text(), f.ui().le_FlickerZ->text()}),
            boxes);
        if (button != "rb_Tcpduv") {
            const QVector<double>& luminance = f.page->TrendSeries(button == "rb_Color" ? 3 : 2);
            QCOMPARE(luminance.size(), 1);
            QVERIFY2(std::isnan(luminance[0]), qPrintable(QString::number(luminance[0])));
        }
        QVERIFY(f.page->FailureText().isEmpty());
        QVERIFY2(!f.Log().contains("Format error!"), qPrintable(f.Log()));
    }

    // The FMA value as the probe means it: its error text under "ErrCode"
    // with 0, no value as "-"; both chart 0.
    void flickerReplies_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QStringList>("cells"); // FMA(%), ErrCode
        QTest::addColumn<QString>("box");
        QTest::newRow("error text") << QByteArray("Over") << QStringList{"0", "Over"} << "0";
        QTest::newRow("no value") << QByteArray("") << QStringList{"-", ""} << "";
        QTest::newRow("value with LF") << QByteArray("3.21\n") << QStringList{"3.21", ""} << "3.21";
    }

    void flickerReplies()
    {
        QFETCH(QByteArray, value);
        QFETCH(QStringList, cells);
        QFETCH(QString, box);
        Choose("rb_FMA");
        f.probe->Sim().Edit([value](ProbeModel& m) { m.values["FMA"] = value; });
        MeasureOnce();

        QCOMPARE(f.page->FlickRowCount(), 1);
        QCOMPARE(Cells(f.flicker(), 0, 0, 2), cells);
        QCOMPARE(f.ui().le_FlickerValue->text(), box);
        QCOMPARE(f.page->TrendSeries(1), QVector<double>{cells[0].toDouble()});
        QVERIFY(f.page->FailureText().isEmpty());
    }

    // What would pass for a value it is not is refused, and the page says
    // so; the next good reply is a row as usual.
    void refusedReplySaidOnThePage_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("bright xyLv, x unreadable")
            << "rb_Color" << QByteArray("MES,1") << QByteArray("OK00,P1,0,abc,0.3290,100,0,0")
            << "Format error!";
        QTest::newRow("bright XYZ, Z empty") << "rb_ColorXYZ" << QByteArray("MES,1")
                                             << QByteArray("OK00,P1,0,95.04,100,,0,0") << "Format error!";
        QTest::newRow("FMA, no number")
            << "rb_FMA" << QByteArray("MES") << QByteArray("OK00,F,1.2.3") << "Format error!";
        QStringList levels;
        for (int k = 0; k < 60; ++k)
            levels << (k == 7 ? QString("2x.0") : QString::number(20 + k));
        QTest::newRow("JEITA, level unreadable")
            << "rb_MeasureJEITA" << QByteArray("JAD") << ("OK00,JA:" + levels.join(';')).toLatin1()
            << "Mes JTA flicker failed!";
    }

    void refusedReplySaidOnThePage()
    {
        QFETCH(QString, button);
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, reply);
        QFETCH(QString, logLine);
        if (button != "rb_Color")
            Choose(button);
        Answer(line, reply);
        MeasureOnce();

        const bool flicker = button == "rb_FMA" || button == "rb_MeasureJEITA";
        QCOMPARE(flicker ? f.page->FlickRowCount() : f.page->BrightRowCount(), 0);
        QVERIFY(f.page->TrendKeys().isEmpty());
        QVERIFY2(f.page->FailureText().startsWith("Format error: " + QString::fromLatin1(reply.left(20))),
            qPrintable(f.page->FailureText()));
        QVERIFY2(f.Log().contains("] " + logLine), qPrintable(f.Log()));

        f.probe->Sim().Edit([line](ProbeModel& m) { m.fixedReplies.remove(line); });
        MeasureOnce();
        QCOMPARE(flicker ? f.page->FlickRowCount() : f.page->BrightRowCount(), 1);
    }

    // A JEITA reply that holds neither "OK" nor "ER" ends a continuous run
    // at once, said on the page, rather than leaving it waiting with Stop lit.
    void jeitaReplyWithoutStatus_data()
    {
        QTest::addColumn<bool>("continuous");
        QTest::newRow("single") << false;
        QTest::newRow("continuous run") << true;
    }

    void jeitaReplyWithoutStatus()
    {
        QFETCH(bool, continuous);
        f.page->resize(1100, 700);
        f.page->show();
        Choose("rb_MeasureJEITA");
        f.probe->Sim().Edit([](ProbeModel& m) { m.values["JAD.Code"] = "XX00"; });
        if (continuous)
            f.SetCont("5");
        f.probe->Sim().ClearReceived();
        f.ui().pbMeasure->click();
        QVERIFY(WaitFor([this] { return !f.page->FailureText().isEmpty(); }, 5000));
        QVERIFY(
            WaitFor([this] { return f.ui().pbMeasure->isEnabled() && !f.ui().pbStop->isEnabled(); }, 5000));
        QVERIFY2(
            f.page->FailureText().startsWith("Format error: XX00,JA:"), qPrintable(f.page->FailureText()));
        QVERIFY(f.Log().contains("] Mes JTA flicker failed!"));
        QCOMPARE(f.page->FlickRowCount(), 0);
        WaitMs(100);
        QCOMPARE(f.Commands().count("JAD"), 1); // no further step
        QCOMPARE(f.page->remainingCount, 0);
        if (continuous) {
            QCOMPARE(f.ui().le_Count->text(), QString("5"));
            TintaroTest::Grab(f.page.get(), "measure-failure-jeita-status");
        }
    }
};

TINTARO_TEST_MAIN(tst_PageReplies)
#include "tst_PageReplies.moc"
