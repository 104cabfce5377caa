#include "frontend/videoprocessing/FrameProvider.h"

namespace videoprocessing {

FrameEmitterSignals::FrameEmitterSignals(QObject* parent)
    : QObject(parent)
{ }

FrameEmitter::~FrameEmitter() = default;

FrameProvider::~FrameProvider() = default;

} // namespace videoprocessing
