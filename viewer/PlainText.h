#pragma once
// Paths and the output of other programs come from outside: they are shown
// as plain text, never read as markup, and a control character in a file name
// shows as a mark instead of breaking the line it stands in.

#include <QMessageBox>
#include <QString>

// `text` with every control character (a newline in a file name) replaced
// by U+FFFD, for a place that shows one line.
QString OneLine(const QString& text);

// A message box whose text (and details, when given) are plain text; waits
// for it to be closed.
void ShowPlainMessage(QWidget* parent, QMessageBox::Icon icon, const QString& text, const QString& details = {});
