#include <vizor/Vizor>

namespace vizor {

Vizor::Vizor(Type /*type*/, QObject* parent)
    : QObject(parent)
{
}

Vizor::~Vizor() = default;

} // namespace vizor
