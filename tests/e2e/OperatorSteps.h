#pragma once

// The operator's walk through the client's windows in the end-to-end tests: the settings dialog's
// pages found on the screen, clicks that wait until the screen has answered and settled.

#include "E2eHarness.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

namespace zelttest::e2e {

/// The settings dialog: the bright panel over the dimmed main window, found down the window's
/// centre column (empty when no dialog is open).
QRect settingsDialog(const QImage& shot, const QRect& window);

/// Whether \a a and \a b hold the same pixels inside \a area (false when either is null).
bool sameArea(const QImage& a, const QImage& b, const QRect& area);

/// Whether the pixels inside \a area changed from \a before to \a now: false when either is null,
/// as a look that failed shows no change (where "not sameArea" holds for a null image).
bool areaChanged(const QImage& before, const QImage& now, const QRect& area);

/// Whether a control is drawn around \a at on \a shot: its dark text or icon on the light panel of
/// a page, where an empty spot of the panel, a status text beside it or another window is not.
bool controlDrawnAt(const QImage& shot, const QPoint& at);

// Places in the archive player's window (1024x768 at its default size), from its top left corner:
// the sidebar's "Find" button, the first found track's play button, the sidebar's close button,
// the found tracks' list, the timeline's row and the camera video player's button right of the map.
inline const QPoint archiveFindButton(219, 435);
inline const QPoint archiveFirstTrackPlay(101, 508);
inline const QPoint archiveSidebarClose(389, 50);
inline const QRect archiveTrackList(30, 460, 380, 160);
inline const QRect archiveTimelineRow(60, 695, 960, 45);
/// The bar's clock: the date and the time being played, between the time field and the day's strip.
inline const QRect archiveClock(330, 697, 90, 42);
inline const QPoint archiveCameraButton(984, 155);

class OperatorE2eTest : public E2eTest
{
protected:
    /// The screen as it is now, not kept as an artefact.
    QImage look() const;
    /// Grabs until two grabs in a row hold the same pixels inside \a area (the whole screen when
    /// empty): its transitions have ended. Waits at most \a timeoutMs, as some indicators turn for
    /// as long as they wait; the last grab, saved as \a name.
    QImage settledGrab(const QString& name, const QRect& area = QRect(), int timeoutMs = 3000);
    /// Clicks at \a at, once the screen could be looked at, waits until the pixels inside \a watched
    /// (the whole screen when empty) differ from before the click (see waitUntilShown), then until
    /// they settle; the settled grab, or a null image (with a failure added) when nothing changed.
    QImage clickAndSettle(const QPoint& at, const QString& name, const QRect& watched = QRect());
    /// Turns the mouse wheel over \a at, \a steps notches up (positive) or down (negative), and
    /// waits until the screen has settled.
    void scroll(const QPoint& at, int steps);
    /// Waits until the settings dialog over the main window \a window stands in one place with the
    /// same pixels on a few looks in a row (at most \a timeoutMs); its rectangle on the settled
    /// grab, saved as \a name and given in \a shot (empty when no dialog is shown).
    QRect settledDialog(const QRect& window, const QString& name, QImage* shot = nullptr, int timeoutMs = 3000);
    /// Opens the settings dialog over the main window \a window and walks to the page \a page
    /// (a row of the device's menu, see DevicePage) of the \a deviceRow-th device of the list;
    /// the dialog's rectangle on the last grab \a shot (empty, with a failure added, on the way).
    QRect openDevicePage(const QRect& window, int deviceRow, int page, QImage* shot);

    /// In the archive player whose window's top left corner is \a origin: clicks the sidebar's
    /// "Find" once it is drawn, and waits until the first found track's play button is drawn
    /// (the list tells "Loading tracks..." until the archive has answered); the settled grab,
    /// saved as \a name, or a null image (with a failure added).
    QImage findArchiveTracks(const QPoint& origin, const QString& name);

    /// Starts Xvfb on a free display, its output in a file of \a name's; the display's name
    /// (":N"), or empty (with a failure added).
    QString startScreen(const QString& name, Process** screen);

    /// Rows of a device's menu in the settings dialog.
    enum DevicePage { ControllerPage = 0, RadarPage = 1, CameraPage = 2, StatusPage = 3 };
};

} // namespace zelttest::e2e
