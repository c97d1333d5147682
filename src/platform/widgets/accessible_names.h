#pragma once

#include <QString>
#include <QWidget>

namespace quira::platform {

// A label's text as a screen reader says it: without the mnemonic's '&', the blanks and marks in front
// of its words (a length's inch mark), the blanks after them and the colon after it.
QString SpokenLabel(const QString& text);

// Names each field of dialog (an edit, a list, a drop-down) that a label is the buddy of, and has no
// name yet, by that label: a list has no name of its own, and a drop-down would otherwise be called by
// what it shows.
void NameFieldsByLabels(QWidget& dialog);

// Makes a drop-down's name its own accessible name, else its label's, as for any other field: Qt's own
// gives the value it shows on this platform, and leaves the label to a relation that not every screen
// reader reads. Once is enough for the program; later calls do nothing.
void UseNamedDropDowns();

}  // namespace quira::platform
