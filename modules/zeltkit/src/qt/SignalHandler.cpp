#include <qt/SignalHandler>
#include <qt/UnixSignalHandler>

namespace appkit {

void installSignalHandler(QCoreApplication* app)
{
    installUnixSignalHandler(app);
}

} // namespace appkit
