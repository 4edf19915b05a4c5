/*
 * Lets the user pick which colours and levels a grey scan shows: the colour buttons fill a mask,
 * and ApplyColourChoice rebuilds a grid of check boxes from that mask, either levels 0 to 255 or
 * the lines of the custom colour list file. SetSelection loads an earlier choice into the buttons,
 * the tone box and shownLevels. ExecSelection then builds the grid from it and runs the dialog,
 * and GetSelection reads the result back after OK has set accepted. currentMask and shownLevels
 * carry state from one rebuild to the next: a change of mask drops the remembered levels, so the
 * new grid starts from its defaults.
 */
#include "qxGrayLevel.h"
#include "ui_qxGrayLevel.h"

#include "ColourText.h"
#include "GreyToneRule.h"
#include "TextFileEditor.h"

#include "link/DailyLogFile.h"
#include "link/LogFormat.h"
#include "link/qxMessageDlg.h"
#include "platform/AppPaths.h"
#include "widgets/DialogLook.h"
#include "widgets/DpiScale.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QGridLayout>
#include <QTextStream>

namespace
{
// Checked level boxes show a green indicator, so the chosen levels stand out in the 256-box grid.
const char* const kBoxStyle = "QCheckBox::indicator:checked{background-color: rgb(0, 255, 0);}"
                              "QCheckBox::indicator:unchecked:pressed{background-color: rgb(255, 255, 255);}";
// Level n of 0..255 sits at row n/16, column n%16 (level 37 at row 2, column 5); custom entry k
// sits at row k/7, column k%7 (entry 9 at row 1, column 2).
constexpr int kStandardColumns = 16;
constexpr int kCustomColumns = 7;
} // namespace

qxGrayLevel::qxGrayLevel(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::qxGrayLevel)
{
    ui->setupUi(this);
    const double scale = GetDpiScale();
    // Enlarges the designed size by the display scale; for example, 400 wide at scale 1.5 becomes
    // 600.
    resize(static_cast<int>(width() * scale), static_cast<int>(height() * scale));
    ScaleWidgetForDpi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    DialogLook::Apply(this);

    boxGrid = new QGridLayout(ui->widget);
    boxGrid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // ApplyToneRule still reads the slider's bounds, so the hidden slider must hold the full
    // 0..255 range.
    ui->rangeSlider->setRange(0, 255);
    ui->rangeSlider->setMinimumWidth(250);
    // The level range is fixed to 0..255: the row stays hidden.
    ui->rangeSlider->hide();
    ui->label_2->hide();
    ui->rangeLeft->hide();
    ui->rangeRight->hide();

    // Every colour button, custom included, rebuilds the grid through ApplyColourChoice, with
    // itself as sender.
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(ui->rb_white),
             static_cast<QAbstractButton*>(ui->rb_red), static_cast<QAbstractButton*>(ui->rb_green),
             static_cast<QAbstractButton*>(ui->rb_blue), static_cast<QAbstractButton*>(ui->rb_custom)})
        connect(b, &QAbstractButton::clicked, this, &qxGrayLevel::SelectWRGBChanged);
    connect(ui->rangeSlider, &RangeSlider::lowerValueChanged, this, &qxGrayLevel::rangeValueChangedSlot);
    connect(ui->rangeSlider, &RangeSlider::upperValueChanged, this, &qxGrayLevel::rangeValueChangedSlot);
}

qxGrayLevel::~qxGrayLevel()
{
    qDeleteAll(levelBoxes);
    levelBoxes.clear();
    delete boxGrid;
    delete m_message;
    delete ui;
}

QString qxGrayLevel::CustomListPath()
{
    return AppPaths::ApplicationDir() + QStringLiteral("/sysconfig/Custom_GaryScanning.txt");
}

void qxGrayLevel::ReadCustomLevels(QStringList& out)
{
    QFile file(CustomListPath());
    // A missing or unreadable file leaves out unchanged, which gives an empty custom grid.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&file);
    int lineNumber = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // Counted before the check, so a logged number matches the line's place in the file,
        // skipped lines included.
        ++lineNumber;
        if (ColourText::IsValid(line)) {
            out << line;
            continue;
        }
        DailyLogFile::GetInstance()->WriteLine(
            QStringLiteral("[%1] %2").arg(LogFormat::PaneTime(LogFormat::Now()),
                QStringLiteral("Custom colour list line %1 skipped: \"%2\"").arg(lineNumber).arg(line)));
    }
}

void qxGrayLevel::SetSelection(const GrayLevelSelection& sel)
{
    currentMask = sel.mask;
    // Each mask bit sets its own button, so a mask holding several colours checks several buttons.
    ui->rb_white->setChecked(sel.mask & GrayLevelSelection::White);
    ui->rb_red->setChecked(sel.mask & GrayLevelSelection::Red);
    ui->rb_green->setChecked(sel.mask & GrayLevelSelection::Green);
    ui->rb_blue->setChecked(sel.mask & GrayLevelSelection::Blue);
    ui->rb_custom->setChecked(sel.mask & GrayLevelSelection::Custom);
    const int index = ui->cbbColorTone->findText(sel.tone);
    if (index >= 0) {
        // Signals are held so that setting the tone does not run ApplyToneRule on the old boxes;
        // ExecSelection rebuilds the grid and applies the tone.
        const bool blocked = ui->cbbColorTone->blockSignals(true);
        ui->cbbColorTone->setCurrentIndex(index);
        ui->cbbColorTone->blockSignals(blocked);
    }
    // Remembered levels are checked again when the grid is built, unless ApplyColourChoice finds a
    // different mask and drops them.
    shownLevels = sel.levels;
}

void qxGrayLevel::ExecSelection()
{
    // A null source makes ApplyColourChoice take the custom list whenever its button is checked.
    ApplyColourChoice(nullptr);
    exec();
}

void qxGrayLevel::GetSelection(GrayLevelSelection& sel)
{
    sel.mask = currentMask;
    sel.tone = ui->cbbColorTone->currentText();
    // Custom levels come from reading the file again, so every valid line is returned, whichever
    // custom boxes are ticked.
    if (!(currentMask & GrayLevelSelection::Custom)) {
        for (QCheckBox* box : levelBoxes) {
            if (box->isChecked())
                sel.levels << box->text();
        }
    } else {
        ReadCustomLevels(sel.levels);
    }
}

void qxGrayLevel::on_pb_OK_clicked()
{
    accepted = true;
    close();
}

void qxGrayLevel::on_pb_Cancel_clicked()
{
    accepted = false;
    ui->rb_white->setChecked(true);
    close();
}

void qxGrayLevel::on_pb_editCustom_clicked()
{
    const QString path = CustomListPath();
    // An empty file is created first, so the editor always gets an existing file to open.
    if (!QFile::exists(path)) {
        QFile file(path);
        if (file.open(QIODevice::ReadWrite))
            file.close();
    }

    // The chooser takes no input while the editor has the list.
    setEnabled(false);
    QString error;
    const TextFileEditor::Outcome outcome = TextFileEditor::Edit(path, &error);
    setEnabled(true);
    // Lets pending events of the enabled dialog run for up to 10 ms before any message box
    // appears.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    if (outcome == TextFileEditor::NotStarted) {
        if (!m_message)
            m_message = new qxMessageDlg(this);
        m_message->SetMessage(
            tr("The text editor could not be started (%1). Set VISUAL or EDITOR to your editor.").arg(error),
            false, true);
        m_message->exec();
    }

    // Unchecking and then clicking leaves the button checked and emits clicked, so
    // ApplyColourChoice rebuilds the grid from the edited file.
    ui->rb_custom->setChecked(false);
    ui->rb_custom->click();
}

void qxGrayLevel::on_cbbColorTone_currentTextChanged(const QString&)
{
    ApplyToneRule();
}

void qxGrayLevel::SelectWRGBChanged()
{
    ApplyColourChoice(sender());
}

void qxGrayLevel::rangeValueChangedSlot(int)
{
    ui->rangeLeft->setText(QString::number(ui->rangeSlider->lowerValue()));
    ui->rangeRight->setText(QString::number(ui->rangeSlider->upperValue()));
    ApplyToneRule();
}

void qxGrayLevel::ApplyToneRule()
{
    // BoxStates gives one check state per box, in box order, from the box count, the tone text and
    // the slider bounds.
    const QVector<bool> states = GreyToneRule::BoxStates(levelBoxes.size(), ui->cbbColorTone->currentText(),
        ui->rangeSlider->lowerValue(), ui->rangeSlider->upperValue());
    for (int i = 0; i < levelBoxes.size(); ++i)
        levelBoxes[i]->setChecked(states[i]);
}

void qxGrayLevel::ClearBoxes()
{
    qDeleteAll(levelBoxes);
    levelBoxes.clear();
    while (QLayoutItem* item = boxGrid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

QCheckBox* qxGrayLevel::NewBox(const QString& text, bool checked)
{
    QCheckBox* box = new QCheckBox(text, ui->widget);
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    box->setStyleSheet(QLatin1String(kBoxStyle));
    box->setChecked(checked);
    levelBoxes.append(box);
    return box;
}

void qxGrayLevel::ApplyColourChoice(QObject* source)
{
    int mask = 0;
    // Custom wins only when it is the button just clicked or the grid is built without a sender; a
    // click on a colour button unchecks it.
    if ((source == ui->rb_custom || !source) && ui->rb_custom->isChecked()) {
        mask = GrayLevelSelection::Custom;
        ui->rb_white->setChecked(false);
        ui->rb_red->setChecked(false);
        ui->rb_green->setChecked(false);
        ui->rb_blue->setChecked(false);
        ui->pb_editCustom->setEnabled(true);
    } else {
        if (ui->rb_white->isChecked())
            mask |= GrayLevelSelection::White;
        if (ui->rb_red->isChecked())
            mask |= GrayLevelSelection::Red;
        if (ui->rb_green->isChecked())
            mask |= GrayLevelSelection::Green;
        if (ui->rb_blue->isChecked())
            mask |= GrayLevelSelection::Blue;
        ui->rb_custom->setChecked(false);
        ui->pb_editCustom->setEnabled(false);
    }
    // Going from White to Red, for example, clears shownLevels, so the new grid gets its tone
    // defaults instead of the old levels.
    if (mask != currentMask) {
        shownLevels.clear();
        currentMask = mask;
    }

    ClearBoxes();
    if (mask
        & (GrayLevelSelection::White | GrayLevelSelection::Red | GrayLevelSelection::Green
            | GrayLevelSelection::Blue)) {
        for (int n = 0; n < 256; ++n) {
            const QString text = QString::number(n);
            // A box starts checked only when its level was remembered; with nothing remembered,
            // ApplyToneRule below sets every box.
            QCheckBox* box = NewBox(text, !shownLevels.isEmpty() && shownLevels.contains(text));
            boxGrid->addWidget(box, n / kStandardColumns, n % kStandardColumns);
        }
        if (shownLevels.isEmpty())
            ApplyToneRule();
    } else if (ui->rb_custom->isChecked()) {
        QStringList entries;
        ReadCustomLevels(entries);
        for (int k = 0; k < entries.size(); ++k) {
            // Unlike the level grid, an empty memory checks every custom entry.
            QCheckBox* box = NewBox(entries[k], shownLevels.isEmpty() || shownLevels.contains(entries[k]));
            boxGrid->addWidget(box, k / kCustomColumns, k % kCustomColumns);
        }
    }
}
