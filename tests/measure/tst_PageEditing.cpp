// Result editing on the main measurement page: statistics rows written by
// the result slot, row deletion with renumbering and trend trimming, copy to
// the clipboard, and the CSV export through the page.

#include "PageFixture.h"

#include "MeasureCsv.h"
#include "MeasureStatistics.h"

#include <QDir>

#include <qcustomplot.h>

#include <QClipboard>
#include <QMenu>
#include <QSettings>

class tst_PageEditing : public QObject
{
    Q_OBJECT

private:
    PageFixture f;

    // One colour row as a reply handler hands it over; x and Lv vary by n.
    void AddRow(int n)
    {
        const QString x = QString::number(0.30 + 0.001 * n);
        const QString lv = QString::number(100 + n);
        f.page->RecvBrightResult("95", lv, "108", x, "0.33", "10", "", "", "", "6504.23", "0.003214",
            "0.19784", "0.468336", "585.467", "7.5");
    }

    // Rows as a continuous run leaves them: the last one closes the run.
    void AddRun(int rows)
    {
        f.ui().rb_Cont->setChecked(true);
        for (int n = 1; n <= rows; ++n) {
            f.page->remainingCount = rows - n + 1;
            AddRow(f.page->BrightRowCount() + 1);
        }
        f.page->remainingCount = 0;
    }

    QStringList Labels(int rows)
    {
        QStringList labels;
        for (int r = 0; r < rows; ++r)
            labels << PageFixture::Label(f.bright(), r);
        return labels;
    }

    void Select(int row, int column)
    {
        f.bright()->setRangeSelected(QTableWidgetSelectionRange(row, column, row, column), true);
    }

private slots:
    void initTestCase() { QVERIFY(DailyLogFile::GetInstance()->Open()); }
    void init()
    {
        TestEnv::Current()->WriteFile("sysconfig/setting.ini", "[FilePath]\nMesPath=\n");
        QVERIFY(f.Start());
    }
    void cleanup()
    {
        f.Stop();
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    }

    void rowFormattingAndChart()
    {
        AddRow(1);
        QCOMPARE(PageFixture::Text(f.bright(), 0, 8), QString("6504"));
        QCOMPARE(PageFixture::Text(f.bright(), 0, 9), QString("0.0032"));
        QCOMPARE(PageFixture::Text(f.bright(), 0, 10), QString("585.47"));
        // Single measurements redraw the chart at once: x, y on the right.
        QCustomPlot* plot = f.page->TrendPlot();
        QVERIFY(plot);
        QCOMPARE(plot->graphCount(), 3);
        QCOMPARE(plot->graph(0)->data()->size(), 1);
        QCOMPARE(plot->yAxis2->range().upper, 1.1 * 0.33);
    }

    void statisticsRowsGrowAShortTable()
    {
        // 18 data rows: the statistics take rows 18 to 20, 22 rows in all.
        AddRun(18);
        QCOMPARE(f.bright()->rowCount(), 22);
        QCOMPARE(f.page->StatRowMarker(), 19);
        QCOMPARE(PageFixture::Text(f.bright(), 19, 12), QString("lv-max/min"));
        for (int r = 18; r < 22; ++r)
            QCOMPARE(PageFixture::Label(f.bright(), r), QString());
    }

    void deleteRenumbersAndTrimsTheTrend()
    {
        AddRun(6);
        QCOMPARE(f.page->StatRowMarker(), 7);
        // Row labelled 2 and, with Ctrl, one cell of the row labelled 5.
        Select(1, 0);
        Select(4, 2);
        ModalAnswerer::AcceptNext();
        f.page->slot_twMeasureBright_DeleteRow();
        QCOMPARE(ModalAnswerer::LastTexts(), QStringList{"Are you sure to delete data of this line?"});

        QCOMPARE(f.page->BrightRowCount(), 2);
        QCOMPARE(Labels(3), (QStringList{"1", "2", ""}));
        QCOMPARE(PageFixture::Text(f.bright(), 1, 5), QString("106")); // the former sixth row
        QCOMPARE(f.page->TrendKeys(), (QVector<double>{1, 2}));
        QCOMPARE(f.page->TrendSeries(3), (QVector<double>{101, 106}));
        QCOMPARE(f.page->TrendSeries(1), (QVector<double>{0.301, 0.306}));
        QCOMPARE(f.page->TrendPlot()->graph(0)->data()->size(), 2);
        // The statistics rows moved up with the data rows ...
        QCOMPARE(f.page->StatRowMarker(), 3);
        QCOMPARE(PageFixture::Text(f.bright(), 3, 0), QString("x-2σ"));
        // ... so the next start removes them and no data row.
        f.ui().rb_Single->click();
        f.ui().pbMeasure->click();
        QVERIFY(WaitFor([this] { return f.page->BrightRowCount() == 3; }, 5000));
        QCOMPARE(PageFixture::Text(f.bright(), 1, 5), QString("106"));
        QCOMPARE(Labels(4), (QStringList{"1", "2", "3", ""}));
        QCOMPARE(f.page->StatRowMarker(), 0);
    }

    // Deleting from a run of 25 rows closed by its statistics: the rows from
    // the first selected to the last selected go, the rest are numbered
    // again, the statistics rows move up unchanged, and the next statistics
    // cover exactly the rows left.
    void deleteRanges_data()
    {
        QTest::addColumn<QList<QPoint>>("cells"); // selected cells, (column, row)
        QTest::addColumn<QList<int>>("gone"); // labels of the rows deleted
        QTest::newRow("one row") << QList<QPoint>{{3, 7}} << QList<int>{8};
        QTest::newRow("scattered rows") << QList<QPoint>{{0, 1}, {2, 4}, {5, 3}} << QList<int>{2, 3, 4, 5};
        QTest::newRow("first rows, fewer than twenty left")
            << QList<QPoint>{{0, 0}, {18, 9}} << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        QTest::newRow("last rows and the statistics below them")
            << QList<QPoint>{{4, 20}, {4, 26}} << QList<int>{21, 22, 23, 24, 25};
    }

    void deleteRanges()
    {
        QFETCH(QList<QPoint>, cells);
        QFETCH(QList<int>, gone);
        AddRun(25);
        QTableWidget* t = f.bright();
        QStringList statistics;
        for (int c = 0; c < 13; ++c)
            statistics << PageFixture::Text(t, 27, c);
        QVector<double> keptLv;
        for (int n = 1; n <= 25; ++n) {
            if (!gone.contains(n))
                keptLv << 100 + n;
        }
        for (const QPoint& cell : cells)
            Select(cell.y(), cell.x());
        ModalAnswerer::AcceptNext();
        f.page->slot_twMeasureBright_DeleteRow();

        const int left = keptLv.size();
        QCOMPARE(f.page->BrightRowCount(), left);
        QCOMPARE(f.page->StatRowMarker(), left + 1);
        QCOMPARE(t->rowCount(), std::max(20, left + 4)); // a blank row below the statistics
        QStringList labels;
        for (int n = 1; n <= left; ++n)
            labels << QString::number(n);
        while (labels.size() < t->rowCount())
            labels << QString();
        QCOMPARE(Labels(t->rowCount()), labels);
        QVector<double> shownLv;
        for (int row = 0; row < left; ++row)
            shownLv << PageFixture::Text(t, row, 5).toDouble();
        QCOMPARE(shownLv, keptLv);
        QCOMPARE(f.page->TrendSeries(3), keptLv);
        QCOMPARE(PageFixture::Text(t, left + 1, 12), QString("lv-max/min"));
        QStringList moved;
        for (int c = 0; c < 13; ++c)
            moved << PageFixture::Text(t, left + 2, c);
        QCOMPARE(moved, statistics); // not recomputed by a deletion
        // The file holds the rows left, numbered again.
        const MeasureCsv::Snapshot csv = MeasureCsv::FromTable(t);
        QCOMPARE(csv.labels.size(), left);
        QCOMPARE(csv.labels.last(), QString::number(left));

        // The next run's statistics: every row left and the new ones.
        f.ui().rb_Single->click();
        f.ui().pbMeasure->click(); // removes the statistics rows, adds one row
        QVERIFY(WaitFor([this, left] { return f.page->BrightRowCount() == left + 1; }, 5000));
        AddRun(2);
        const int rows = left + 3;
        QVector<double> x, y, lv;
        for (int row = 0; row < rows; ++row) {
            x << PageFixture::Text(t, row, 3).toDouble();
            y << PageFixture::Text(t, row, 4).toDouble();
            lv << PageFixture::Text(t, row, 5).toDouble();
        }
        QStringList values;
        for (int c = 0; c < 13; ++c)
            values << PageFixture::Text(t, rows + 2, c);
        QCOMPARE(values, MeasureStatistics::Values(x, y, lv));
    }

    void deleteDownToFewerThanTwentyRows()
    {
        for (int n = 1; n <= 25; ++n)
            AddRow(n);
        QCOMPARE(f.bright()->rowCount(), 26);
        f.bright()->setRangeSelected(QTableWidgetSelectionRange(0, 0, 9, 18), true);
        ModalAnswerer::AcceptNext();
        f.page->slot_twMeasureBright_DeleteRow();
        QCOMPARE(f.bright()->rowCount(), 20);
        QStringList expected;
        for (int i = 1; i <= 15; ++i)
            expected << QString::number(i);
        QCOMPARE(Labels(20), expected + QStringList(QVector<QString>(5).toList()));
        QCOMPARE(f.page->TrendKeys().size(), 15);
        QCOMPARE(f.page->TrendSeries(3).first(), 111.0);
    }

    void deleteThatChangesNothing_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<int>("row"); // selected row
        QTest::newRow("cancelled") << false << 1;
        QTest::newRow("below the data rows") << true << 10;
    }

    void deleteThatChangesNothing()
    {
        QFETCH(bool, confirm);
        QFETCH(int, row);
        for (int n = 1; n <= 3; ++n)
            AddRow(n);
        f.bright()->setItem(row, 0, new QTableWidgetItem("x")); // a selectable item there
        Select(row, 0);
        confirm ? ModalAnswerer::AcceptNext() : ModalAnswerer::RejectNext();
        f.page->slot_twMeasureBright_DeleteRow();
        QCOMPARE(f.page->BrightRowCount(), 3);
        QCOMPARE(f.page->TrendKeys().size(), 3);
        QCOMPARE(Labels(4), (QStringList{"1", "2", "3", ""}));
    }

    void copySelection()
    {
        AddRow(1);
        AddRow(2);
        Select(0, 0);
        Select(0, 2);
        f.page->slot_twMeasureBright_Copy();
        QCOMPARE(QApplication::clipboard()->text(), QString("95\t101\t108\n"));

        // Releasing Ctrl on the table copies too; cells without an item are empty.
        f.bright()->clearSelection();
        Select(1, 18);
        Select(2, 18);
        QTest::keyRelease(f.bright(), Qt::Key_Control);
        QCOMPARE(QApplication::clipboard()->text(), PageFixture::Text(f.bright(), 1, 18) + "\n\n");

        // Nothing selected: the clipboard stays.
        f.bright()->clearSelection();
        f.page->slot_twMeasureBright_Copy();
        QCOMPARE(QApplication::clipboard()->text(), PageFixture::Text(f.bright(), 1, 18) + "\n\n");
    }

    void saveAsCsv()
    {
        AddRun(3); // data rows and statistics rows
        const QString path = TestEnv::Current()->Path("out/result.csv");
        QDir().mkpath(QFileInfo(path).path());
        FileDialogAnswer answer(path);
        ModalAnswerer::AcceptNext();
        f.ui().pbSaveAs->click();
        QCOMPARE(answer.Calls(), 1);
        QCOMPARE(answer.Captions(), QStringList{"Save File"});
        QCOMPARE(answer.Filters(), QStringList{"file (*.csv)"});
        QCOMPARE(answer.Dirs(), QStringList{QDir::toNativeSeparators(TestEnv::Current()->AppDir() + "/")});
        QCOMPARE(ModalAnswerer::LastTexts(), QStringList{"Save successfully!"});
        const QList<QByteArray> lines = TestEnv::Current()->ReadFile("out/result.csv").split('\n');
        QCOMPARE(lines.size(), 5); // header, three rows, nothing after the last line feed
        QVERIFY(lines[0].startsWith(" ,X,Y,Z,x,y,Lv,u',v',Tcp,duv,"));
        QVERIFY(lines[3].startsWith("3,95,103,108,0.303,0.33,103,"));
        QCOMPARE(lines[4], QByteArray());
        QSettings settings(TestEnv::Current()->Path("sysconfig/setting.ini"), QSettings::IniFormat);
        QCOMPARE(settings.value("FilePath/MesPath").toString(), path);

        // The next save starts there.
        FileDialogAnswer again(QString{});
        f.ui().pbSaveAs->click();
        QCOMPARE(again.Dirs(), QStringList{path});
    }

    void failedSaveIsReported()
    {
        AddRow(1);
        FileDialogAnswer answer(TestEnv::Current()->Path("no/such/folder/result.csv"));
        ModalAnswerer::AcceptNext();
        f.ui().pbSaveAs->click();
        QCOMPARE(ModalAnswerer::LastTexts(), QStringList{"Save failed!"});
        QSettings settings(TestEnv::Current()->Path("sysconfig/setting.ini"), QSettings::IniFormat);
        QCOMPARE(settings.value("FilePath/MesPath").toString(), QString());
        QVERIFY(f.Log().contains("Save failed!"));
    }

    void saveWithoutSettingsFile()
    {
        QVERIFY(QFile::remove(TestEnv::Current()->Path("sysconfig/setting.ini")));
        const QString path = TestEnv::Current()->Path("plain.csv");
        FileDialogAnswer answer(path);
        ModalAnswerer::AcceptNext();
        f.ui().pbSaveAs->click();
        QCOMPARE(answer.Dirs(), QStringList{QDir::toNativeSeparators(TestEnv::Current()->AppDir() + "/")});
        QCOMPARE(TestEnv::Current()->ReadFile("plain.csv").count('\n'), 1); // the header alone
        QVERIFY(!TestEnv::Current()->Exists("sysconfig/setting.ini")); // not created
    }

    // A name handed back without a suffix (a desktop's dialog asks nothing
    // about it) gets ".csv" before the page asks whether an existing file
    // may be replaced: the question names the file written, and No keeps it. The first proposal is the
    // program's folder itself, never a file named after it.
    void savedNameGetsCsv_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("existing");
        QTest::newRow("no suffix") << "run7"
                                   << "run7.csv" << false;
        QTest::newRow("no suffix, the .csv exists") << "run7"
                                                    << "run7.csv" << true;
        QTest::newRow("other suffix") << "run7.txt"
                                      << "run7.txt" << false;
        QTest::newRow("upper case") << "RUN7.CSV"
                                    << "RUN7.CSV" << false;
    }

    void savedNameGetsCsv()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(bool, existing);
        QVERIFY(QFile::remove(TestEnv::Current()->Path("sysconfig/setting.ini")));
        AddRow(1);
        QFile::remove(TestEnv::Current()->Path(written));
        const QStringList question{written + " already exists.\nDo you want to replace it?"};
        if (existing) {
            // Refused replacing: the file stays as it was.
            QVERIFY(TestEnv::Current()->WriteFile(written, "keep me\n"));
            FileDialogAnswer refused(TestEnv::Current()->Path(typed));
            ModalAnswerer::Clear();
            ModalAnswerer::RejectNext();
            f.ui().pbSaveAs->click();
            QCOMPARE(ModalAnswerer::AllTexts(), QList<QStringList>{question});
            QCOMPARE(TestEnv::Current()->ReadFile(written), QByteArray("keep me\n"));
            QVERIFY(!TestEnv::Current()->Exists(typed));
        }
        FileDialogAnswer answer(TestEnv::Current()->Path(typed));
        ModalAnswerer::Clear();
        ModalAnswerer::AcceptNext(existing ? 2 : 1);
        f.ui().pbSaveAs->click();
        QCOMPARE(ModalAnswerer::AllTexts().size(), existing ? 2 : 1);
        if (existing)
            QCOMPARE(ModalAnswerer::AllTexts().first(), question);
        const QString proposed = answer.Dirs().value(0);
        QVERIFY2(QFileInfo(proposed).isDir(), qPrintable(proposed));
        QVERIFY(proposed.endsWith(QDir::separator()));
        QVERIFY(!proposed.contains(QLatin1Char('\\')) || QDir::separator() == QLatin1Char('\\'));
        QVERIFY(TestEnv::Current()->Exists(written));
        QCOMPARE(TestEnv::Current()->ReadFile(written).count('\n'), 2);
    }

    void translatedMenusAndLook()
    {
        AddRun(12);
        f.page->resize(1218, 680);
        QVERIFY(!TintaroTest::Grab(f.page.get(), "measure2-results-en").isEmpty());

        // The menus take their texts when the page is built.
        QVERIFY(TintaroTest::UseChinese(true));
        f.Stop();
        QVERIFY(f.Start());
        AddRun(12);
        f.page->resize(1218, 680);
        QMenu* menu = f.bright()->findChild<QMenu*>();
        QVERIFY(menu);
        QStringList texts;
        for (QAction* action : menu->actions())
            texts << action->text();
        QCOMPARE(texts, (QStringList{"复制", "删除行"}));
        QVERIFY(!TintaroTest::Grab(f.page.get(), "measure2-results-zh").isEmpty());
        QVERIFY(TintaroTest::UseChinese(false));
    }
};

TINTARO_TEST_MAIN(tst_PageEditing)
#include "tst_PageEditing.moc"
