#pragma once

#include <QString>

class QQuickItem;

namespace zelttest {

/// Rests the pointer on \a item as an operator's pointer rests on it, until a tool tip whose text
/// holds \a text is open in the item's window, for at most \a limitMs.
///
/// The pointer first leaves the item, so that a pointer already resting on that spot (left there
/// by an earlier case, over an earlier window) enters it anew. Then it stays over the item and
/// moves within it, a pixel or two at a time and never twice to the same spot, each move a mouse
/// move event of the window, so that a hover that the window dropped, or that came before the item
/// could show its tool tip, comes again. The spots follow the item where its layout moves it.
///
/// Returns true once the tool tip is open, with the pointer still resting on the item. Otherwise
/// records a test failure that tells where the pointer rested, whether the item took the hover and
/// which tool tips were there, and returns false.
bool restPointerForToolTip(QQuickItem* item, const QString& text, int limitMs = 30000);

} // namespace zelttest
