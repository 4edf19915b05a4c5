#include "LanguageTexts.h"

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
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_apply;
};
} // namespace

void LanguageTexts::Keep(QWidget* owner, std::function<void()> apply)
{
    apply();
    new Keeper(owner, std::move(apply));
}
