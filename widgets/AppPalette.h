#pragma once

#include <QColor>
#include <QPalette>

class QApplication;
struct QMetaObject;

// The program's colours. The forms sit on a dark blue background picture, so
// every text the palette colours (labels, radio buttons, check boxes, group
// titles, message texts, links, tabs, menus) is light, and every surface the
// palette fills (windows without the picture, menus, tab bars) is dark blue.
// Fields keep dark text on white, and so does a widget whose own style sheet
// gives it a light background. Each pair reaches a contrast of at least
// 4.5 : 1; forms built later inherit it without doing anything.
class AppPalette
{
public:
    // Fusion style (which honours the palette on every platform) and the
    // palette, for the whole application. Called once at start-up.
    static void Apply(QApplication& app);
    static QPalette Palette();

    // Contrast ratio of two colours, 1 to 21, from their relative luminance
    // (sRGB), as accessibility guidelines define it.
    static double Contrast(const QColor& a, const QColor& b);
    static double Luminance(const QColor& c);

    static constexpr double kMinimumContrast = 4.5;

    // True when a widget's own style sheet paints a light background and
    // names no text colour: the widget is then given dark text. Only the
    // rules that style the widget's own surface count: declarations without
    // a selector and rules for its class (or a base class, or any class when
    // `type` is null) without sub-control, state or descendant; a light
    // indicator, hover colour or scroll bar does not make the surface light.
    static bool NeedsDarkText(const QString& styleSheet, const QMetaObject* type = nullptr);
};
