/*
 * Shows outside text literally: OneLine swaps each control character for a replacement mark, and
 * ShowPlainMessage runs a modal box that does not read markup.
 */
#include "PlainText.h"

QString OneLine(const QString& text) {
    QString line = text;
    for (QChar& c : line) {
        if (c.category() == QChar::Other_Control) c = QChar::ReplacementCharacter;
    }
    return line;
}

void ShowPlainMessage(QWidget* parent, QMessageBox::Icon icon, const QString& text, const QString& details) {
    // Without a parent, the box has an empty title and no owner window.
    QMessageBox box(icon, parent ? parent->windowTitle() : QString(), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    if (!details.isEmpty()) box.setDetailedText(details);  // shown as plain text by the box
    box.exec();
}
