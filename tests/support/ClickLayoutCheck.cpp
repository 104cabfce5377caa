// Every screen test program watches its clicks for one that lands before the window has laid out.
//
// A change that shows, hides or resizes an item inside a layout or a positioner (a mode switch,
// a button that appears) moves the items around it only when the window next polishes, before
// its next frame. An operator sees the window only after that; a test that clicks at once clicks
// where the items stood before, and on a loaded machine the press then reaches another item than
// the one the test aimed at (the camera window's pin instead of the move grid's right button).
// At each press that comes while a layout is still pending, the window is laid out first and the
// item that takes the press is found before and after (as the window delivers a press: a label
// inside a button leaves it to the button): where the two differ, the press came too early, and
// the test fails with a message that names both. The press then goes on to what the window shows
// once laid out.
//
// ZELT_LATE_LAYOUT_MS=<ms> holds the frames of every window back until that long after the last
// change that asked for a layout, as a machine does that is busy elsewhere, so that each click
// made within that time of a layout change is checked (scripts/scan-clicks-before-layout.sh runs
// the screen tests so).
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTimer>
#include <QtQuick/private/qquickitem_p.h>
#include <QtQuick/private/qquicktext_p.h>
#include <QtQuick/private/qquicktext_p_p.h>
#include <QtQuick/private/qquicktextedit_p.h>
#include <QtQuick/private/qquickwindow_p.h>

#include <gtest/gtest.h>

namespace {

/// Whether \a item, one that accepts the pressed button, keeps a press at \a scenePos or lets the
/// window offer it to the items below. A text takes a press only on a link that it reports (a
/// Label inside a Button leaves the press to the Button); a text edit only where the operator can
/// select or type in it.
bool takesPress(QQuickItem* item, const QPointF& scenePos)
{
    const QPointF at = item->mapFromScene(scenePos);
    if (auto* text = qobject_cast<QQuickText*>(item))
        return QQuickTextPrivate::get(text)->isLinkActivatedConnected() && !text->linkAt(at.x(), at.y()).isEmpty();
    if (auto* edit = qobject_cast<QQuickTextEdit*>(item))
        return !edit->isReadOnly() || edit->selectByMouse();
    return true;
}

/// The item that takes a press of \a button at \a scenePos, as the window delivers it: of the
/// visible and enabled items under the point that accept that button, topmost first (an item's
/// children before it), the first that keeps the press.
QQuickItem* receiverAt(QQuickItem* item, const QPointF& scenePos, Qt::MouseButton button)
{
    if (!item->isVisible() || !item->isEnabled())
        return nullptr;
    const bool inside = item->contains(item->mapFromScene(scenePos));
    if (item->clip() && !inside)
        return nullptr;
    const QList<QQuickItem*> children = QQuickItemPrivate::get(item)->paintOrderChildItems();
    for (auto child = children.crbegin(); child != children.crend(); ++child) {
        if (QQuickItem* found = receiverAt(*child, scenePos, button))
            return found;
    }
    return inside && (item->acceptedMouseButtons() & button) && takesPress(item, scenePos) ? item : nullptr;
}

/// "pinButton (MapButton) in buttonRow in CameraWindow": the item by its name or type and the
/// named items it sits in.
QString describe(const QQuickItem* item)
{
    if (!item)
        return QStringLiteral("nothing");
    const auto name = [](const QObject* object) {
        QString type = QString::fromLatin1(object->metaObject()->className());
        type = type.section(QStringLiteral("_QMLTYPE_"), 0, 0).section(QStringLiteral("_QML_"), 0, 0);
        return object->objectName().isEmpty() ? type : object->objectName() + QStringLiteral(" (") + type + ')';
    };
    QString text = name(item);
    // Cells and rows of one kind tell apart by what they show.
    for (const QQuickItem* shown : {item, static_cast<const QQuickItem*>(item->parentItem())}) {
        const QString label = shown ? shown->property("text").toString() : QString();
        if (!label.isEmpty()) {
            text += QStringLiteral(" \"") + label + '"';
            break;
        }
    }
    for (const QQuickItem* outer = item->parentItem(); outer; outer = outer->parentItem()) {
        if (!outer->objectName().isEmpty())
            text += QStringLiteral(" in ") + outer->objectName();
    }
    return text;
}

class ClickLayoutCheck : public QObject
{
public:
    explicit ClickLayoutCheck(int lateLayoutMs)
        : m_lateLayoutMs(lateLayoutMs)
    { }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QQuickWindow*>(watched);
        if (!window)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            check(window, static_cast<QMouseEvent*>(event));
            return false;
        case QEvent::UpdateRequest:
            return m_lateLayoutMs > 0 && holdBack(window);
        default:
            return false;
        }
    }

private:
    void check(QQuickWindow* window, QMouseEvent* press)
    {
        auto* windowPrivate = QQuickWindowPrivate::get(window);
        if (windowPrivate->itemsToPolish.isEmpty())
            return;
        // The layouts, positioners and views among what waits for the layout; those say where.
        QStringList pending;
        int others = 0;
        for (QQuickItem* item : qAsConst(windowPrivate->itemsToPolish)) {
            const QByteArray type = item->metaObject()->className();
            if (pending.size() < 4
                && (type.contains("Layout") || type.contains("Row") || type.contains("Column") || type.contains("Grid")
                    || type.contains("Flow") || type.contains("View")))
                pending << describe(item);
            else
                ++others;
        }
        if (others > 0)
            pending << QStringLiteral("%1 more").arg(others);
        QQuickItem* before = receiverAt(window->contentItem(), press->windowPos(), press->button());
        const QString beforeText = describe(before);
        windowPrivate->polishItems();
        QQuickItem* after = receiverAt(window->contentItem(), press->windowPos(), press->button());
        if (before == after)
            return;
        const QString message
            = QStringLiteral("A click before the window has laid out: the press at (%1, %2) in \"%3\" reached %4, "
                             "where the window shows %5 once laid out (pending: %6). Wait for the layout "
                             "(waitForItemPolished) before clicking.")
                  .arg(press->windowPos().x())
                  .arg(press->windowPos().y())
                  .arg(window->title(), beforeText, describe(after), pending.join(QStringLiteral("; ")));
        // A Qt Quick test fails on the warning; a GoogleTest screen test fails in the test that clicked.
        if (::testing::UnitTest::GetInstance()->current_test_info())
            ADD_FAILURE() << message.toStdString();
        else
            qWarning("%s", qPrintable(message));
    }

    /// Lets a window's frame that lays items out (its polish, then its rendering) come only
    /// m_lateLayoutMs after the last change that asked for a layout, however often frames are
    /// asked for meanwhile (a playing video asks for every frame), so that every click within
    /// that time of the change comes before the layout. Never longer than three times that, so
    /// that items that ask for a layout at every frame still get their frames.
    bool holdBack(QQuickWindow* window)
    {
        const auto& toPolish = QQuickWindowPrivate::get(window)->itemsToPolish;
        const QSet<QQuickItem*> pending(toPolish.cbegin(), toPolish.cend());
        auto hold = m_holds.find(window);
        // Nothing to lay out: the frame comes as it would, and animations keep their pace.
        if (pending.isEmpty()) {
            if (hold != m_holds.end())
                m_holds.erase(hold);
            return false;
        }
        if (hold == m_holds.end()) {
            m_holds.insert(window, Hold {QDeadlineTimer(m_lateLayoutMs), QDeadlineTimer(3 * m_lateLayoutMs), pending});
            askAgainLater(window);
            return true;
        }
        if (!hold->pending.contains(pending) && !hold->limit.hasExpired()) {
            hold->due = QDeadlineTimer(m_lateLayoutMs);
            hold->pending = pending;
            askAgainLater(window);
            return true;
        }
        if (!hold->due.hasExpired() && !hold->limit.hasExpired())
            return true;
        m_holds.erase(hold);
        return false;
    }

    void askAgainLater(QQuickWindow* window)
    {
        QTimer::singleShot(m_lateLayoutMs, window, [window] { window->requestUpdate(); });
    }

    struct Hold
    {
        QDeadlineTimer due;
        QDeadlineTimer limit;
        QSet<QQuickItem*> pending;
    };

    const int m_lateLayoutMs;
    QHash<QQuickWindow*, Hold> m_holds;
};

void installClickLayoutCheck()
{
    bool given = false;
    const int lateLayoutMs = qEnvironmentVariableIntValue("ZELT_LATE_LAYOUT_MS", &given);
    auto* check = new ClickLayoutCheck(given ? lateLayoutMs : 0);
    check->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(check);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installClickLayoutCheck)
