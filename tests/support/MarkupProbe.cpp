#include "MarkupProbe.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHostAddress>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <memory>

namespace zelttest {

namespace {

// Long enough for a loaded machine to hand a picture request over loopback.
constexpr int requestLimitMs = 30000;
// Long enough for a loaded machine to finish the rows a view makes a few at a time each frame.
constexpr int completeLimitMs = 15000;

/// Every item of every window, popups included: they hang under the window's own content item.
void forEachItem(const std::function<void(QQuickItem*)>& visit)
{
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        visit(item);
        for (QQuickItem* child : item->childItems())
            walk(child);
    };
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (auto* quick = qobject_cast<QQuickWindow*>(window))
            walk(quick->contentItem());
    }
}

bool isText(const QQuickItem* item)
{
    return item->inherits("QQuickText") || item->inherits("QQuickTextEdit");
}

/// True once \a item is complete: until then a text item holds its text without laying it out.
bool isComplete(const QQuickItem* item)
{
    struct Completion : QQuickItem
    {
        static bool of(const QQuickItem* item) { return (item->*(&Completion::isComponentComplete))(); }
    };
    return Completion::of(item);
}

/// The width a plain layout of \a text takes in \a font: its widest line.
qreal plainWidth(const QString& text, const QFont& font)
{
    const QFontMetricsF metrics(font);
    qreal widest = 0;
    for (const QString& line : QString(text).replace(QChar::LineSeparator, QLatin1Char('\n')).split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

} // namespace

MarkupProbe::MarkupProbe()
{
    if (!dir.isValid()) {
        failure = QStringLiteral("no temporary folder");
        return;
    }
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::red);
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    picture = dir.filePath(QStringLiteral("probe.png"));
    if (!image.save(picture, "PNG")) {
        failure = QStringLiteral("the picture was not written");
        return;
    }
    // The client is this process, and only its openings count: any process may read the picture
    // (a grep over the temporary folder), and a kernel watch that tells one process from another
    // (fanotify) is refused in a container without privileges. The count is checked on the
    // probe's own opening, as the client opens a picture, before the case starts.
    opens = std::make_unique<OwnOpens>(picture);
    QFile own(picture);
    if (!opens->error().isEmpty())
        fileFailure = QStringLiteral("no count of the picture's openings: ") + opens->error();
    else if (!own.open(QIODevice::ReadOnly) || opens->count() != 1)
        fileFailure = QStringLiteral("the probe's own opening of the picture was counted %1 times, not once: "
                                     "the program's opening calls are not the ones its libraries call")
                          .arg(opens->count());
    own.close();
    counted = opens->count();
    server = std::make_unique<QTcpServer>();
    if (!server->listen(QHostAddress::LocalHost)) {
        failure = QStringLiteral("no listener: ") + server->errorString();
        return;
    }
    QObject::connect(server.get(), &QTcpServer::newConnection, [this] { accept(); });
}

MarkupProbe::~MarkupProbe()
{
    // The connections' handlers reach this probe; the sockets go with the server.
    const std::vector<QTcpSocket*> sockets = open;
    for (QTcpSocket* socket : sockets)
        QObject::disconnect(socket, nullptr, nullptr, nullptr);
    server.reset();
}

QString MarkupProbe::webPicture() const
{
    return QStringLiteral("http://127.0.0.1:%1/probe.png").arg(server ? server->serverPort() : 0);
}

QString MarkupProbe::filePicture() const
{
    return QUrl::fromLocalFile(picture).toString();
}

QString MarkupProbe::name(Kind kind) const
{
    switch (kind) {
    case Kind::Styled:
        return QStringLiteral("<b>Big</b><font color='red'>Red</font>");
    case Kind::FileImage:
        return QStringLiteral("<img src='%1' width='40' height='40'>X").arg(filePicture());
    case Kind::WebImage:
        return QStringLiteral("<img src='%1'>Name").arg(webPicture());
    }
    return QString();
}

const char* MarkupProbe::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Styled:
        return "styled";
    case Kind::FileImage:
        return "fileImage";
    case Kind::WebImage:
        return "webImage";
    }
    return "";
}

QStringList MarkupProbe::notPlain(const QString& name)
{
    const auto allComplete = [&] {
        bool complete = true;
        forEachItem([&](QQuickItem* item) {
            if (isText(item) && !isComplete(item) && item->property("text").toString().contains(name))
                complete = false;
        });
        return complete;
    };
    // Not judged before it is complete; once the bound is over, judged as it stands.
    (void)QTest::qWaitFor(allComplete, completeLimitMs);
    QStringList found;
    forEachItem([&](QQuickItem* item) {
        const QString text = item->property("text").toString();
        if (!isText(item) || !text.contains(name))
            return;
        const QString what = QStringLiteral("%1 '%2'%3: ")
                                 .arg(QString::fromLatin1(item->metaObject()->className()), text,
                                      isComplete(item) ? QString() : QStringLiteral(" (not complete)"));
        const int format = item->property("textFormat").toInt();
        // PlainText is 0 for Text and TextEdit alike.
        if (format != 0) {
            found << what + QStringLiteral("text format %1").arg(format);
            return;
        }
        if (!item->inherits("QQuickText"))
            return;
        const qreal laidOut
            = item->implicitWidth() - item->property("leftPadding").toReal() - item->property("rightPadding").toReal();
        const qreal plain = plainWidth(text, item->property("font").value<QFont>());
        // Markup read as such leaves its tags out: a small part of the plain width.
        if (laidOut < 0.9 * plain)
            found << what + QStringLiteral("lays out %1 of %2 px").arg(laidOut).arg(plain);
    });
    return found;
}

int MarkupProbe::holders(const QString& name)
{
    int count = 0;
    forEachItem([&](QQuickItem* item) {
        if (isText(item) && item->property("text").toString().contains(name))
            ++count;
    });
    return count;
}

QString MarkupProbe::shownOnce(const QString& text, int limitMs)
{
    return QTest::qWaitFor([&] { return holders(text) > 0; }, limitMs) ? text : QString();
}

void MarkupProbe::accept()
{
    while (QTcpSocket* socket = server->nextPendingConnection()) {
        open.push_back(socket);
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            if (!buffer->contains("\r\n\r\n") || !socket->property("answered").isNull())
                return;
            const QList<QByteArray> words = buffer->left(buffer->indexOf("\r\n")).split(' ');
            requests << QString::fromLatin1(words.value(0) + ' ' + words.value(1));
            socket->setProperty("answered", true);
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\nContent-Length: "
                          + QByteArray::number(png.size()) + "\r\n\r\n" + png);
            socket->disconnectFromHost();
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QObject::destroyed,
                         [this, socket] { open.erase(std::remove(open.begin(), open.end(), socket), open.end()); });
    }
}

bool MarkupProbe::waitFor(const QString& path)
{
    return QTest::qWaitFor([&] { return requests.contains(QStringLiteral("GET ") + path); }, requestLimitMs);
}

void MarkupProbe::fileUses(QStringList& found)
{
    if (!fileFailure.isEmpty()) {
        found << fileFailure;
        return;
    }
    const QString file = QFileInfo(picture).fileName();
    for (int opening = counted; opening < opens->count(); ++opening)
        found << QStringLiteral("%1 opened").arg(file);
    counted = opens->count();
}

QStringList MarkupProbe::loads(QQmlEngine& engine, QQuickWindow& window)
{
    QStringList found;
    // Two pictures of the engine's own, the second asked for once the first is in: the engine
    // may take the requests waiting at one time in any order, but asks all of them.
    for (int round = 0; round < 2; ++round) {
        const QString path = QStringLiteral("/sentinel-%1.png").arg(++sentinels);
        QQmlComponent component(&engine);
        component.setData(QStringLiteral("import QtQuick 2.15\nImage { visible: false; cache: false; "
                                         "source: 'http://127.0.0.1:%1%2' }")
                              .arg(server->serverPort())
                              .arg(path)
                              .toUtf8(),
                          QUrl(QStringLiteral("qrc:///MarkupProbe.qml")));
        std::unique_ptr<QObject> sentinel(component.beginCreate(engine.rootContext()));
        if (!sentinel) {
            found << QStringLiteral("no sentinel: ") + component.errorString();
            return found;
        }
        qobject_cast<QQuickItem*>(sentinel.get())->setParentItem(window.contentItem());
        component.completeCreate();
        // Status Ready is 1.
        if (!waitFor(path)
            || !QTest::qWaitFor([&] { return sentinel->property("status").toInt() == 1; }, requestLimitMs)) {
            found << QStringLiteral("the engine's own picture %1 did not arrive").arg(path);
            return found;
        }
    }
    // Every connection made so far says what it asks for.
    const bool allAnswered = QTest::qWaitFor([&] { return open.empty(); }, requestLimitMs);
    for (const QString& request : qAsConst(requests)) {
        if (!request.startsWith(QStringLiteral("GET /sentinel-")))
            found << request + QStringLiteral(" received");
    }
    if (!allAnswered)
        found << QStringLiteral("%1 connections said nothing").arg(open.size());
    fileUses(found);
    return found;
}

} // namespace zelttest
