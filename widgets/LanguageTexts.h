#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class QWidget;

// Texts a window gives in code to its menu entries, actions and tooltips.
// tr() translates them once, when they are set, and a form's retranslateUi
// knows nothing of them: a menu built before the stored language is
// installed, or kept through a switch, would go on showing the language it
// was built in. Keep() sets them now and again at every language change that
// reaches `owner`, for as long as `owner` lives.
//
// `apply` sets each text through tr() of the class that gives it, so every
// text keeps its place in that class's catalogue. It names no text by what
// it shows: actions are reached through their pointers.
namespace LanguageTexts
{
void Keep(QWidget* owner, std::function<void()> apply);

// A text made anew in the language of the moment: a message box or a
// failure line that stays up through a change of language asks it again.
// The caller builds it from tr() of its own class and the arguments it puts
// in, so the whole text follows the language, in both directions.
using Maker = std::function<QString()>;

// For a text already translated: `text` as `owner` translated it in its own
// translation context (its class and the classes it derives from), looked
// up there again with the text as the source. Only a whole text given in
// the source language follows this way; one with no translation there
// (built of parts, or given in another language) stays as it is.
Maker Following(const QObject* owner, const QString& text);
// The same in the translation contexts named.
Maker Following(const QStringList& contexts, const QString& text);
} // namespace LanguageTexts
