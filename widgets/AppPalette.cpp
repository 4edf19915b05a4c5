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
const QColor kButton(28, 62, 104);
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
// everything on it, gets dark text. A combo box's pop-up list is a field of
// its own, dark text on white, whatever the combo box looks like (a form's
// combo style does not reach the list, which would otherwise show the
// window's dark blue under the combo box's text colour). The rest of the
// colours come from the palette.
const char kAppStyleSheet[]
    = "QGroupBox::title { color: #F0F4FA; }\n"
      "*[lightSurface=\"true\"], *[lightSurface=\"true\"] QWidget { color: #111111; }\n"
      "QComboBox QAbstractItemView { background-color: #FFFFFF; color: #111111;"
      " selection-background-color: #CCE4F7; selection-color: #111111; }";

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
        const bool light
            = !w->styleSheet().isEmpty() && AppPalette::NeedsDarkText(w->styleSheet(), w->metaObject());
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

namespace
{
// True when `selector` (one of a rule's comma-separated selectors) styles the
// plain surface of a widget of class `type`: no descendant or child
// combinator (those style other widgets), no sub-control (an indicator, a
// drop-down arrow) and no state (hover, checked, disabled); its type, if
// named, is the widget's class or a base class of it.
bool StylesOwnSurface(const QString& selector, const QMetaObject* type)
{
    const QString s = selector.trimmed();
    if (s.isEmpty())
        return true;
    if (s.contains(QLatin1Char(' ')) || s.contains(QLatin1Char('>')) || s.contains(QLatin1Char(':')))
        return false;
    static const QRegularExpression typeName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*"));
    const QString name = typeName.match(s).captured(0);
    if (name.isEmpty() || !type)
        return true;
    for (const QMetaObject* m = type; m; m = m->superClass())
        if (name == QLatin1String(m->className()))
            return true;
    return false;
}

// The declaration blocks of `sheet` that style the widget's own surface: the
// text outside any braces, and the blocks of rules with such a selector.
QStringList OwnDeclarations(const QString& sheet, const QMetaObject* type)
{
    QStringList blocks;
    static const QRegularExpression comment(
        QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption);
    QString text = sheet;
    text.remove(comment);
    QString outside;
    int pos = 0;
    while (pos < text.size()) {
        const int open = text.indexOf(QLatin1Char('{'), pos);
        if (open < 0) {
            outside += text.mid(pos);
            break;
        }
        const int close = text.indexOf(QLatin1Char('}'), open);
        // The selector is what follows the last declaration before the brace.
        const QString before = text.mid(pos, open - pos);
        const int cut = before.lastIndexOf(QLatin1Char(';'));
        outside += before.left(cut + 1);
        const QString selectors = before.mid(cut + 1);
        const QString body = text.mid(open + 1, (close < 0 ? text.size() : close) - open - 1);
        for (const QString& selector : selectors.split(QLatin1Char(','))) {
            if (StylesOwnSurface(selector, type)) {
                blocks << body;
                break;
            }
        }
        if (close < 0)
            break;
        pos = close + 1;
    }
    blocks << outside;
    return blocks;
}
} // namespace

bool AppPalette::NeedsDarkText(const QString& sheet, const QMetaObject* type)
{
    const QStringList blocks = OwnDeclarations(sheet, type);
    static const QRegularExpression colour(QStringLiteral("(?:^|[;{\\s])color\\s*:"));
    for (const QString& block : blocks)
        if (colour.match(block).hasMatch())
            return false;
    static const QRegularExpression background(
        QStringLiteral("(?:^|[;{\\s])background(?:-color)?\\s*:\\s*([^;}]*)"));
    static const QRegularExpression value(
        QStringLiteral("#[0-9a-fA-F]{3,8}|rgba?\\([^)]*\\)|\\b(?:white|yellow|cyan|lightgray|lightgrey)\\b"));
    double sum = 0;
    int count = 0;
    for (const QString& block : blocks) {
        auto declarations = background.globalMatch(block);
        while (declarations.hasNext()) {
            auto values = value.globalMatch(declarations.next().captured(1));
            while (values.hasNext()) {
                const QString v = values.next().captured(0);
                QColor c;
                if (v.startsWith(QLatin1String("rgb"))) {
                    const QStringList parts
                        = v.mid(v.indexOf(QLatin1Char('(')) + 1).chopped(1).split(QLatin1Char(','));
                    if (parts.size() >= 3)
                        c = QColor(parts[0].trimmed().toInt(), parts[1].trimmed().toInt(),
                            parts[2].trimmed().toInt());
                } else {
                    c = QColor(v);
                }
                if (c.isValid()) {
                    sum += Luminance(c);
                    ++count;
                }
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
