/*
 * Orders to-dos by date, priority or completion, and turns priority labels into plain numbers for
 * filtering. The three date comparisons share one helper that puts a missing date last. Unlike the
 * others, completion() gives 0 only when both are at 100 percent and a to-do is null.
 */
#include "todocompare_p.h"

#include "tali18n.h"

namespace TodoCompare {

namespace {

// The flags decide first and the values are compared only when both are set, so a caller may pass
// whatever date an undated to-do returns. Dated against undated gives -1, the reverse 1, and two
// undated ones 0.
int compareOptional(bool leftHas, const QDateTime &leftValue, bool rightHas, const QDateTime &rightValue)
{
    if (leftHas && rightHas) {
        if (leftValue < rightValue)
            return -1;
        return leftValue == rightValue ? 0 : 1;
    }
    if (leftHas)
        return -1;
    if (rightHas)
        return 1;
    return 0;
}

} // namespace

int due(const Chronex::Todo::Ptr &left, const Chronex::Todo::Ptr &right)
{
    if (!left || !right)
        return 0;
    return compareOptional(left->hasDueDate(), left->dtDue(), right->hasDueDate(), right->dtDue());
}

int start(const Chronex::Todo::Ptr &left, const Chronex::Todo::Ptr &right)
{
    if (!left || !right)
        return 0;
    return compareOptional(left->hasStartDate(), left->dtStart(), right->hasStartDate(), right->dtStart());
}

int completedDate(const Chronex::Todo::Ptr &left, const Chronex::Todo::Ptr &right)
{
    if (!left || !right)
        return 0;
    return compareOptional(left->hasCompletedDate(), left->completed(), right->hasCompletedDate(), right->completed());
}

int priority(const Chronex::Todo::Ptr &left, const Chronex::Todo::Ptr &right)
{
    if (!left || !right)
        return 0;
    if (left->priority() == right->priority())
        return 0;
    return left->priority() < right->priority() ? -1 : 1;
}

int completion(int leftPercent, int rightPercent, const Chronex::Todo::Ptr &left, const Chronex::Todo::Ptr &right)
{
    // The completion times matter only when both are at 100. Otherwise 40 against 70 gives -1, 100
    // against 40 gives 1, and 70 against 70 gives 1 in either order.
    if (leftPercent != 100 || rightPercent != 100)
        return leftPercent < rightPercent ? -1 : 1;
    if (!left || !right)
        return 0;
    return left->completed() > right->completed() ? -1 : 1;
}

QString priorityFilterKey(const QString &label)
{
    struct Word {
        const char *context;
        const char *comboContext;
        const char *text;
        int number;
    };
    // The priority combo makes its labels under the menu contexts; a
    // translation may differ between the two, so both are accepted.
    static const Word words[] = {
        {"priority is unspecified", "@action:inmenu priority is unspecified", "unspecified", 0},
        {"highest priority", "@action:inmenu highest priority", "%1 (highest)", 1},
        {"medium priority", "@action:inmenu medium priority", "%1 (medium)", 5},
        {"lowest priority", "@action:inmenu lowest priority", "%1 (lowest)", 9},
    };
    // Without a translation, "5 (medium)" matches the third entry and gives "5", while "7" matches
    // none and comes back as it is.
    for (const Word &word : words) {
        // The "unspecified" text has no place for a number, so it is translated without an
        // argument.
        const bool takesNumber = QByteArray(word.text).contains("%1");
        const QString own = takesNumber ? tali18ndc("liborvane6", word.context, word.text, word.number)
                                        : tali18ndc("liborvane6", word.context, word.text);
        const QString combo = takesNumber ? tali18ndc("liborvane6", word.comboContext, word.text, word.number)
                                          : tali18ndc("liborvane6", word.comboContext, word.text);
        if (label == own || label == combo)
            return tali18nd("liborvane6", "%1", word.number);
    }
    return label;
}

} // namespace TodoCompare
