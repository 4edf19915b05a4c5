// The grey-level chooser: colour buttons, the level boxes the tone count
// pre-selects, the custom colour list and its editor.

#include "TintaroTest.h"

#include "DailyLogTail.h"
#include "qxGrayLevel.h"
#include "ui_qxGrayLevel.h"

#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QLabel>

#include <functional>

namespace
{
enum Close { ByOk, ByCancel, ByTitleBar };

// Collects the texts of the checked level boxes in `levelBoxes` order; it gives an empty list when
// the chooser has no boxes or none is checked.
QStringList CheckedTexts(const qxGrayLevel& chooser)
{
    QStringList texts;
    for (QCheckBox* box : chooser.levelBoxes) {
        if (box->isChecked())
            texts << box->text();
    }
    return texts;
}

// The log text is read back so that `customListGrid` can find the messages for the custom-list
// lines that were skipped.
QString ReadLog()
{
    return DailyLogTail().Text();
}
} // namespace

class tst_GrayLevel : public QObject
{
    Q_OBJECT

    // Opens the chooser on `sel` as the grey scan does, runs `inside` while
    // it shows, closes it and takes the choice when it was accepted.
    bool Run(GrayLevelSelection& sel, const std::function<void(qxGrayLevel&)>& inside, Close close = ByOk)
    {
        // The owner is declared before the chooser, so the chooser is destroyed first and leaves
        // its parent before the owner goes, which avoids a second delete.
        QWidget owner;
        qxGrayLevel chooser(&owner);
        chooser.SetSelection(sel);
        // The answer is registered before `ExecSelection` is called, so `inside` runs while the
        // chooser shows, and the chosen `close` then ends the chooser.
        ModalAnswerer::Run([&](QWidget*) {
            inside(chooser);
            if (close == ByOk)
                chooser.Form()->pb_OK->click();
            else if (close == ByCancel)
                chooser.Form()->pb_Cancel->click();
            else
                chooser.close();
        });
        chooser.ExecSelection();
        // `sel` is reset and refilled only on accept; after Cancel or the title bar it keeps what
        // the caller stored.
        if (chooser.accepted) {
            sel.Reset();
            chooser.GetSelection(sel);
        }
        return chooser.accepted;
    }

    void WriteCustomList(const QByteArray& text)
    {
        QVERIFY(TestEnv::Current()->WriteFile("sysconfig/Custom_GaryScanning.txt", text));
    }

private slots:
    // Each test starts with no custom list and with VISUAL and EDITOR unset, so only the variables
    // a test sets itself pick the editor.
    void init()
    {
        ModalAnswerer::Clear();
        QFile::remove(qxGrayLevel::CustomListPath());
        qunsetenv("VISUAL");
        qunsetenv("EDITOR");
    }

    // A default selection comes back as white (mask 1) with tone 256, and all 256 boxes for levels
    // 0 to 255 are checked.
    void freshChoiceChecksEveryLevel()
    {
        GrayLevelSelection sel;
        bool white = false;
        QString tone;
        int checked = 0, boxes = 0;
        QVERIFY(Run(sel, [&](qxGrayLevel& c) {
            white = c.Form()->rb_white->isChecked();
            tone = c.Form()->cbbColorTone->currentText();
            checked = CheckedTexts(c).size();
            boxes = c.levelBoxes.size();
            // The range row never shows.
            QVERIFY(!c.Form()->rangeSlider->isVisible());
        }));
        QVERIFY(white);
        QCOMPARE(tone, QString("256"));
        QCOMPARE(boxes, 256);
        QCOMPARE(checked, 256);
        QCOMPARE(sel.mask, 1);
        QCOMPARE(sel.tone, QString("256"));
        QCOMPARE(sel.levels.size(), 256);
    }

    void toneChecksItsLevels_data()
    {
        QTest::addColumn<QString>("tone");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("head");
        // The expected heads show each tone picking 0 and then every (256/tone)-th level minus
        // one. For "16" that is 15, 31, 47, … 255, which is 16 levels plus 0, so 17. For "128" it
        // is 1, 3, 5, … 255, so 129.
        QTest::newRow("16") << "16" << 17 << QStringList{"0", "15", "31", "47"};
        QTest::newRow("128") << "128" << 129 << QStringList{"0", "1", "3", "5"};
    }

    void toneChecksItsLevels()
    {
        QFETCH(QString, tone);
        QFETCH(int, count);
        QFETCH(QStringList, head);
        GrayLevelSelection sel;
        QVERIFY(Run(sel, [&](qxGrayLevel& c) { c.Form()->cbbColorTone->setCurrentText(tone); }));
        QCOMPARE(sel.tone, tone);
        QCOMPARE(sel.levels.size(), count);
        QCOMPARE(sel.levels.mid(0, head.size()), head);
        QCOMPARE(sel.levels.last(), QString("255"));
    }

    // The stored levels are checked as they were, not the 17 that tone "16" would pre-select.
    void reopenShowsTheStoredLevels()
    {
        GrayLevelSelection sel;
        sel.tone = "16";
        sel.levels = QStringList{"0", "100", "200"};
        QStringList shown;
        QString tone;
        QVERIFY(Run(sel, [&](qxGrayLevel& c) {
            shown = CheckedTexts(c);
            tone = c.Form()->cbbColorTone->currentText();
        }));
        QCOMPARE(shown, (QStringList{"0", "100", "200"}));
        QCOMPARE(tone, QString("16"));
    }

    // Clicking red gives mask 3 and replaces the stored "0" and "100" with the tone's 17
    // pre-selected levels, and those same levels are handed back.
    void anotherColourDropsTheLevelChoice()
    {
        GrayLevelSelection sel;
        sel.tone = "16";
        sel.levels = QStringList{"0", "100"};
        int mask = 0;
        QStringList shown;
        QVERIFY(Run(sel, [&](qxGrayLevel& c) {
            c.Form()->rb_red->click();
            mask = c.currentMask;
            shown = CheckedTexts(c);
        }));
        QCOMPARE(mask, 3);
        QCOMPARE(shown.size(), 17);
        QCOMPARE(sel.mask, 3);
        QCOMPARE(sel.levels, shown);
    }

    // Mask 17 opens with only the custom colour: the result has mask 16, white is off, and the
    // levels are the list's entries instead of the stored "0".
    void customMaskOpensAlone()
    {
        WriteCustomList("255,0,0\n0,255,0\n");
        GrayLevelSelection sel;
        sel.mask = 17;
        sel.levels = QStringList{"0"};
        bool white = true, editable = false;
        QVERIFY(Run(sel, [&](qxGrayLevel& c) {
            white = c.Form()->rb_white->isChecked();
            editable = c.Form()->pb_editCustom->isEnabled();
        }));
        QVERIFY(!white);
        QVERIFY(editable);
        QCOMPARE(sel.mask, 16);
        QCOMPARE(sel.levels, (QStringList{"255,0,0", "0,255,0"}));
    }

    // With no list file the custom colour has no boxes, so the tone change does nothing and the
    // result is mask 0 with no levels.
    void noColourGivesNothing()
    {
        GrayLevelSelection sel;
        sel.mask = 16;
        int boxes = -1;
        QVERIFY(Run(sel, [&](qxGrayLevel& c) {
            c.Form()->rb_custom->click();
            boxes = c.levelBoxes.size();
            c.Form()->cbbColorTone->setCurrentText("16"); // no box to touch
        }));
        QCOMPARE(boxes, 0);
        QCOMPARE(sel.mask, 0);
        QVERIFY(sel.levels.isEmpty());
    }

    // All entries come back whatever the boxes show; lines that are no colour
    // text are left out and logged.
    void customListGrid()
    {
        WriteCustomList(
            "1,1,1\n2,2,2\n3,3,3\n4,4,4\n5,5,5\n6,6,6\n7,7,7\n8,8,8\n\n300,0,0\n9,9,9\na,b,c\r\n10,10,10");
        GrayLevelSelection sel;
        int checked = 0, boxes = 0, secondRow = 0;
        bool thirdRowEmpty = false;
        QVERIFY(Run(sel, [&](qxGrayLevel& c) {
            c.Form()->rb_white->click();
            c.Form()->rb_custom->click();
            boxes = c.levelBoxes.size();
            checked = CheckedTexts(c).size();
            // With 10 boxes, three boxes in row 1 and an empty row 2 mean seven boxes per row: 7 +
            // 3.
            thirdRowEmpty = !c.boxGrid->itemAtPosition(2, 0);
            for (int col = 0; col < 7; ++col)
                secondRow += c.boxGrid->itemAtPosition(1, col) ? 1 : 0;
            // Box 2 is unchecked, and then the tone change re-checks the boxes by position. All 10
            // entries therefore still come back.
            c.levelBoxes[2]->setChecked(false);
            c.Form()->cbbColorTone->setCurrentText("16"); // re-decides the boxes by position only
            QCOMPARE(c.levelBoxes.size(), 10);
        }));
        QCOMPARE(boxes, 10);
        QCOMPARE(checked, 10);
        QVERIFY(thirdRowEmpty);
        QCOMPARE(secondRow, 3);
        QCOMPARE(sel.mask, 16);
        QCOMPARE(sel.levels.size(), 10);
        QCOMPARE(sel.levels.first(), QString("1,1,1"));
        QCOMPARE(sel.levels.last(), QString("10,10,10"));
        const QString log = ReadLog();
        QVERIFY(log.contains("Custom colour list line 9 skipped"));
        QVERIFY(log.contains("line 10 skipped: \"300,0,0\""));
        QVERIFY(log.contains("line 12 skipped: \"a,b,c\""));
    }

    void notAcceptedLeavesTheChoice_data()
    {
        QTest::addColumn<int>("close");
        QTest::newRow("cancel") << int(ByCancel);
        QTest::newRow("title bar") << int(ByTitleBar);
    }

    // The stored mask 2, tone "32" and level "7" must survive a blue click that is not accepted.
    void notAcceptedLeavesTheChoice()
    {
        QFETCH(int, close);
        GrayLevelSelection sel;
        sel.mask = 2;
        sel.tone = "32";
        sel.levels = QStringList{"7"};
        QVERIFY(!Run(
            sel, [](qxGrayLevel& c) { c.Form()->rb_blue->click(); }, Close(close)));
        QCOMPARE(sel.mask, 2);
        QCOMPARE(sel.tone, QString("32"));
        QCOMPARE(sel.levels, QStringList{"7"});
    }

    // The editor gets the list's path, the chooser waits for it and shows
    // the edited list afterwards.
    void editorEditsTheList()
    {
        // The script sleeps 0.2 s and then appends two colour lines to the file passed as $1. The
        // chooser shows them only if it waits for the editor to exit.
        const QString script = TestEnv::Current()->Path("editor.sh");
        QVERIFY(TestEnv::Current()->WriteFile(
            "editor.sh", "#!/bin/sh\nsleep 0.2\nprintf '10,20,30\\n40,50,60\\n' >> \"$1\"\n"));
        QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
        qputenv("EDITOR", ("sh " + script).toUtf8());

        GrayLevelSelection sel;
        sel.mask = 16;
        QStringList shown;
        bool customChecked = false;
        QVERIFY(Run(sel, [&](qxGrayLevel& c) {
            // `init` removed the list, so editing starts with no boxes. After the edit the custom
            // colour is checked and holds exactly the two appended lines.
            QVERIFY(c.levelBoxes.isEmpty()); // no file yet
            c.Form()->pb_editCustom->click();
            customChecked = c.Form()->rb_custom->isChecked();
            shown = CheckedTexts(c);
        }));
        QVERIFY(customChecked);
        QCOMPARE(shown, (QStringList{"10,20,30", "40,50,60"}));
        QCOMPARE(sel.levels, shown);
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    }

    void missingEditorSaysSo()
    {
        // VISUAL points to a missing program while EDITOR would run. The box must name the VISUAL
        // path, and the list keeps the "1,2,3" written before.
        qputenv("VISUAL", "/nonexistent/tintaro-editor");
        qputenv("EDITOR", "sh -c true");
        WriteCustomList("1,2,3\n");
        GrayLevelSelection sel;
        sel.mask = 16;
        QStringList texts;
        QVERIFY(Run(sel, [&](qxGrayLevel& c) {
            // The inner answer is registered before the edit click, so it answers the error box
            // that the click raises while the chooser is still open.
            ModalAnswerer::Run([&](QWidget* box) {
                texts = ModalAnswerer::VisibleTexts(box);
                ModalAnswerer::ClickButton(box, "pbOK");
            });
            c.Form()->pb_editCustom->click();
        }));
        QVERIFY2(texts.join(' ').contains("/nonexistent/tintaro-editor"), qPrintable(texts.join('|')));
        QCOMPARE(sel.levels, QStringList{"1,2,3"});
    }

    void screenshots()
    {
        TINTARO_SCREENSHOTS_ONLY();
        WriteCustomList("255,0,0\n0,255,0\n0,0,255\n128,128,128\n");
        // The chooser is grabbed in each language, once with the tone's boxes and once with the
        // four-entry custom list.
        for (bool chinese : {false, true}) {
            QVERIFY(TintaroTest::UseChinese(chinese));
            WaitMs(50);
            const QString suffix = chinese ? "_zh" : "_en";
            GrayLevelSelection sel;
            sel.tone = "16";
            QVERIFY(Run(sel, [&](qxGrayLevel& c) {
                c.resize(c.minimumSize());
                c.Form()->cbbColorTone->setCurrentText("16");
                WaitMs(50);
                QVERIFY(!TintaroTest::Grab(&c, "grey_levels" + suffix).isEmpty());
                c.Form()->rb_white->click();
                c.Form()->rb_custom->click();
                WaitMs(50);
                QVERIFY(!TintaroTest::Grab(&c, "grey_levels_custom" + suffix).isEmpty());
            }));
        }
        // English is set back afterwards, so that tests run later see the English texts.
        QVERIFY(TintaroTest::UseChinese(false));
        WaitMs(50);
    }
};

TINTARO_TEST_MAIN(tst_GrayLevel)
#include "tst_GrayLevel.moc"
