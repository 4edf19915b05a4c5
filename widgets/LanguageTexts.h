#pragma once

#include <functional>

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
} // namespace LanguageTexts
