#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <mutex>
#include <vector>

namespace zelttest {

/// Collects the lines of Qt's message logger while it lives, so a test can check the exact texts
/// and levels that code logging through qDebug, qWarning and qCritical produces. Captures nest:
/// the innermost one receives the messages, and the previous handler is restored at the end.
class QtMessageCapture
{
public:
    struct Line
    {
        QtMsgType type;
        QString text;
    };

    QtMessageCapture();
    ~QtMessageCapture();
    QtMessageCapture(const QtMessageCapture&) = delete;
    QtMessageCapture& operator=(const QtMessageCapture&) = delete;

    std::vector<Line> lines() const;
    /// Texts of the lines of \a type.
    QStringList texts(QtMsgType type) const;
    /// How many lines of \a type contain \a text.
    int count(QtMsgType type, const QString& text) const;
    /// True when some line of any level contains \a text.
    bool contains(const QString& text) const;
    void clear();

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& text);

    mutable std::mutex mutex;
    std::vector<Line> captured;
    QtMessageHandler previous = nullptr;
    QtMessageCapture* outer = nullptr;
};

} // namespace zelttest
