#pragma once

#include <QObject>
#include <QThread>
#include <QtCore/private/qhooks_p.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <unordered_set>

namespace zelttest {

/// Counts the QObjects alive that the program's own thread made, through Qt's object hooks (those
/// a debugger of Qt programs uses), passing each on to any hook set before; one counter at a time.
/// The scene graph's renderer keeps its shaders and glyph textures for the next frames in a thread
/// of its own; they are no objects of what a test measures.
class LiveObjects
{
public:
    LiveObjects()
    {
        mainThread = QThread::currentThread();
        previousAdd = reinterpret_cast<QHooks::AddQObjectCallback>(qtHookData[QHooks::AddQObject]);
        previousRemove = reinterpret_cast<QHooks::RemoveQObjectCallback>(qtHookData[QHooks::RemoveQObject]);
        qtHookData[QHooks::AddQObject] = reinterpret_cast<quintptr>(&added);
        qtHookData[QHooks::RemoveQObject] = reinterpret_cast<quintptr>(&removed);
    }
    ~LiveObjects()
    {
        qtHookData[QHooks::AddQObject] = reinterpret_cast<quintptr>(previousAdd);
        qtHookData[QHooks::RemoveQObject] = reinterpret_cast<quintptr>(previousRemove);
        const std::lock_guard<std::mutex> lock(mutex);
        live.clear();
    }
    LiveObjects(const LiveObjects&) = delete;
    LiveObjects& operator=(const LiveObjects&) = delete;

    /// Those made since the counter was, and not yet destroyed.
    static long count()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return long(live.size());
    }

    /// Those of them that are a \a className; asked while the program's thread makes none.
    static long countOf(const char* className)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return long(std::count_if(live.cbegin(), live.cend(),
                                  [className](const QObject* object) { return object->inherits(className); }));
    }

    /// How many of them there are of each class, with the classes of its parents after it (a
    /// QObject made by Qt and kept by its owner shows with the owner's chain); asked as countOf.
    static std::map<std::string, long> histogram()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        std::map<std::string, long> counts;
        for (const QObject* object : live) {
            std::string name = object->metaObject()->className();
            if (!object->objectName().isEmpty())
                name += " \"" + object->objectName().toStdString() + '"';
            int depth = 0;
            for (const QObject* parent = object->parent(); parent && depth < 6; parent = parent->parent(), ++depth)
                name += std::string(" < ") + parent->metaObject()->className();
            ++counts[name];
        }
        return counts;
    }

    /// Each class and chain whose count differs from \a before to \a after, one a line.
    static std::string difference(const std::map<std::string, long>& before, const std::map<std::string, long>& after)
    {
        std::map<std::string, long> change;
        for (const auto& [name, count] : before)
            change[name] -= count;
        for (const auto& [name, count] : after)
            change[name] += count;
        std::string lines;
        for (const auto& [name, count] : change)
            if (count != 0)
                lines += (count > 0 ? "\n  +" : "\n  ") + std::to_string(count) + ' ' + name;
        return lines;
    }

private:
    static void added(QObject* object)
    {
        if (QThread::currentThread() == mainThread) {
            const std::lock_guard<std::mutex> lock(mutex);
            live.insert(object);
        }
        if (previousAdd)
            previousAdd(object);
    }
    static void removed(QObject* object)
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            live.erase(object);
        }
        if (previousRemove)
            previousRemove(object);
    }

    static inline std::mutex mutex;
    static inline std::unordered_set<QObject*> live;
    static inline QThread* mainThread = nullptr;
    static inline QHooks::AddQObjectCallback previousAdd = nullptr;
    static inline QHooks::RemoveQObjectCallback previousRemove = nullptr;
};

} // namespace zelttest
