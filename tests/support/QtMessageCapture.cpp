#include "QtMessageCapture.h"

#include <atomic>

namespace zelttest {

namespace {
std::atomic<QtMessageCapture*> current{nullptr};
} // namespace

QtMessageCapture::QtMessageCapture()
{
    outer = current.exchange(this);
    previous = qInstallMessageHandler(&QtMessageCapture::handler);
}

QtMessageCapture::~QtMessageCapture()
{
    current.store(outer);
    qInstallMessageHandler(previous);
}

void QtMessageCapture::handler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    Q_UNUSED(context)
    if (QtMessageCapture* capture = current.load()) {
        std::lock_guard<std::mutex> lock(capture->mutex);
        capture->captured.push_back({type, text});
    }
}

std::vector<QtMessageCapture::Line> QtMessageCapture::lines() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return captured;
}

QStringList QtMessageCapture::texts(QtMsgType type) const
{
    QStringList result;
    for (const Line& line : lines()) {
        if (line.type == type)
            result.append(line.text);
    }
    return result;
}

int QtMessageCapture::count(QtMsgType type, const QString& text) const
{
    int n = 0;
    for (const Line& line : lines()) {
        if (line.type == type && line.text.contains(text))
            ++n;
    }
    return n;
}

bool QtMessageCapture::contains(const QString& text) const
{
    for (const Line& line : lines()) {
        if (line.text.contains(text))
            return true;
    }
    return false;
}

void QtMessageCapture::clear()
{
    std::lock_guard<std::mutex> lock(mutex);
    captured.clear();
}

} // namespace zelttest
