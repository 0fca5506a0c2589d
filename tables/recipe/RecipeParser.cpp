#include "tables/recipe/RecipeParser.h"

#include "lib/mduLibNumbers.h"
#include "tables/recipe/RecipeTextReader.h"

#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace cw::recipeimport {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

QStringView trimBlanks(QStringView text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && text[from] == u' ')
        ++from;
    while (to > from && text[to - 1] == u' ')
        --to;
    return text.sliced(from, to - from);
}

bool isBlank(QStringView text)
{
    for (QChar c : text)
        if (c != u' ')
            return false;
    return true;
}

// A number with blanks around it allowed, either decimal mark: the quantity column of an
// ingredient line. The locale plays no part, so a file reads the same everywhere.
bool isNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^ *[+-]?(\\d+([.,]\\d*)?|[.,]\\d+) *$"));
    return number.match(text).hasMatch();
}

// Appends in place: a recipe's text grows by one line at a time, and a copy per line would
// make reading a long text quadratic in its size.
void appendLine(QString& text, QStringView line)
{
    const QStringView trimmed = trimBlanks(line);
    if (trimmed.isEmpty())
        return;
    // Every text is built of trimmed lines, so a text that is not empty is not blank.
    if (!text.isEmpty())
        text += kCrLf;
    text += trimmed;
}

QString textAfterColon(const QString& line)
{
    const qsizetype colon = line.indexOf(u':');
    return colon < 0 ? line : line.mid(colon + 1);
}

bool hasAny(const QString& line, std::initializer_list<const char*> labels)
{
    for (const char* label : labels)
        if (line.contains(QLatin1String(label)))
            return true;
    return false;
}

// "MMMMM----- Recipe via Meal-Master (tm) v8.05" and "---------- Recipe via Meal-Master".
bool isHeaderLine(const QString& line)
{
    return (line.contains(QLatin1String("MMMMM")) || line.contains(QLatin1String("-----")))
        && (line.contains(QLatin1String("Meal-Master")) || line.contains(QLatin1String("Recipe via")));
}

// "MMMMM" or "-----" alone: the end of a Meal-Master recipe. Longer runs with a word in them
// ("MMMMM-----SAUCE-----") are sub-headings inside a recipe.
bool isEndLine(const QString& line)
{
    const QString t = line.trimmed();
    return t == QLatin1String("MMMMM") || t == QLatin1String("-----");
}

bool hasContent(const ParsedRecipe& r)
{
    if (!r.description.isEmpty() || !r.ingredients.isEmpty() || !r.instructions.isEmpty())
        return true;
    for (const QStringList& list : r.classes)
        if (!list.isEmpty())
            return true;
    return false;
}

// A comma list that runs over several lines is one list: each line break stands for a comma
// unless the line already ends with one.
QString listText(const QString& text)
{
    QStringList parts;
    for (const QString& line : text.split(kCrLf)) {
        QString part = line.trimmed();
        while (part.endsWith(u','))
            part.chop(1);
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(u',');
}

QString shortName(const QString& name)
{
    return name.size() > 60 ? name.left(57) + QStringLiteral("...") : name;
}

// The Meal-Master ingredient layout, for one column: the amount right-aligned in 7
// characters, a blank, the unit in 2, a blank, the text. In two-column recipes the right
// column starts at character 42. An amount is a number, a fraction, a mixed number or a
// range of those ("1-2", "8-10", "1/2-1"); a line may hold a unit without an amount
// ("pn Salt") or an amount alone.
constexpr qsizetype kRightColumn = 41;
constexpr int kMostShift = 4;   // blocks written a few columns left or right of the layout

bool isAmount(QStringView text)
{
    // A number: whole, decimal, a fraction, a mixed number, or with a fraction sign ("1½").
    static const QString number =
        QStringLiteral("(?:\\d+(?:[.,]\\d+)?|[.,]\\d+|\\d+/\\d+|\\d+ \\d+/\\d+|\\d*[\\x{00BC}-\\x{00BE}\\x{2150}-\\x{215E}])");
    static const QRegularExpression amount(u'^' + number + QStringLiteral("(?:-") + number + QStringLiteral(")?$"));
    return amount.match(text).hasMatch();
}

// Meal-Master's unit codes, for a line without an amount: with one, any one or two letters
// are a unit, but alone only these tell "pn Salt" from a sentence.
bool isUnitCode(QStringView unit)
{
    static const char* const units[] = {"x",  "sm", "md", "lg", "cn", "pk", "pn", "dr", "ds", "ct", "bn", "sl",
                                        "ea", "t",  "ts", "T",  "tb", "fl", "c",  "pt", "qt", "ga", "oz", "lb",
                                        "ml", "cb", "cl", "dl", "l",  "mg", "cg", "dg", "g",  "kg"};
    for (const char* u : units)
        if (unit == QLatin1String(u))
            return true;
    return false;
}

enum class Cell { None, Amount, Unit, TextOnly };

// How `cell` (text from a column's first character) fits the layout when it is written
// `shift` characters to the right of it (left when negative).
Cell layoutCell(QStringView cell, int shift)
{
    const auto blankAt = [&](qsizetype i) { return i < 0 || i >= cell.size() || cell[i] == u' '; };
    const qsizetype amountEnd = 7 + shift;
    if (amountEnd <= 0 || trimBlanks(cell).isEmpty())
        return Cell::None;
    const QStringView amount = trimBlanks(cell.left(amountEnd));
    if (!amount.isEmpty() && (blankAt(amountEnd - 1) || !isAmount(amount)))
        return Cell::None;
    if (!blankAt(amountEnd) || !blankAt(amountEnd + 3))
        return Cell::None;
    const QStringView unit = trimBlanks(cell.mid(amountEnd + 1, 2));
    for (QChar c : unit)
        if (!c.isLetter())
            return Cell::None;
    if (!unit.isEmpty() && blankAt(amountEnd + 1))
        return Cell::None;   // a unit starts its field
    const QStringView field = cell.size() > amountEnd + 4 ? cell.sliced(amountEnd + 4) : QStringView();
    const QStringView text = trimBlanks(field);
    if (!text.isEmpty() && field.front() == u' ')
        return Cell::None;   // the text starts its field
    // Off the standard columns, only Meal-Master's own units make an ingredient: a direction line
    // such as "  2 to 4 days before serving" holds a figure, a two-letter word and a text at the
    // places an ingredient a few columns left would hold them.
    if (!amount.isEmpty())
        return shift == 0 || unit.isEmpty() || isUnitCode(unit) ? Cell::Amount : Cell::None;
    if (!unit.isEmpty())
        return isUnitCode(unit) ? Cell::Unit : Cell::None;
    return text.isEmpty() ? Cell::None : Cell::TextOnly;
}

// The heading of a section line ("MMMMM-----TOMATO SAUCE-----", "-----FILLING-----"): the
// words between the dashes; empty for a line of dashes alone.
QString sectionHeading(QStringView line)
{
    QStringView t = trimBlanks(line);
    if (t.startsWith(QLatin1String("MMMMM")))
        t = t.sliced(5);
    const auto decoration = [](QChar c) { return c == u'-' || c == u'=' || c == u' '; };
    while (!t.isEmpty() && decoration(t.front()))
        t = t.sliced(1);
    while (!t.isEmpty() && decoration(t.back()))
        t.chop(1);
    return t.toString();
}

// "  :          bacon -- cooked to crisp": a ":" alone in the amount and unit columns, then the
// text at or after the ingredient text's column (character 12).
bool isColonContinuation(const QString& line)
{
    const qsizetype colon = line.indexOf(u':');
    if (colon < 0 || colon >= 10 || !isBlank(QStringView(line).left(colon)))
        return false;
    qsizetype text = colon + 1;
    while (text < line.size() && line[text] == u' ')
        ++text;
    return text >= 11 && text < line.size();
}

// "  1.   Chop finely..." or "  2. Stir": a step number, a point and the step's words. Written
// where an amount would stand, it reads as an ingredient of amount "1." to the column tests; no
// amount ends in a point, and a right-aligned amount ends on the amount column's last place.
bool isNumberedStep(QStringView line)
{
    qsizetype i = 0;
    while (i < line.size() && line[i] == u' ')
        ++i;
    const qsizetype digits = i;
    while (i < line.size() && line[i].isDigit())
        ++i;
    if (i == digits || i - digits > 2 || i >= 6 || i >= line.size() || line[i] != u'.')
        return false;
    qsizetype word = i + 1;
    if (word >= line.size() || line[word] != u' ')
        return false;
    while (word < line.size() && line[word] == u' ')
        ++word;
    return word < line.size() && line[word].isLetter();
}

// A sentence that may begin the directions although it stands among the ingredients: a capital
// letter, three words or more, and no amount, unit, label, heading or run-on mark. Whether it
// does is told by the line after it (continuesSentence).
bool mayBeginSentence(QStringView line)
{
    const QStringView t = trimBlanks(line);
    if (t.isEmpty() || !t.front().isUpper() || t.contains(u':') || t.contains(QLatin1String("-----"))
        || t.contains(QLatin1String("MMMMM")))
        return false;
    const QList<QStringView> words = t.split(u' ', Qt::SkipEmptyParts);
    return words.size() >= 3 && words.front().size() > 1 && !isUnitCode(words.front());
}

// Where a sentence that may begin the directions starts after a gap of three blanks or more,
// behind an ingredient on the same line ("2-2 1/2 tb very cold water      The low-calorie rice
// pudding flan is so"); 0 when there is none.
qsizetype sentenceAfterGap(QStringView line)
{
    qsizetype end = line.size();
    while (end > 0 && line[end - 1] == u' ')
        --end;
    const qsizetype gap = line.left(end).lastIndexOf(QLatin1String("   "));
    // A numbered step's words stand after a gap too ("  1.        Rub the butter...").
    if (gap <= 0 || isBlank(line.left(gap)) || isNumberedStep(line))
        return 0;
    qsizetype tail = gap;
    while (tail < end && line[tail] == u' ')
        ++tail;
    return mayBeginSentence(line.sliced(tail)) ? tail : 0;
}

// A line that carries on the sentence of the line above: it starts with a small letter. An
// ingredient never does: it starts with its amount, its unit, or a capital, and runs on with "-".
bool continuesSentence(QStringView line)
{
    const QStringView t = trimBlanks(line);
    return !t.isEmpty() && t.front().isLower();
}

// A heading names a part ("SAUCE", "For the filling"); "~-------" and the like only separate.
bool isHeadingText(const QString& heading)
{
    for (QChar c : heading)
        if (c.isLetterOrNumber())
            return true;
    return false;
}

bool isTemplateLine(const QString& line)
{
    const qsizetype open = line.indexOf(QLatin1String("<%"));
    return open >= 0 && line.indexOf(QLatin1String("%>"), open + 2) >= 0;
}

} // namespace

QString ExpandTabs(const QString& line)
{
    if (!line.contains(u'\t'))
        return line;
    QString out;
    out.reserve(line.size() + 16);
    for (QChar c : line) {
        if (c == u'\t') {
            do
                out += u' ';
            while (out.size() % 8 != 0);
        } else {
            out += c;
        }
    }
    return out;
}

QStringList BadStringsFromLines(const QStringList& lines)
{
    QString joined;
    for (const QString& line : lines)
        if (!line.isEmpty())
            joined += line;
    QStringList pieces = joined.split(u',');
    pieces.removeLast();
    pieces.removeAll(QString());   // an empty bad string would skip every line
    return pieces;
}

// A recipe text's quantity is written with a point whatever the reader's locale ("1.5", "1 1/2"),
// and the patterns below take only its digits, sign and point: the C form.
static double cNumber(const QString& digits)
{
    double value = 0;
    return mduLib::ReadCNumber(digits, value) ? value : 0;
}

bool LeadingQuantity(const QString& text, double& quantity)
{
    static const QRegularExpression mixed(QStringLiteral("^\\s*(\\d+)\\s+(\\d+)\\s*/\\s*(\\d+)"));
    static const QRegularExpression fraction(QStringLiteral("^\\s*(\\d+)\\s*/\\s*(\\d+)"));
    static const QRegularExpression decimal(QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)"));
    QRegularExpressionMatch m = mixed.match(text);
    if (m.hasMatch() && cNumber(m.captured(3)) != 0) {
        quantity = cNumber(m.captured(1)) + cNumber(m.captured(2)) / cNumber(m.captured(3));
        return true;
    }
    m = fraction.match(text);
    if (m.hasMatch() && cNumber(m.captured(2)) != 0) {
        quantity = cNumber(m.captured(1)) / cNumber(m.captured(2));
        return true;
    }
    m = decimal.match(text);
    if (m.hasMatch()) {
        quantity = cNumber(m.captured(0));
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------

RecipeTextParser::RecipeTextParser(QStringList badStrings, RecipeSink recipes, ProblemSink problems)
    : m_badStrings(std::move(badStrings)), m_recipes(std::move(recipes)), m_problems(std::move(problems))
{
}

bool RecipeTextParser::isBadLine(const QString& line) const
{
    for (const QString& bad : m_badStrings)
        if (line.contains(bad))
            return true;
    return false;
}

void RecipeTextParser::reset(int lineNumber)
{
    m_current = ParsedRecipe();
    m_section = None;
    m_ingredientMark = false;
    m_instructionMark = false;
    m_fromHeader = false;
    m_template = false;
    m_startLine = lineNumber;
    m_left.clear();
    m_right.clear();
    m_twoColumns = false;
    m_shift = 0;
}

void RecipeTextParser::flushColumns()
{
    for (const QString& cell : std::as_const(m_left))
        appendLine(m_current.ingredients, cell);
    for (const QString& cell : std::as_const(m_right))
        appendLine(m_current.ingredients, cell);
    m_left.clear();
    m_right.clear();
    m_twoColumns = false;
}

void RecipeTextParser::closeRecipe(int lineNumber, bool endLineSeen)
{
    flushColumns();
    if (!m_current.name.trimmed().isEmpty()) {
        const QString name = shortName(m_current.name);
        if (m_template) {
            // A page generator's pattern with "<%= title %>" where the recipe's words belong.
            m_problems({m_startLine, u'"' + name + QStringLiteral("\" looks like a template (it holds <% %> "
                                                                  "placeholders), not a recipe; skipped")});
        } else {
            if (m_fromHeader && !endLineSeen)
                m_problems({m_startLine, QStringLiteral("\"%1\" has no end line; stored as far as it goes").arg(name)});
            if (m_fromHeader && m_current.ingredients.isEmpty())
                m_problems({m_startLine, QStringLiteral("\"%1\" has no ingredients; stored, check it").arg(name)});
            m_current.line = m_startLine;
            m_recipes(std::move(m_current));
        }
    } else if (hasContent(m_current)) {
        const int last = qMax(m_startLine, lineNumber);
        m_problems({m_startLine, m_startLine == last
                                     ? QStringLiteral("text without a recipe name skipped")
                                     : QStringLiteral("text without a recipe name skipped (lines %1 to %2)")
                                           .arg(m_startLine)
                                           .arg(last)});
    }
    reset(lineNumber + 1);
}

void RecipeTextParser::appendClasses(int classIndex, const QString& text)
{
    for (const QString& piece : text.split(u',')) {
        const QString name = piece.trimmed();
        if (!name.isEmpty())
            m_current.classes[classIndex].append(name);
    }
}

bool RecipeTextParser::fitsLayout(QStringView line)
{
    // The block's own offset first; only a line with an amount shows that a block moved.
    for (int shift : {m_shift, 0, -1, 1, -2, 2, -3, 3, -kMostShift, kMostShift}) {
        const Cell cell = layoutCell(line, shift);
        if (cell == Cell::None || (shift != m_shift && cell != Cell::Amount))
            continue;
        m_shift = shift;
        return true;
    }
    return false;
}

void RecipeTextParser::addIngredientLine(const QString& line)
{
    const QStringView view(line);
    if (trimBlanks(view).isEmpty()) {
        flushColumns();
        return;
    }
    // Two columns: the right one starts at character 42 (with the block's offset), after at
    // least two blanks. A right-hand text without an amount or unit is a cell too: thirteen
    // blanks in a row never stand inside one ingredient.
    const qsizetype right = kRightColumn + m_shift;
    QStringView leftCell, rightCell;
    if (view.size() > right && isBlank(view.sliced(right - 2, 2)) && layoutCell(view.sliced(right), 0) != Cell::None
        && (m_twoColumns || !trimBlanks(view.left(right)).isEmpty())) {
        leftCell = view.left(right);
        rightCell = view.sliced(right);
    } else if (const QString second = line.mid(45, 3); isNumber(second) || second.contains(u'/')) {
        // A second amount in characters 46 to 48 where the layout above does not fit.
        leftCell = view.left(45);
        rightCell = view.sliced(45);
    }
    if (!rightCell.isEmpty()) {
        // Meal-Master fills the left column first: the rows are collected and the columns
        // written one after the other when the block ends, so an entry keeps its "-" lines and
        // a long entry at the foot of the left column runs on at the top of the right.
        m_twoColumns = true;
        if (!trimBlanks(leftCell).isEmpty())
            m_left.append(trimBlanks(leftCell).toString());
        m_right.append(trimBlanks(rightCell).toString());
        m_rowInColumns = true;
    } else if (m_twoColumns) {
        m_left.append(trimBlanks(view).toString());
        m_rowInColumns = true;
    } else {
        appendLine(m_current.ingredients, line);
    }
}

void RecipeTextParser::addLine(const QString& rawLine, int lineNumber)
{
    // DOS ends a file with 0x1A, also straight after "MMMMM" and between files joined into one:
    // it is no text.
    QString line = ExpandTabs(rawLine);
    line.remove(QChar(0x1A));
    if (m_heldLine >= 0) {
        const int heldLine = std::exchange(m_heldLine, -1);
        const QString held = std::exchange(m_held, QString());
        if (continuesSentence(line)) {
            // The held sentence runs on here: the directions began with it, though it stood where
            // an ingredient's text would ("The rice pudding flan is so" / "good that ..."), or
            // behind the last ingredient on its line.
            const qsizetype split = std::exchange(m_heldSplit, 0);
            if (split > 0)
                readOne(held.left(split), heldLine);
            flushColumns();
            appendLine(m_current.instructions, QStringView(held).sliced(split));
            m_instructionMark = true;
        } else {
            m_heldSplit = 0;
            readOne(held, heldLine);
        }
    }
    // A sentence among the ingredients, alone on its line or behind an ingredient, waits for the
    // next line, which tells whether it starts the directions; anything else is read as it comes.
    if (!m_instructionMark && m_ingredientMark && (m_section == None || m_section == Description || m_section == Instructions)
        && !isBadLine(line)) {
        const bool whole = mayBeginSentence(line);
        const qsizetype split = whole ? 0 : sentenceAfterGap(line);
        if (whole || split > 0) {
            m_held = line;
            m_heldLine = lineNumber;
            m_heldSplit = split;
            return;
        }
    }
    readOne(line, lineNumber);
}

void RecipeTextParser::readOne(const QString& line, int lineNumber)
{
    m_rowInColumns = false;
    readLine(line, lineNumber);
    // Any line that is no row of a two-column block ends the block.
    if (!m_rowInColumns)
        flushColumns();
}

void RecipeTextParser::readLine(const QString& line, int lineNumber)
{
    const QStringView trimmed = trimBlanks(line);
    m_lastLine = lineNumber;

    // A Meal-Master header or end line closes the recipe in hand, with or without its name.
    if (isHeaderLine(line)) {
        closeRecipe(lineNumber - 1, false);
        m_fromHeader = true;
        m_startLine = lineNumber;
        return;
    }
    if (isEndLine(line)) {
        closeRecipe(lineNumber, true);
        return;
    }
    if (isTemplateLine(line))
        m_template = true;

    // 1: a name starts a recipe; whatever was read before it belongs to the recipe before.
    if (hasAny(line, {"Name:", "Title:"})) {
        const bool fromHeader = m_fromHeader && m_current.name.trimmed().isEmpty();
        const int start = fromHeader ? m_startLine : lineNumber;
        const bool isTemplate = m_template && m_current.name.trimmed().isEmpty();
        if (!m_current.name.trimmed().isEmpty() || hasContent(m_current))
            closeRecipe(lineNumber - 1, false);
        reset(start);
        m_fromHeader = fromHeader;
        m_template = isTemplate || isTemplateLine(line);
        m_section = Name;
        m_current.name = trimBlanks(textAfterColon(line)).toString();
        return;
    }
    // 2
    if (hasAny(line, {"Description:", "Categories:"})) {
        m_section = Description;
        m_current.description = trimBlanks(textAfterColon(line)).toString();
        return;
    }
    // 3 to 5: serving, yield and times join the description on lines of their own; inside the
    // directions they are the author's words there ("Yield: 2 dozen" after the baking) and stay.
    struct DescriptionLabel { std::initializer_list<const char*> labels; std::initializer_list<const char*> exact; };
    const DescriptionLabel descriptionLabels[] = {
        {{"Serving:", "Yield:", "Servings:"}, {"Serving:", "Servings:"}},
        {{"Preparing Time:"}, {"Preparing Time:"}},
        {{"Cook Time:"}, {"Cook Time:"}},
    };
    for (const DescriptionLabel& d : descriptionLabels) {
        if (m_instructionMark || !hasAny(line, d.labels))
            continue;
        appendLine(m_current.description, line);
        m_section = Description;
        for (const char* exact : d.exact)
            if (trimmed == QLatin1String(exact))
                m_ingredientMark = false;
        return;
    }
    // 6, 7
    if (line.contains(QLatin1String("Ingredients:"))) {
        m_section = Ingredients;
        m_ingredientMark = false;
        return;
    }
    if (hasAny(line, {"Instructions:", "Procedures:"})) {
        m_section = Instructions;
        return;
    }
    // 8: class names follow one per line; names after the label on its own line count too.
    static const char* const classLabels[] = {"Cuisine:", "Course:", "Cooking Method:", "Season/Occasion:", "Special Diet:"};
    for (int i = 0; i < 5; ++i) {
        const QLatin1String label(classLabels[i]);
        const qsizetype at = line.indexOf(label);
        if (at < 0)
            continue;
        m_section = FirstClass + i;
        if (trimmed == label)
            m_ingredientMark = false;
        appendClasses(i, line.mid(at + label.size()));
        return;
    }
    // 9: bad strings are skipped. A section line ("MMMMM-----SAUCE-----") is a heading of the
    // part after it, in the ingredients or, once the directions began, in them; a line of
    // dashes with no word in it ("-----", "  ~-------") only separates and is skipped.
    if (isBadLine(line)) {
        m_section = None;
        return;
    }
    if (line.contains(QLatin1String("MMMMM")) || line.contains(QLatin1String("-----"))) {
        const QString heading = sectionHeading(line);
        if (!isHeadingText(heading)) {
            m_section = None;
            return;
        }
        flushColumns();
        appendLine(m_instructionMark ? m_current.instructions : m_current.ingredients,
                   heading.endsWith(u':') ? heading : heading + u':');
        return;
    }
    // 10: an ingredient line: the old column tests (blank to character 11, a "-" that starts a
    // word at 12, an amount in 1 to 7) or the layout (a unit without an amount, a range, a block
    // a few columns off). The "-" at 12 must follow a blank: in "  1. In a 2-quart pitcher" it
    // is a hyphen inside the first step's words.
    // A line that only a ":" stands before, at the ingredient text's column, runs on the
    // ingredient above it ("  :          bacon -- cooked to crisp"), as a "-" line does.
    if (!m_instructionMark && m_ingredientMark && isColonContinuation(line)) {
        QString runOn = line;
        runOn[runOn.indexOf(u':')] = u' ';
        addIngredientLine(runOn);
        return;
    }
    // A numbered step begins the directions, however far it is indented; under an explicit
    // "Ingredients:" label the lines are the ingredients, numbered or not.
    if (!m_instructionMark && m_section != Ingredients && isNumberedStep(line)) {
        appendLine(m_current.instructions, line);
        m_instructionMark = true;
        return;
    }
    if (!m_instructionMark) {
        const QString first7 = line.left(7);
        const bool dashWord = line.mid(11, 1) == QLatin1String("-") && line.at(10) == u' ';
        const bool oldRule = isBlank(QStringView(line).left(11)) || dashWord || first7.contains(u'/') || isNumber(first7);
        const bool layout = !trimmed.isEmpty() && fitsLayout(line);
        if (oldRule || layout) {
            addIngredientLine(line);
            m_ingredientMark = true;
            return;
        }
    }
    // 11, 12
    if (isBlank(QStringView(line).left(2)) || (m_ingredientMark && !line.isEmpty())) {
        appendLine(m_current.instructions, line);
        m_instructionMark = true;
        return;
    }
    // 13
    switch (m_section) {
    case Name:
        // A name running on to a second line stays one line: it lists in a one-line box.
        if (!trimmed.isEmpty()) {
            if (!m_current.name.isEmpty())
                m_current.name += u' ';
            m_current.name += trimmed;
        }
        break;
    case Description: appendLine(m_current.description, line); break;
    case Ingredients:
        flushColumns();
        appendLine(m_current.ingredients, line);
        break;
    case Instructions: appendLine(m_current.instructions, line); break;
    case None: break;
    default:
        if (m_section >= FirstClass && m_section < FirstClass + 5)
            appendClasses(m_section - FirstClass, line);
        break;
    }
}

void RecipeTextParser::finish()
{
    if (m_heldLine >= 0) {
        const int heldLine = std::exchange(m_heldLine, -1);
        m_heldSplit = 0;
        readOne(std::exchange(m_held, QString()), heldLine);
    }
    closeRecipe(m_lastLine, false);
}

ParseResult ParseRecipeText(QByteArrayView bytes, const QStringList& badStrings)
{
    ParseResult result;
    RecipeTextParser parser(
        badStrings, [&](ParsedRecipe&& r) { result.recipes.append(std::move(r)); },
        [&](ImportProblem&& p) { result.problems.append(std::move(p)); });
    recipetext::ForEachLine(bytes, [&](const QString& line, int number) {
        parser.addLine(line, number);
        return true;
    });
    parser.finish();
    if (result.recipes.isEmpty())
        result.problems.append({0, QStringLiteral("no recipe found")});
    return result;
}

// ---------------------------------------------------------------------------------------------

MappedRecipeReader::MappedRecipeReader(const SettingsArray& mapping, RecipeSink recipes, ProblemSink problems)
    : m_recipes(std::move(recipes)), m_problems(std::move(problems))
{
    // Row 0 stands for "no label met yet": what comes before the first label is dropped there.
    m_rows.append(SettingRecord());
    m_rows.append(mapping);
    m_collected.resize(m_rows.size());
    m_labelRow.resize(m_rows.size());
    for (int i = 1; i < m_rows.size(); ++i) {
        // A blank line or a line without "=" would match every text and swallow the file, and
        // TerminateChar belongs to the web reader: neither is a label here.
        const QString key = m_rows[i].key.trimmed().toLower();
        m_labelRow[i] = !m_rows[i].value.isEmpty() && key != QLatin1String("terminatechar");
    }
    m_nameRow = firstRow("Name");
    m_ingredientsRow = firstRow("Ingredients");
}

int MappedRecipeReader::firstRow(const char* key) const
{
    const QString sought = QString::fromLatin1(key).toLower();
    for (int i = 1; i < m_rows.size(); ++i)
        if (m_rows[i].key.trimmed().toLower() == sought)
            return i;
    return 0;
}

void MappedRecipeReader::clearCollected()
{
    for (QString& text : m_collected)
        text.clear();
}

void MappedRecipeReader::storeOrReport(int lineNumber)
{
    // Lines that ran on under the name stay one line: a name lists in a one-line box.
    const QString name = QString(collected(m_nameRow)).replace(kCrLf, QStringLiteral(" ")).trimmed();
    const bool anything = std::any_of(m_collected.cbegin(), m_collected.cend(), [](const QString& t) { return !t.isEmpty(); });
    if (!anything)
        return;
    if (name.isEmpty()) {
        m_problems({m_recipeLine ? m_recipeLine : lineNumber, QStringLiteral("text without a recipe name skipped")});
        return;
    }
    if (collected(m_ingredientsRow).trimmed().isEmpty()) {
        m_problems({m_recipeLine, QStringLiteral("\"%1\" has no ingredients; skipped").arg(shortName(name))});
        return;
    }
    ParsedRecipe r;
    r.line = m_recipeLine;
    r.name = name;
    for (int i = 1; i < m_rows.size(); ++i) {
        if (!m_labelRow[i] || m_rows[i].key != QLatin1String("Description") || m_collected[i].isEmpty())
            continue;
        r.description += m_rows[i].value + m_collected[i];
        if (!isBlank(m_collected[i]))
            r.description += kCrLf;
    }
    r.ingredients = collected(m_ingredientsRow);
    r.instructions = collected(firstRow("Instructions"));
    for (int c = 0; c < 5; ++c)
        for (const QString& piece : listText(collected(firstRow(kClassTables[c]))).split(u','))
            if (!piece.trimmed().isEmpty())
                r.classes[c].append(piece.trimmed());
    r.shoppingItems = listText(collected(firstRow("ShoppingItems")));
    r.mealItems = listText(collected(firstRow("MealItems")));
    m_recipes(std::move(r));
}

bool MappedRecipeReader::addLine(const QString& rawLine, int lineNumber)
{
    if (rawLine.contains(QLatin1String("Meal-Master")))
        return false;
    const QString line = trimBlanks(rawLine).toString();
    if (line.isEmpty())
        return true;
    int found = 0;
    qsizetype at = -1;
    for (int i = 1; i < m_rows.size() && !found; ++i) {
        if (!m_labelRow[i])
            continue;
        at = line.indexOf(m_rows[i].value);
        if (at >= 0)
            found = i;
    }
    if (found && found == m_nameRow) {
        storeOrReport(lineNumber);
        clearCollected();
        m_recipeLine = lineNumber;
    }
    if (found) {
        m_current = found;
        // The text behind the label, wherever the label stands in the line.
        const QString rest = line.mid(at + m_rows[found].value.size());
        if (line != m_rows[found].value)
            m_collected[found] += rest;
        return true;
    }
    int row = m_current;
    if (row == 1 && !m_collected[1].isEmpty() && m_rows.size() > 2)
        row = 2;
    if (row <= 0)
        return true;
    // The text behind a label ends its line: the next line must not run into it ("2 eggs1 cup").
    if (!m_collected[row].isEmpty() && !m_collected[row].endsWith(kCrLf))
        m_collected[row] += kCrLf;
    m_collected[row] += line + kCrLf;
    return true;
}

void MappedRecipeReader::finish()
{
    storeOrReport(m_recipeLine);
    clearCollected();
    m_current = 0;
}

} // namespace cw::recipeimport
