#pragma once

class QLineEdit;

// Masks a password field, showing every character as "$".
void MaskPassword(QLineEdit* field);
