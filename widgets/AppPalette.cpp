#include "AppPalette.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace
{
// The middle of the background picture's gradient.
const QColor kWindow(16, 34, 64);
const QColor kWindowText(240, 244, 250);
const QColor kDisabledWindowText(168, 180, 196);
const QColor kButton(38, 84, 140);
const QColor kDisabledButtonText(200, 210, 224);
const QColor kField(255, 255, 255);
const QColor kAlternateField(238, 243, 248);
const QColor kFieldText(17, 17, 17);
const QColor kDisabledFieldText(96, 96, 96);
const QColor kHighlight(21, 101, 160);
const QColor kLink(156, 210, 255);
const QColor kLinkVisited(208, 184, 255);
const QColor kToolTip(255, 255, 220);

double Channel(int v)
{
    const double c = v / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Group titles drawn under a style sheet take the field text colour, so
// they are named here. A widget marked as a light surface (see below), and
// everything on it, gets dark text. The rest of the colours come from the
// palette.
const char kAppStyleSheet[]
    = "QGroupBox::title { color: #F0F4FA; }\n"
      "*[lightSurface=\"true\"], *[lightSurface=\"true\"] QWidget { color: #111111; }";

// A form may give a widget a light background of its own in a style sheet
// (a bar, a label box) without naming a text colour; the palette's light
// text would vanish on it. Such a widget is marked as a light surface.
class LightSurfaceText : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool polish = event->type() == QEvent::Polish;
        if ((polish || event->type() == QEvent::StyleChange) && watched->isWidgetType())
            Mark(static_cast<QWidget*>(watched), !polish);
        if (polish)
            if (auto* label = qobject_cast<QLabel*>(watched))
                LightenLinks(label);
        return false;
    }

private:
    static void Mark(QWidget* w, bool repolish)
    {
        const bool light = !w->styleSheet().isEmpty() && AppPalette::NeedsDarkText(w->styleSheet());
        if (w->property("lightSurface").toBool() == light)
            return;
        w->setProperty("lightSurface", light);
        if (repolish) {
            w->style()->unpolish(w);
            w->style()->polish(w);
        }
    }

    // Rich texts made in the form designer colour their links pure blue
    // (#0000ff), unreadable on the dark background: links take the
    // palette's link colour instead.
    static void LightenLinks(QLabel* label)
    {
        static const QRegularExpression designerBlue(
            QStringLiteral("color\\s*:\\s*#0000ff"), QRegularExpression::CaseInsensitiveOption);
        const QString text = label->text();
        if (!text.contains(QLatin1String("<a "), Qt::CaseInsensitive) || !designerBlue.match(text).hasMatch())
            return;
        QString lighter = text;
        lighter.replace(designerBlue, QStringLiteral("color:") + kLink.name());
        label->setText(lighter);
    }
};
} // namespace

bool AppPalette::NeedsDarkText(const QString& sheet)
{
    static const QRegularExpression colour(QStringLiteral("(?:^|[;{\\s])color\\s*:"));
    if (colour.match(sheet).hasMatch())
        return false;
    static const QRegularExpression background(
        QStringLiteral("(?:^|[;{\\s])background(?:-color)?\\s*:\\s*([^;}]*)"));
    static const QRegularExpression value(
        QStringLiteral("#[0-9a-fA-F]{3,8}|rgba?\\([^)]*\\)|\\b(?:white|yellow|cyan|lightgray|lightgrey)\\b"));
    double sum = 0;
    int count = 0;
    auto blocks = background.globalMatch(sheet);
    while (blocks.hasNext()) {
        auto values = value.globalMatch(blocks.next().captured(1));
        while (values.hasNext()) {
            const QString v = values.next().captured(0);
            QColor c;
            if (v.startsWith(QLatin1String("rgb"))) {
                const QStringList parts
                    = v.mid(v.indexOf(QLatin1Char('(')) + 1).chopped(1).split(QLatin1Char(','));
                if (parts.size() >= 3)
                    c = QColor(
                        parts[0].trimmed().toInt(), parts[1].trimmed().toInt(), parts[2].trimmed().toInt());
            } else {
                c = QColor(v);
            }
            if (c.isValid()) {
                sum += Luminance(c);
                ++count;
            }
        }
    }
    // Light text (#F0F4FA) reaches 4.5 : 1 only on surfaces darker than this.
    return count > 0 && sum / count > 0.15;
}

QPalette AppPalette::Palette()
{
    QPalette p;
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool off = g == QPalette::Disabled;
        p.setColor(g, QPalette::Window, kWindow);
        p.setColor(g, QPalette::WindowText, off ? kDisabledWindowText : kWindowText);
        p.setColor(g, QPalette::Button, kButton);
        p.setColor(g, QPalette::ButtonText, off ? kDisabledButtonText : kWindowText);
        p.setColor(g, QPalette::BrightText, Qt::white);
        p.setColor(g, QPalette::Base, kField);
        p.setColor(g, QPalette::AlternateBase, kAlternateField);
        p.setColor(g, QPalette::Text, off ? kDisabledFieldText : kFieldText);
        p.setColor(g, QPalette::PlaceholderText, kDisabledFieldText);
        p.setColor(g, QPalette::Highlight, kHighlight);
        p.setColor(g, QPalette::HighlightedText, Qt::white);
        p.setColor(g, QPalette::Link, kLink);
        p.setColor(g, QPalette::LinkVisited, kLinkVisited);
        p.setColor(g, QPalette::ToolTipBase, kToolTip);
        p.setColor(g, QPalette::ToolTipText, kFieldText);
        // Frame shades of the style, derived from the surfaces.
        p.setColor(g, QPalette::Light, kButton.lighter(150));
        p.setColor(g, QPalette::Midlight, kButton.lighter(125));
        p.setColor(g, QPalette::Mid, kButton.darker(130));
        p.setColor(g, QPalette::Dark, kWindow.darker(150));
        p.setColor(g, QPalette::Shadow, Qt::black);
    }
    return p;
}

void AppPalette::Apply(QApplication& app)
{
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    app.setPalette(Palette());
    app.setStyleSheet(QString::fromLatin1(kAppStyleSheet));
    app.installEventFilter(new LightSurfaceText(&app));
}

double AppPalette::Luminance(const QColor& c)
{
    const QColor rgb = c.toRgb();
    return 0.2126 * Channel(rgb.red()) + 0.7152 * Channel(rgb.green()) + 0.0722 * Channel(rgb.blue());
}

double AppPalette::Contrast(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
