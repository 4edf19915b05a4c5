/*
 * Measures how well each visible text of a window stands out on a picture of it. Measure walks the
 * window's widgets, asks the style for the rect each kind of widget draws its text in, and maps
 * that rect into the window's coordinates. It then clips the rect to the widget's ancestors and
 * hands it to RatioIn. MeasurePopups does the same for each entry of every combo box's open list,
 * on a grab of that list. Below turns the spots under a threshold into readable lines; spots whose
 * ratio is not positive are never kept.
 */
#include "TextContrast.h"

#include "widgets/AppPalette.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// The background is the most frequent colour of the box (text, even dense
// bold CJK, spreads over many shades by antialiasing); the ink is the pixel
// farthest from it in luminance.
double RatioIn(const QImage& picture, const QRect& box)
{
    // A box under two pixels wide or high after clipping to the picture gives -1, which both
    // callers drop because they keep only positive ratios.
    const QRect r = box.intersected(picture.rect());
    if (r.width() < 2 || r.height() < 2)
        return -1;
    QHash<int, int> bins;
    QHash<int, QRgb> sample;
    std::vector<double> l;
    l.reserve(size_t(r.width() * r.height()));
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb c = picture.pixel(x, y);
            // Each channel keeps its top five bits, packed into a 15-bit key, so shades differing
            // only in the low bits count as one colour: (255,255,255) and (250,251,249) both fall
            // in bin 32767.
            const int bin = (qRed(c) >> 3) << 10 | (qGreen(c) >> 3) << 5 | (qBlue(c) >> 3);
            ++bins[bin];
            // The last pixel seen in each bin stands for it, and the background's luminance is
            // taken from that one sample.
            sample.insert(bin, c);
            l.push_back(AppPalette::Luminance(QColor(c)));
        }
    }
    // Only a strictly higher count replaces the best, so among tied bins whichever the hash visits
    // first wins.
    int best = -1, bestCount = 0;
    for (auto it = bins.cbegin(); it != bins.cend(); ++it) {
        if (it.value() > bestCount) {
            best = it.key();
            bestCount = it.value();
        }
    }
    const double background = AppPalette::Luminance(QColor(sample.value(best)));
    // Starting from the background, a box of a single colour keeps ink equal to background and
    // yields a ratio of exactly 1.
    double ink = background;
    for (double v : l)
        if (std::abs(v - background) > std::abs(ink - background))
            ink = v;
    // Lighter over darker, each plus 0.05, so the ratio is never below 1; luminances 1.0 and 0.0
    // give 1.05 / 0.05 = 21.
    return (std::max(ink, background) + 0.05) / (std::min(ink, background) + 0.05);
}

QString Describe(QWidget* w, const QString& text)
{
    // Text is cut to 30 characters to keep report lines short.
    return QStringLiteral("%1 %2 \"%3\"")
        .arg(QLatin1String(w->metaObject()->className()), w->objectName(), text.left(30));
}
} // namespace

QList<TextContrast::Spot> TextContrast::Measure(QWidget* window, const QImage& picture)
{
    QList<Spot> spots;
    auto add = [&](QWidget* w, const QString& text, const QRect& local) {
        if (text.trimmed().isEmpty() || local.isEmpty())
            return;
        Spot s;
        s.what = Describe(w, text);
        // The local rect is moved into the window's coordinates, which index `picture` because it
        // is the window's grab.
        s.box = QRect(w->mapTo(window, local.topLeft()), local.size());
        // Only what shows: a text scrolled out of its scroll area, wholly or
        // in part, is not measured; elsewhere the part inside every ancestor.
        QRect shown = s.box;
        bool scrolled = false;
        for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
            const QRect r(p->mapTo(window, QPoint(0, 0)), p->size());
            // A scroll area's viewport that does not wholly hold the box means the text is at
            // least partly scrolled away; such a text is skipped rather than clipped.
            scrolled |= p->objectName() == QLatin1String("qt_scrollarea_viewport") && !r.contains(s.box);
            shown &= r;
        }
        if (scrolled)
            return;
        s.box = shown;
        // Only the -1 of an undersized box fails the test below.
        s.ratio = RatioIn(picture, s.box);
        if (s.ratio > 0)
            spots.append(s);
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Hidden widgets and widgets of other top-level windows parented here are skipped, since
        // they are not on this picture.
        if (!w->isVisibleTo(window) || w->window() != window)
            continue;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            // A label showing a pixmap is not measured, even if it has text.
            if (label->pixmap(Qt::ReturnByValue).isNull())
                add(w, label->text(), label->contentsRect());
        } else if (qobject_cast<QRadioButton*>(w) || qobject_cast<QCheckBox*>(w)) {
            auto* button = static_cast<QAbstractButton*>(w);
            QStyleOptionButton opt;
            opt.initFrom(button);
            opt.text = button->text();
            const bool radio = qobject_cast<QRadioButton*>(w);
            const QRect r = button->style()->subElementRect(
                radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &opt, button);
            add(w, button->text(), r);
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            QStyleOptionGroupBox opt;
            opt.initFrom(group);
            opt.text = group->title();
            opt.subControls = QStyle::SC_GroupBoxLabel;
            opt.textAlignment = group->alignment();
            const QRect r
                = group->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, group);
            add(w, group->title(), r);
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            QStyleOptionComboBox opt;
            opt.initFrom(combo);
            opt.currentText = combo->currentText();
            opt.editable = combo->isEditable();
            opt.frame = combo->hasFrame();
            const QRect r = combo->style()->subControlRect(
                QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
            add(w, combo->currentText(), r);
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // The part of the box its text is drawn in.
            QStyleOptionFrame opt;
            opt.initFrom(edit);
            opt.rect = edit->contentsRect();
            opt.lineWidth
                = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
            opt.midLineWidth = 0;
            opt.state |= QStyle::State_Sunken;
            const QRect r = edit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, edit);
            // displayText is used, so a password field is measured as the mask characters it
            // shows.
            add(w, edit->displayText(), r.adjusted(2, 0, -2, 0));
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                add(w, tabs->tabText(i), tabs->tabRect(i).adjusted(4, 3, -4, -3));
        }
    }
    return spots;
}

QList<TextContrast::Spot> TextContrast::MeasurePopups(QWidget* window)
{
    QList<Spot> spots;
    for (QComboBox* combo : window->findChildren<QComboBox*>()) {
        // Disabled and empty combo boxes are not opened.
        if (!combo->isVisibleTo(window) || !combo->isEnabled() || combo->window() != window
            || combo->count() == 0)
            continue;
        combo->showPopup();
        QAbstractItemView* view = combo->view();
        QWidget* popup = view->window();
        // A list that never shows is reported as a spot with ratio 0, which Below lists under any
        // positive minimum.
        if (!QTest::qWaitForWindowExposed(popup)) {
            Spot s;
            s.what = Describe(combo, QStringLiteral("pop-up list not shown"));
            spots << s;
            continue;
        }
        QTest::qWait(20);
        const QImage picture = popup->grab().toImage();
        for (int row = 0; row < combo->count(); ++row) {
            const QModelIndex index
                = combo->model()->index(row, combo->modelColumn(), combo->rootModelIndex());
            // Entries scrolled out of the list are left out.
            const QRect whole = view->visualRect(index);
            const QRect item = whole & view->viewport()->rect();
            // An entry cut by the viewport's edge is left out as well as one wholly outside it.
            if (item.isEmpty() || item.height() < whole.height())
                continue;
            Spot s;
            s.what = Describe(combo, QStringLiteral("list: ") + combo->itemText(row));
            // The item rect goes from viewport to popup coordinates because the picture is the
            // popup's grab.
            s.box = QRect(view->viewport()->mapTo(popup, item.topLeft()), item.size());
            s.ratio = RatioIn(picture, s.box);
            if (s.ratio > 0)
                spots << s;
        }
        // Closing each list before the next combo box is opened keeps one pop-up at a time.
        combo->hidePopup();
        QTest::qWait(10);
    }
    return spots;
}

QStringList TextContrast::Below(const QList<Spot>& spots, double minimum)
{
    QStringList low;
    for (const Spot& s : spots)
        if (s.ratio < minimum)
            low << QStringLiteral("%1: %2").arg(s.what).arg(s.ratio, 0, 'f', 2);
    return low;
}
