#pragma once

#include <QValidator>

class QLineEdit;

// The input rule of an entry box: at most a number of characters (code points, not UTF-16
// units; kNoLimit for none), optionally upper case (typed and pasted text alike, ñ becoming
// Ñ) or digits only. Text inserted past the limit is cut, as a length limit cuts a paste; a
// non-digit in a digits-only box is refused.
class EditRule : public QValidator {
public:
    enum class Kind { Plain, UpperCase, Digits };
    static constexpr int kNoLimit = -1;
    EditRule(Kind kind, int maxCharacters, QObject* parent);

    State validate(QString& input, int& pos) const override;

private:
    Kind kind_;
    int max_;
};

// Gives the box its rule (the box owns it).
void applyEditRule(QLineEdit* edit, EditRule::Kind kind, int maxCharacters);
