#include "MainWindowHelper.h"

namespace {
constexpr int mainWindowMinimumWidth = 1200;
constexpr int mainWindowMinimumHeight = 768;
} // namespace

MainWindowHelper::MainWindowHelper(gsl::not_null<WindowSettings*> settings, QObject* parent)
    : WindowHelper(settings, QSize(mainWindowMinimumWidth, mainWindowMinimumHeight), parent)
{
}

int MainWindowHelper::getWizardPanelWidth(int wizardWidth) const
{
    constexpr double baseFactor = 0.3;
    const QRect& rect = settings().rect;
    if (rect.width() != mainWindowMinimumWidth)
        return static_cast<int>(wizardWidth * baseFactor);
    const int height = rect.height() > m_maxHeight ? m_maxHeight : rect.height();
    // The growth from 30 % to 35 % is spread over the heights 768 to 1080; the step is computed
    // in doubles exactly as the panel layout was tuned, so 1080 gives 35 % on the nose.
    const double growth = (0.35 - baseFactor) * 100;
    const double factor = baseFactor
        + (static_cast<double>(height - mainWindowMinimumHeight)
           / (static_cast<double>(m_maxHeight - mainWindowMinimumHeight) / growth))
            / 100;
    return static_cast<int>(wizardWidth * factor);
}
