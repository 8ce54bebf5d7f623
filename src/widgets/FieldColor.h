#pragma once

class QWidget;

// Gives an edit field the window colour (editable look) or the button-face colour as background.
void SetFieldColor(QWidget* field, bool windowColor);
