#include "MarkupProbe.h"
#include "ShellScreens.h"
#include "ScreenGrab.h"

#include <QQmlContext>
#include <QQuickItem>
#include <QStandardItemModel>
#include <QTest>

namespace zelttest {

TEST_F(ShellScreensTest, EventsListShowsRowsBoldUntilClicked)
{
    QStandardItemModel events;
    events.setItemRoleNames({{Qt::UserRole + 1, "event"}});
    for (int row = 0; row < 3; ++row) {
        auto* item = new QStandardItem;
        item->setData(QVariantMap {{"priority", QString("High %1").arg(row)},
                                   {"facility", "Radar"},
                                   {"timestamp", "2026-03-01 12:00:0" + QString::number(row)},
                                   {"payloadText", "Target entered zone " + QString::number(row)}},
                      Qt::UserRole + 1);
        events.appendRow(item);
    }
    engine.rootContext()->setContextProperty("testEvents", &events);
    auto window = loadWindow("import QtQuick 2.15\nimport QtQuick.Window 2.15\n"
                             "Window { width: 360; height: 400; color: 'white'\n"
                             "  EventsWidget { id: widget; objectName: 'events'; anchors.fill: parent\n"
                             "    Component.onCompleted: listView.model = testEvents } }");
    ASSERT_TRUE(window);
    auto* list = window->findChild<QQuickItem*>("eventsList");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->property("currentIndex").toInt(), -1);
    EXPECT_EQ(list->property("spacing").toReal(), 2);
    EXPECT_EQ(list->property("highlightMoveDuration").toInt(), 100);

    grabWindowScreen(*window, "shell-screens", "events_widget_unread");
    const auto rowItem = [list](int row) {
        QQuickItem* item = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, row));
        return item;
    };
    QQuickItem* second = rowItem(1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->height(), 64);
    EXPECT_FALSE(second->property("handled").toBool());
    QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier,
                      second->mapToScene(QPointF(second->width() / 2, 32)).toPoint());
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->property("currentIndex").toInt() == 1; }, 3000));
    EXPECT_TRUE(second->property("handled").toBool());
    EXPECT_FALSE(rowItem(0)->property("handled").toBool());
    // The lines follow: the clicked row's texts are no longer bold.
    QList<QQuickItem*> labels;
    for (QObject* child : second->findChildren<QObject*>()) {
        if (child->metaObject()->indexOfProperty("font") >= 0 && child->property("text").isValid())
            labels.append(qobject_cast<QQuickItem*>(child));
    }
    ASSERT_EQ(labels.size(), 3);
    QStringList texts;
    for (QQuickItem* label : labels) {
        EXPECT_FALSE(label->property("font").value<QFont>().bold());
        texts << label->property("text").toString();
    }
    EXPECT_TRUE(texts.contains("High 1 / Radar")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("Target entered zone 1"));
    grabWindowScreen(*window, "shell-screens", "events_widget_clicked");
    EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
}

/// A device's event whose facility and text, as the device sends them, read as markup.
class EventsMarkupTest : public MarkupNames<ShellScreensTest>
{
public:
    using Screen = MarkupScreen<EventsMarkupTest>;
    static const std::vector<Screen> screens;

protected:
    QStandardItemModel events;
    std::unique_ptr<QQuickWindow> window;
};

const std::vector<EventsMarkupTest::Screen> EventsMarkupTest::screens {
    {"eventsList",
     [](EventsMarkupTest& t) {
         t.events.setItemRoleNames({{Qt::UserRole + 1, "event"}});
         auto* item = new QStandardItem;
         item->setData(QVariantMap {{"priority", "High"},
                                    {"facility", t.markup},
                                    {"timestamp", "2026-03-01 12:00:00"},
                                    {"payloadText", t.markup + " entered"}},
                       Qt::UserRole + 1);
         t.events.appendRow(item);
         t.engine.rootContext()->setContextProperty("testEvents", &t.events);
         t.window = t.loadWindow("import QtQuick 2.15\nimport QtQuick.Window 2.15\n"
                                 "Window { width: 360; height: 400; color: 'white'\n"
                                 "  EventsWidget { anchors.fill: parent\n"
                                 "    Component.onCompleted: listView.model = testEvents } }");
         if (!t.window)
             return QString();
         t.window->show();
         return MarkupProbe::shownOnce(t.markup + " entered").isEmpty() ? QString() : MarkupProbe::shownOnce(t.markup);
     }},
};

TEST_P(EventsMarkupTest, ShowsTheNameAsItIsAndLoadsNothing)
{
    checkCase(screens, engine, [this] { return window.get(); }, "shell-screens");
    EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Screens, EventsMarkupTest, markupCases(int(EventsMarkupTest::screens.size())),
                         [](const ::testing::TestParamInfo<MarkupCase>& info) {
                             return markupCaseName(EventsMarkupTest::screens, info.param);
                         });

} // namespace zelttest
