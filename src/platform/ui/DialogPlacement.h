#pragma once
// Dialogs open centred over the main window, or over the screen when there is none.
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace pd {

// The window the program's dialogs centre over; nullptr when there is none.
void SetApplicationMainWindow(QWidget* window);
QWidget* ApplicationMainWindow();

// Top left of a dialog of the given size centred over the owner's frame; a negative
// coordinate becomes 0.
QPoint CenteredTopLeft(const QRect& owner, const QSize& dialog);

// Top left of a window of the given size beside the owner's frame, inside the available
// area: right of the owner when it fits there, else left of it, else at the edge of the
// area on the side with more room; the tops aligned, moved up or down to stay inside.
QPoint BesideTopLeft(const QRect& owner, const QSize& window, const QRect& available);

// Moves a window beside its owner (a tool window such as a log, which must not cover it).
void PlaceBeside(QWidget* window, QWidget* owner);

// Moves the dialog: over owner when given, else over the main window, else over the
// screen's available area.
void CenterDialog(QWidget* dialog, QWidget* owner = nullptr);

}  // namespace pd
