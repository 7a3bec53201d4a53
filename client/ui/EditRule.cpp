#include "ui/EditRule.h"

#include <QLineEdit>

EditRule::EditRule(Kind kind, int maxCharacters, QObject* parent)
    : QValidator(parent), kind_(kind), max_(maxCharacters)
{
}

QValidator::State EditRule::validate(QString& input, int& pos) const
{
    if (kind_ == Kind::Digits) {
        for (QChar c : input)
            if (c < u'0' || c > u'9')
                return Invalid;
    }
    if (kind_ == Kind::UpperCase) {
        // Upper-case the text before and after the cursor apart, so the cursor keeps its
        // place when a letter grows (ß becomes SS).
        const QString before = input.left(pos).toUpper();
        input = before + input.mid(pos).toUpper();
        pos = int(before.size());
    }
    if (max_ == kNoLimit)
        return Acceptable;
    qsizetype excess = input.toUcs4().size() - max_;
    if (excess <= 0)
        return Acceptable;
    // Cut the excess from the end of what was just inserted (the text before the cursor).
    qsizetype cut = pos;
    while (excess > 0 && cut > 0) {
        --cut;
        if (cut > 0 && input.at(cut).isLowSurrogate() && input.at(cut - 1).isHighSurrogate())
            --cut;
        --excess;
    }
    if (excess > 0)
        return Invalid;
    input.remove(cut, pos - cut);
    pos = int(cut);
    return Acceptable;
}

void applyEditRule(QLineEdit* edit, EditRule::Kind kind, int maxCharacters)
{
    // The box itself takes room for characters outside the basic plane (two units each)
    // and for letters that grow when upper-cased; the rule counts characters.
    if (maxCharacters != EditRule::kNoLimit)
        edit->setMaxLength(maxCharacters * 4);
    edit->setValidator(new EditRule(kind, maxCharacters, edit));
}
