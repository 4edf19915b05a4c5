/*
 * Keeps code-set texts in step with the language and builds makers that look an already translated
 * text up again.
 */
#include "LanguageTexts.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace
{
// Lives as a child of the owner and watches it: the owner's language change
// reaches the filter before the owner's own changeEvent.
class Keeper : public QObject
{
public:
    Keeper(QWidget* owner, std::function<void()> apply)
        : QObject(owner)
        , m_apply(std::move(apply))
    {
        owner->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::LanguageChange)
            m_apply();
        // The event is passed on and never eaten, so the owner's own changeEvent still sees it
        // after apply has run.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_apply;
};
} // namespace

void LanguageTexts::Keep(QWidget* owner, std::function<void()> apply)
{
    // apply runs once right away; after that the Keeper, owned by `owner`, runs it at each
    // LanguageChange and goes away with `owner`.
    apply();
    new Keeper(owner, std::move(apply));
}

LanguageTexts::Maker LanguageTexts::Following(const QObject* owner, const QString& text)
{
    QStringList contexts;
    // Contexts run from the most derived class up to QObject, so a text found in a subclass's
    // catalogue wins.
    for (const QMetaObject* meta = owner ? owner->metaObject() : nullptr; meta; meta = meta->superClass())
        contexts << QString::fromLatin1(meta->className());
    return Following(contexts, text);
}

LanguageTexts::Maker LanguageTexts::Following(const QStringList& contexts, const QString& text)
{
    const QByteArray source = text.toUtf8();
    return [contexts, source, text]() -> QString {
        for (const QString& context : contexts) {
            const QString translated
                = QCoreApplication::translate(context.toLatin1().constData(), source.constData());
            // A lookup that gives the source back unchanged counts as not found and the next
            // context is tried. With none found, the text stays as given.
            if (translated != text)
                return translated;
        }
        return text;
    };
}
