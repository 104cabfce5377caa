#pragma once

#include "frontend/WindowHelper.h"

/// The main window's geometry helper, with its fixed minimum size of 1200 x 768.
class MainWindowHelper : public WindowHelper
{
    Q_OBJECT

public:
    MainWindowHelper(gsl::not_null<WindowSettings*> settings, QObject* parent);

    /// The width of a zone wizard's side panel for a wizard \a wizardWidth wide: 30 % of it,
    /// growing to 35 % with the window's height while the window has its minimum width.
    Q_INVOKABLE int getWizardPanelWidth(int wizardWidth) const;

private:
    const int m_maxHeight = 1080;
};
