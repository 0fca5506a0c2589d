// Turns one table description (tables/<group>/<clsName>.tbl) into the table class: a header and
// a source with every member of the table-class pattern, forwarding to the class's own clsTable.
// With --registry it writes instead the list of all table classes (name, table, columns, a
// factory) that the consistency tests and the by-name callers walk.
//
// The grammar is documented in tables/README.md. Every attribute is named, and anything the
// generator does not know stops the build with the file and line: a silently ignored typo
// would give a class without the member the author meant to have.

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Failure {
    std::string message;
};

[[noreturn]] void fail(const std::string& file, int line, const std::string& message)
{
    std::ostringstream s;
    s << file;
    if (line > 0)
        s << ':' << line;
    s << ": error: " << message;
    throw Failure{s.str()};
}

std::string trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

std::vector<std::string> splitList(const std::string& s)
{
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == ',') {
            out.push_back(trim(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!trim(cur).empty() || !out.empty())
        out.push_back(trim(cur));
    out.erase(std::remove(out.begin(), out.end(), std::string()), out.end());
    return out;
}

bool isIdentifier(const std::string& s)
{
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_'))
        return false;
    return std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// Column types; the numbers are the engine's type numbers that FieldType reports.
enum class Type { Boolean = 1, Byte = 2, Integer = 3, Long = 4, Currency = 5, Single = 6, Double = 7, Date = 8, Text = 10, Memo = 12 };

const std::map<std::string, Type> kTypes = {
    {"Boolean", Type::Boolean}, {"Byte", Type::Byte},     {"Integer", Type::Integer}, {"Long", Type::Long},
    {"Currency", Type::Currency}, {"Single", Type::Single}, {"Double", Type::Double},   {"Date", Type::Date},
    {"Text", Type::Text},         {"Memo", Type::Memo},
};

// The value check an IsValid<F> member makes.
enum class Check { Numeric, Text, Memo, Date, Never };

const std::map<std::string, Check> kChecks = {
    {"Numeric", Check::Numeric}, {"Text", Check::Text}, {"Memo", Check::Memo}, {"Date", Check::Date}, {"Never", Check::Never},
};

enum class Accessors { All, FieldNameOnly };

struct Column {
    std::string name;
    Type type = Type::Long;
    int size = 0;             // Text only: the column's maximum length
    std::optional<int> max;   // the validator's maximum when it differs from the size
    Check check = Check::Numeric;
    Accessors accessors = Accessors::All;
    bool money = false;       // Put<F> stores the amount to the cent (clsTable::StoredMoney)
    int line = 0;
};

bool isNumberType(Type t)
{
    return t != Type::Text && t != Type::Memo && t != Type::Date;
}

Check defaultCheck(Type t)
{
    switch (t) {
    case Type::Text: return Check::Text;
    case Type::Memo: return Check::Memo;
    case Type::Date: return Check::Date;
    default: return Check::Numeric;
    }
}

std::string cppType(Type t)
{
    switch (t) {
    case Type::Boolean: return "qint16";
    case Type::Byte: return "quint8";
    case Type::Integer: return "qint16";
    case Type::Long: return "qint32";
    case Type::Currency: return "double";
    case Type::Single: return "float";
    case Type::Double: return "double";
    case Type::Date: return "QDateTime";
    case Type::Text: return "QString";
    case Type::Memo: return "QString";
    }
    return "QVariant";
}

std::string paramType(Type t)
{
    const std::string c = cppType(t);
    return (c == "QString" || c == "QDateTime") ? "const " + c + "&" : c;
}

std::string converter(Type t)
{
    switch (t) {
    case Type::Boolean: return "ToInt16";
    case Type::Byte: return "ToByte";
    case Type::Integer: return "ToInt16";
    case Type::Long: return "ToInt32";
    case Type::Currency: return "ToDouble";
    case Type::Single: return "ToSingle";
    case Type::Double: return "ToDouble";
    case Type::Date: return "ToDate";
    case Type::Text: return "ToText";
    case Type::Memo: return "ToText";
    }
    return "";
}

std::string typeEnum(Type t)
{
    for (const auto& [name, value] : kTypes)
        if (value == t)
            return "cw::TableColumnType::" + name;
    return "";
}

// Optional member groups, in the order the code letters are written.
const std::string kGroupLetters = "BLECSXTHMFUeRN";
const std::string kAllGroups = "BLECXTHMFURN";   // "A": everything but S and e

// Generic members that a class row may leave out ("omit:"); the optional ones go by their letters.
const std::set<std::string> kOmittable = {
    "OpenRecordSet", "Update",       "Delete",         "StartUpdate",        "GetIDByName",        "GetNameByID",
    "DuplicateName", "SeekRecord",   "Move",           "Find",               "GetRecord",          "GetRecords",
    "ExecuteSQL",    "FillList",     "FillGridSeveralCol", "FillGridSingleCol", "FillListWithFieldDef", "RecordCount",
    "PercentPosition",
};

const std::map<std::string, std::string> kRemarks = {
    {"no-field-name-accessors", "the class has no Get<F>FieldName members"},
    {"key-out-of-field-name-str", "FieldNameStr lists the columns from the second on"},
    {"fill-list-with-field-def-returns-variant", "FillListWithFieldDef returns the table object's variant"},
    {"fill-tree-view-children-takes-img-index", "FillTreeViewChildren has a fifth argument iImgIndex"},
};

struct Description {
    std::string file;
    std::string className;
    std::string table;
    std::string group;
    bool savedQuery = false;
    std::set<char> groups;
    std::set<std::string> remarks;
    std::set<std::string> omit;
    bool extended = false;
    std::optional<std::vector<std::string>> rec2str;   // column names
    std::optional<std::vector<std::string>> fieldNameStrColumns;
    std::optional<std::string> fieldNameStrText;
    std::vector<Column> columns;

    bool has(char g) const { return groups.count(g) != 0; }
    bool remark(const std::string& r) const { return remarks.count(r) != 0; }
    bool member(const std::string& m) const { return omit.count(m) == 0; }
    const Column* column(const std::string& name) const
    {
        for (const Column& c : columns)
            if (c.name == name)
                return &c;
        return nullptr;
    }
    std::string generatedClass() const { return extended ? className + "Base" : className; }
};

std::set<char> parseGroups(const std::string& file, int line, const std::string& code)
{
    std::set<char> groups;
    if (code == "none" || code.empty())
        return groups;
    bool adding = true;
    for (char c : code) {
        if (c == '+')
            adding = true;
        else if (c == '-')
            adding = false;
        else if (c == 'A') {
            for (char g : kAllGroups)
                adding ? (void)groups.insert(g) : (void)groups.erase(g);
        } else if (kGroupLetters.find(c) != std::string::npos) {
            adding ? (void)groups.insert(c) : (void)groups.erase(c);
        } else if (!std::isspace(static_cast<unsigned char>(c))) {
            fail(file, line, std::string("unknown member group letter '") + c + "' in \"" + code +
                                 "\" (known: A and " + kGroupLetters + ", with + and -)");
        }
    }
    return groups;
}

std::string unquote(const std::string& file, int line, const std::string& value)
{
    if (value.size() < 2 || value.front() != '"' || value.back() != '"')
        fail(file, line, "expected a text in double quotes, found " + value);
    return value.substr(1, value.size() - 2);
}

// One column line: { .name = "Keys", .type = Text, .size = 10 },
Column parseColumn(const std::string& file, int line, std::string text)
{
    text = trim(text);
    if (!text.empty() && text.back() == ',')
        text = trim(text.substr(0, text.size() - 1));
    if (text.size() < 2 || text.front() != '{' || text.back() != '}')
        fail(file, line, "a column is written { .name = \"...\", .type = ... }");
    const std::string body = text.substr(1, text.size() - 2);

    // Split on commas outside quotes.
    std::vector<std::string> parts;
    std::string cur;
    bool inQuote = false;
    for (char c : body) {
        if (c == '"')
            inQuote = !inQuote;
        if (c == ',' && !inQuote) {
            parts.push_back(trim(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!trim(cur).empty())
        parts.push_back(trim(cur));

    Column col;
    col.line = line;
    bool hasName = false, hasType = false, hasSize = false, hasCheck = false;
    std::set<std::string> seen;
    for (const std::string& part : parts) {
        const size_t eq = part.find('=');
        if (part.empty() || part[0] != '.' || eq == std::string::npos)
            fail(file, line, "expected .attribute = value, found \"" + part + "\"");
        const std::string attr = trim(part.substr(1, eq - 1));
        const std::string value = trim(part.substr(eq + 1));
        if (!seen.insert(attr).second)
            fail(file, line, "attribute ." + attr + " given twice");
        if (attr == "name") {
            col.name = unquote(file, line, value);
            if (!isIdentifier(col.name))
                fail(file, line, "column name \"" + col.name + "\" is not usable in member names");
            hasName = true;
        } else if (attr == "type") {
            auto it = kTypes.find(value);
            if (it == kTypes.end())
                fail(file, line, "unknown column type " + value +
                                     " (known: Boolean, Byte, Integer, Long, Single, Double, Currency, Date, Text, Memo)");
            col.type = it->second;
            hasType = true;
        } else if (attr == "size" || attr == "max") {
            char* end = nullptr;
            const long n = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || n < 0 || n > 65535)
                fail(file, line, "." + attr + " must be a whole number from 0 to 65535, found " + value);
            if (attr == "size") {
                col.size = static_cast<int>(n);
                hasSize = true;
            } else {
                col.max = static_cast<int>(n);
            }
        } else if (attr == "check") {
            auto it = kChecks.find(value);
            if (it == kChecks.end())
                fail(file, line, "unknown check " + value + " (known: Numeric, Text, Memo, Date, Never)");
            col.check = it->second;
            hasCheck = true;
        } else if (attr == "money") {
            if (value == "true")
                col.money = true;
            else if (value != "false")
                fail(file, line, ".money must be true or false, found " + value);
        } else if (attr == "accessors") {
            if (value == "All")
                col.accessors = Accessors::All;
            else if (value == "FieldNameOnly")
                col.accessors = Accessors::FieldNameOnly;
            else
                fail(file, line, "unknown accessors " + value + " (known: All, FieldNameOnly)");
        } else {
            fail(file, line, "unknown column attribute ." + attr + " (known: .name, .type, .size, .max, .check, .accessors, .money)");
        }
    }
    if (!hasName)
        fail(file, line, "a column needs .name");
    if (!hasType)
        fail(file, line, "column " + col.name + " needs .type");
    if (col.type == Type::Text && !hasSize)
        fail(file, line, "text column " + col.name + " needs .size");
    if (col.type != Type::Text && hasSize)
        fail(file, line, ".size is for text columns only (" + col.name + ")");
    if (!hasCheck)
        col.check = defaultCheck(col.type);
    if (col.money && col.type != Type::Double && col.type != Type::Currency)
        fail(file, line, ".money is for Double and Currency columns only (" + col.name + ")");
    if (col.max && col.check != Check::Text)
        fail(file, line, ".max is for columns with the text check only (" + col.name + ")");
    if (col.check == Check::Numeric && !isNumberType(col.type))
        fail(file, line, "the Numeric check needs a number column (" + col.name + ")");
    if ((col.check == Check::Text || col.check == Check::Memo || col.check == Check::Date) && isNumberType(col.type))
        fail(file, line, "a number column takes the Numeric or Never check (" + col.name + ")");
    return col;
}

Description parse(const fs::path& path)
{
    Description d;
    d.file = path.generic_string();
    std::ifstream in(path);
    if (!in)
        fail(d.file, 0, "cannot be read");

    std::set<std::string> seen;
    bool inColumns = false;
    bool hasGroups = false;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string t = trim(line);
        if (t.empty() || t[0] == '#' || t.rfind("//", 0) == 0)
            continue;
        if (inColumns) {
            d.columns.push_back(parseColumn(d.file, lineNo, t));
            continue;
        }
        const size_t colon = t.find(':');
        if (colon == std::string::npos)
            fail(d.file, lineNo, "expected \"attribute: value\", found \"" + t + "\"");
        const std::string key = trim(t.substr(0, colon));
        const std::string value = trim(t.substr(colon + 1));
        if (!seen.insert(key).second)
            fail(d.file, lineNo, "attribute " + key + " given twice");
        if (key == "class") {
            if (!isIdentifier(value))
                fail(d.file, lineNo, "class name \"" + value + "\" is no identifier");
            d.className = value;
        } else if (key == "table") {
            if (!isIdentifier(value))
                fail(d.file, lineNo, "table name \"" + value + "\" is no identifier");
            d.table = value;
        } else if (key == "kind") {
            if (value == "table")
                d.savedQuery = false;
            else if (value == "query")
                d.savedQuery = true;
            else
                fail(d.file, lineNo, "kind is table or query, found " + value);
        } else if (key == "groups") {
            d.groups = parseGroups(d.file, lineNo, value);
            hasGroups = true;
        } else if (key == "remarks") {
            for (const std::string& r : splitList(value)) {
                if (!kRemarks.count(r)) {
                    std::string known;
                    for (const auto& [name, _] : kRemarks)
                        known += (known.empty() ? "" : ", ") + name;
                    fail(d.file, lineNo, "unknown remark " + r + " (known: " + known + ")");
                }
                d.remarks.insert(r);
            }
        } else if (key == "omit") {
            for (const std::string& m : splitList(value)) {
                if (!kOmittable.count(m))
                    fail(d.file, lineNo, "omit: " + m + " is no generic member that can be left out"
                                         " (optional members go by their group letters)");
                d.omit.insert(m);
            }
        } else if (key == "extended") {
            if (value == "yes")
                d.extended = true;
            else if (value == "no")
                d.extended = false;
            else
                fail(d.file, lineNo, "extended is yes or no, found " + value);
        } else if (key == "rec2str") {
            d.rec2str = splitList(value);
        } else if (key == "fieldnamestr") {
            if (!value.empty() && value.front() == '"')
                d.fieldNameStrText = unquote(d.file, lineNo, value);
            else
                d.fieldNameStrColumns = splitList(value);
        } else if (key == "columns") {
            if (!value.empty())
                fail(d.file, lineNo, "columns: stands alone; the columns follow one per line");
            inColumns = true;
        } else {
            fail(d.file, lineNo, "unknown attribute " + key +
                                     " (known: class, table, kind, groups, remarks, omit, extended, rec2str,"
                                     " fieldnamestr, columns)");
        }
    }

    if (d.className.empty())
        fail(d.file, 0, "class: is missing");
    if (d.table.empty())
        fail(d.file, 0, "table: is missing");
    if (!hasGroups)
        fail(d.file, 0, "groups: is missing (write groups: none for a class without optional members)");
    if (path.stem().string() != d.className)
        fail(d.file, 0, "the file must be named after its class (" + d.className + ".tbl)");
    if (!seen.count("kind"))
        d.savedQuery = d.table.rfind("qry", 0) == 0;
    d.group = path.parent_path().filename().string();

    std::set<std::string> names;
    for (const Column& c : d.columns)
        if (!names.insert(c.name).second)
            fail(d.file, c.line, "column " + c.name + " listed twice");

    auto checkNames = [&](const std::vector<std::string>& list, const std::string& what) {
        for (const std::string& n : list)
            if (!d.column(n))
                fail(d.file, 0, what + " names " + n + ", which is not among the columns");
    };
    if (d.rec2str)
        checkNames(*d.rec2str, "rec2str");
    if (d.fieldNameStrColumns)
        checkNames(*d.fieldNameStrColumns, "fieldnamestr");
    if ((d.rec2str && !d.has('R')))
        fail(d.file, 0, "rec2str: given, but the class has no group R");
    if ((d.fieldNameStrColumns || d.fieldNameStrText) && !d.has('N'))
        fail(d.file, 0, "fieldnamestr: given, but the class has no group N");
    if (d.fieldNameStrText && d.remark("key-out-of-field-name-str"))
        fail(d.file, 0, "fieldnamestr: with a fixed text already says which names it holds;"
                        " drop the remark key-out-of-field-name-str");
    if ((d.has('R') || d.has('N')) && d.columns.empty())
        fail(d.file, 0, "groups R and N need columns");
    for (const Column& c : d.columns)
        if (c.accessors == Accessors::FieldNameOnly && d.remark("no-field-name-accessors"))
            fail(d.file, c.line, "column " + c.name + " has only a field-name accessor, but the class has none");
    return d;
}

// --- emitting -------------------------------------------------------------------------------

// The Name column of a table is what the name look-ups and duplicate checks compare: it is
// stored trimmed and may hold no line break.
bool isNameColumn(const Column& col)
{
    return col.name == "Name" && col.type == Type::Text;
}

std::string literal(const std::string& s)
{
    return "QStringLiteral(\"" + s + "\")";
}


std::vector<const Column*> rec2strColumns(const Description& d)
{
    std::vector<const Column*> out;
    if (d.rec2str) {
        for (const std::string& n : *d.rec2str)
            out.push_back(d.column(n));
    } else {
        for (size_t i = 1; i < d.columns.size(); ++i)
            out.push_back(&d.columns[i]);
    }
    return out;
}

std::string fieldNameStrText(const Description& d)
{
    if (d.fieldNameStrText)
        return *d.fieldNameStrText;
    std::vector<std::string> names;
    if (d.fieldNameStrColumns) {
        names = *d.fieldNameStrColumns;
    } else {
        const size_t from = d.remark("key-out-of-field-name-str") ? 1 : 0;
        for (size_t i = from; i < d.columns.size(); ++i)
            names.push_back(d.columns[i].name);
    }
    std::string out;
    for (const std::string& n : names)
        out += (out.empty() ? "" : ",") + n;
    return out;
}

struct Emitter {
    const Description& d;
    std::ostringstream h;
    std::ostringstream c;
    std::string cls;

    explicit Emitter(const Description& desc) : d(desc), cls(desc.generatedClass()) {}

    // A member: its declaration in the header and its definition in the source.
    void member(const std::string& ret, const std::string& name, const std::string& params,
                const std::string& body, bool invokable = true, const std::string& defaults = "")
    {
        // A write's answer is the only word of a failure once its box is gone: no caller may drop it.
        const bool write = name == "Update" || name == "Delete" || name == "StartUpdate" || name == "SetStatusByName";
        h << "    " << (write ? "[[nodiscard]] " : "") << (invokable ? "Q_INVOKABLE " : "") << ret << ' ' << name << '('
          << (defaults.empty() ? params : defaults) << ");\n";
        c << ret << ' ' << cls << "::" << name << '(' << params << ")\n{\n" << body << "}\n\n";
    }

    std::string t() const { return "TableLiteral()"; }

    void generic()
    {
        if (d.has('B'))
            member("void", "SetBookmarkToLastModified", "", "    m_table->SetBookmarkToLastModified();\n");
        if (d.member("OpenRecordSet"))
            member("bool", "OpenRecordSet", "const QString& sTable, qint16 iType",
                   "    return m_table->OpenRecordSet(sTable, iType);\n");
        if (d.member("Update"))
            member("bool", "Update", "", "    return m_table->Update();\n");
        if (d.member("Delete"))
            member("bool", "Delete", "", "    return m_table->Delete();\n");
        if (d.member("StartUpdate"))
            member("bool", "StartUpdate", "qint32 PrimaryKey", "    return m_table->StartUpdate(PrimaryKey);\n");
        if (d.member("GetIDByName"))
            member("qint32", "GetIDByName", "const QString& sName", "    return m_table->GetIDByName(" + t() + ", sName);\n");
        if (d.member("GetNameByID"))
            member("QString", "GetNameByID", "qint32 lID", "    return m_table->GetNameByID(" + t() + ", lID);\n");
        if (d.has('L'))
            member("qint32", "GetLastID", "", "    return m_table->GetLastID(" + t() + ");\n");
        if (d.has('E'))
            member("qint32", "GetLastEditID", "", "    return m_table->GetLastEditID(" + t() + ");\n");
        if (d.has('C'))
            member("qint32", "GetCount", "const QString& sWhere", "    return m_table->GetCount(" + t() + ", sWhere);\n");
        if (d.member("DuplicateName"))
            member("bool", "DuplicateName", "const QString& sName", "    return m_table->DuplicateName(" + t() + ", sName);\n");
        if (d.has('S')) {
            const Column* status = d.column("Status");
            std::string body =
                "    const qint32 key = GetIDByName(sName);\n"
                "    // Reopened as a table-type set also when no row has the name: StartUpdate seeks on it.\n"
                "    OpenRecordSet(" + t() + ", 1);\n"
                "    if (key == -1)\n"
                "        return false;\n"
                "    if (!StartUpdate(key))\n"
                "        return false;\n";
            if (status)
                body += "    m_table->PutField(" + literal("Status") + ", sStatus);\n";
            else
                body += "    Q_UNUSED(sStatus);\n";
            body += "    return Update();\n";
            member("bool", "SetStatusByName", "const QString& sName, const QString& sStatus", body);
        }
        if (d.has('X'))
            member("bool", "IDExists", "qint32 ID", "    return m_table->IDExists(ID);\n");
        if (d.member("SeekRecord"))
            member("bool", "SeekRecord", "const QString& sIndexName, const QString& sSeekFor",
                   "    return m_table->SeekRecord(sIndexName, sSeekFor);\n");
        if (d.member("Move"))
            member("bool", "Move", "const QString& sDirection", "    return m_table->MoveRecord(sDirection);\n");
        if (d.member("Find"))
            member("bool", "Find", "const QString& sDirection, const QString& sToBeFind",
                   "    return m_table->FindRecord(sDirection, sToBeFind);\n");
        if (d.member("GetRecord"))
            member("bool", "GetRecord", "const QString& Index, const QString& Key, const QVariant& Condition",
                   "    return m_table->GetRecord(Index, Key, Condition);\n", true,
                   "const QString& Index, const QString& Key, const QVariant& Condition = QVariant()");
        if (d.member("GetRecords"))
            member("bool", "GetRecords", "const QVariant& Index, const QVariant& Key, const QVariant& Condition",
                   "    return m_table->GetRecords(Index, Key, Condition);\n", true,
                   "const QVariant& Index = QVariant(), const QVariant& Key = QVariant(), const QVariant& Condition = QVariant()");
        if (d.member("ExecuteSQL"))
            member("bool", "ExecuteSQL", "const QString& sSql", "    return m_table->ExecuteSQL(sSql);\n");
        if (d.member("FillList")) {
            member("bool", "FillList",
                   "QWidget* ctlList, const QString& sSql, QString& sKeyColName, QString& sColName, QString& sSeparater",
                   "    return m_table->FillList(ctlList, sSql, sKeyColName, sColName, sSeparater);\n", false);
            member("bool", "FillList",
                   "QWidget* ctlList, const QString& sSql, const QString& sKeyColName, const QString& sColName, const QString& sSeparater",
                   "    return m_table->FillList(ctlList, sSql, sKeyColName, sColName, sSeparater);\n", true,
                   "QWidget* ctlList, const QString& sSql, const QString& sKeyColName, const QString& sColName, const QString& sSeparater = QString()");
        }
        if (d.has('T'))
            member("bool", "FillTreeView",
                   "QTreeWidget* ctlTreeView, const QStringList& sKeyNames, const QStringList& sFieldNames, const QString& sSql",
                   "    return m_table->FillTreeView(ctlTreeView, sKeyNames, sFieldNames, sSql);\n");
        if (d.member("FillGridSeveralCol")) {
            const std::string body =
                "    // The table classes pass no column formats; only the ad-hoc query object does.\n"
                "    return NarrowRowCount(m_table->FillGridSeveralCol(ctlGrid, sSql, sKeyColName, sGridColNames, sColHeaders,\n"
                "                                                      iSetRowNum, sSeparater, QString()));\n";
            member("qint16", "FillGridSeveralCol",
                   "QWidget* ctlGrid, const QString& sSql, const QString& sKeyColName, const QStringList& sGridColNames, "
                   "const QStringList& sColHeaders, bool iSetRowNum, QString& sSeparater",
                   body, false);
            member("qint16", "FillGridSeveralCol",
                   "QWidget* ctlGrid, const QString& sSql, const QString& sKeyColName, const QStringList& sGridColNames, "
                   "const QStringList& sColHeaders, bool iSetRowNum, const QString& sSeparater",
                   body, true,
                   "QWidget* ctlGrid, const QString& sSql, const QString& sKeyColName, const QStringList& sGridColNames, "
                   "const QStringList& sColHeaders, bool iSetRowNum, const QString& sSeparater = QString()");
        }
        if (d.member("FillGridSingleCol"))
            member("bool", "FillGridSingleCol",
                   "QWidget* ctlGrid, const QString& sSql, const QString& sKeyColName, const QStringList& sColNames, "
                   "const QStringList& sColHeaders",
                   "    return m_table->FillGridSingleCol(ctlGrid, sSql, sKeyColName, sColNames, sColHeaders);\n");
        if (d.member("FillListWithFieldDef")) {
            if (d.remark("fill-list-with-field-def-returns-variant"))
                member("QVariant", "FillListWithFieldDef", "QWidget* ctlList", "    return m_table->FillListWithFieldDef(ctlList);\n");
            else
                member("bool", "FillListWithFieldDef", "QWidget* ctlList",
                       "    return m_table->FillListWithFieldDef(ctlList).toBool();\n");
        }
        if (d.has('H')) {
            if (d.remark("fill-tree-view-children-takes-img-index"))
                member("bool", "FillTreeViewChildren",
                       "QTreeWidget* ctlTreeView, const QString& sParent, const QString& sColName, const QString& sSql, qint16 iImgIndex",
                       "    // The image index is taken for the callers' sake and not passed on.\n"
                       "    Q_UNUSED(iImgIndex);\n"
                       "    return m_table->FillTreeViewChildren(ctlTreeView, sParent, sColName, sSql);\n");
            else
                member("bool", "FillTreeViewChildren",
                       "QTreeWidget* ctlTreeView, const QString& sParent, const QString& sColName, const QString& sSql",
                       "    return m_table->FillTreeViewChildren(ctlTreeView, sParent, sColName, sSql);\n");
        }
        if (d.has('M')) {
            member("QVariant", "MarkDeletion", "qint32 lkey", "    return m_table->MarkDeletion(lkey);\n");
            member("QVariant", "ResetDeletion", "qint32 lkey", "    return m_table->ResetDeletion(lkey);\n");
            member("QVariant", "RemoveDeletedItem", "const QString& sCondition", "    return m_table->RemoveDeletedItem(sCondition);\n");
        }
        if (d.member("RecordCount"))
            member("qint32", "RecordCount", "", "    return m_table->RecordCount();\n");
        if (d.member("PercentPosition"))
            member("float", "PercentPosition", "", "    return m_table->PercentPosition();\n");
        if (d.has('F'))
            member("QVariant", "FieldType", "const QString& sField", "    return m_table->FieldType(sField);\n");
        if (d.has('U')) {
            member("QDateTime", "LastUpdated", "", "    return m_table->LastUpdated();\n");
            member("QDateTime", "DateCreated", "", "    return ToDate(m_table->DateCreated());\n");
        }
        if (d.has('e'))
            member("bool", "Editable", "",
                   "    // Exactly \"T\": a lower-case t or a padded T is not an editable record.\n"
                   "    return ToText(m_table->GetField(" + literal("Status") + ")) == QLatin1String(\"T\");\n");
    }

    void columns()
    {
        std::vector<const Column*> cols;
        for (const Column& col : d.columns)
            if (col.accessors == Accessors::All)
                cols.push_back(&col);
        if (!cols.empty())
            h << "\n";
        for (const Column* col : cols)
            member(cppType(col->type), "Get" + col->name, "",
                   "    return " + converter(col->type) + "(m_table->GetField(" + literal(col->name) + "));\n");
        for (const Column* col : cols) {
            std::string value = col->type == Type::Date ? "QVariant(Value)" : "Value";
            if (isNameColumn(*col))
                value = "cw::clsTable::StoredName(Value)";
            if (col->money) {
                // The very value the row holds is written back as it stands: a save that puts back a
                // field nobody changed (an amount an earlier version stored with three decimals)
                // leaves it untouched; any other amount is stored to the cent.
                member("bool", "Put" + col->name, paramType(col->type) + " Value",
                       "    const QVariant held = m_table->GetField(" + literal(col->name) + ");\n"
                       "    const double stored = !held.isNull() && held.value<double>() == Value ? Value : "
                       "cw::clsTable::StoredMoney(Value);\n"
                       "    return m_table->PutField(" + literal(col->name) + ", stored).toBool();\n");
                continue;
            }
            member("bool", "Put" + col->name, paramType(col->type) + " Value",
                   "    return m_table->PutField(" + literal(col->name) + ", " + value + ").toBool();\n");
        }
        for (const Column* col : cols) {
            std::string params, body;
            switch (col->check) {
            case Check::Numeric:
                params = "const QVariant& Value, const QString& sFieldName, bool IngorZero";
                body = "    return m_table->IsValidNumeric(Value, sFieldName, IngorZero);\n";
                break;
            case Check::Text:
                params = "const QString& Value, const QString& sFieldName, bool IngorBlank";
                body = "    return m_table->" + std::string(isNameColumn(*col) ? "IsValidNameString" : "IsValidString") + "(Value, " +
                       std::to_string(col->max.value_or(col->size)) + ", sFieldName, IngorBlank);\n";
                break;
            case Check::Memo:
                params = "const QString& Value, const QString& sFieldName, bool IngorBlank";
                body = "    // A memo has no length limit: the maximum 0 means none.\n"
                       "    return m_table->IsValidString(Value, 0, sFieldName, IngorBlank);\n";
                break;
            case Check::Date:
                params = "const QString& Value, const QString& sFieldName, bool IngorBlank";
                body = "    return m_table->IsValidDate(Value, sFieldName, IngorBlank);\n";
                break;
            case Check::Never:
                params = isNumberType(col->type) ? "const QVariant& Value, const QString& sFieldName, bool IngorZero"
                                                 : "const QString& Value, const QString& sFieldName, bool IngorBlank";
                body = "    // This column is declared never valid; no box is shown.\n"
                       "    Q_UNUSED(Value);\n    Q_UNUSED(sFieldName);\n" +
                       std::string(isNumberType(col->type) ? "    Q_UNUSED(IngorZero);\n" : "    Q_UNUSED(IngorBlank);\n") +
                       "    return false;\n";
                break;
            }
            member("bool", "IsValid" + col->name, params, body);
        }
        if (!d.remark("no-field-name-accessors")) {
            for (const Column& col : d.columns)
                member("QString", "Get" + col.name + "FieldName", "qint16 iTablePrefix",
                       "    return FieldName(" + t() + ", " + literal(col.name) + ", iTablePrefix);\n");
        }
    }

    void strings()
    {
        if (d.has('R')) {
            std::string body = "    QStringList values;\n";
            for (const Column* col : rec2strColumns(d)) {
                const std::string read = col->accessors == Accessors::All
                                             ? "Get" + col->name + "()"
                                             : converter(col->type) + "(m_table->GetField(" + literal(col->name) + "))";
                body += "    values << Rec2StrValue(" + read + ");\n";
            }
            body += "    return values.join(QLatin1Char(','));\n";
            member("QString", "Rec2Str", "", body);
        }
        if (d.has('N'))
            member("QString", "FieldNameStr", "", "    return " + literal(fieldNameStrText(d)) + ";\n");
    }

    void columnTable()
    {
        h << "\n    // The columns this class was generated from, in order (the schema must create the same).\n";
        h << "    static std::span<const cw::TableColumn> Columns();\n";
        c << "std::span<const cw::TableColumn> " << cls << "::Columns()\n{\n";
        if (d.columns.empty()) {
            c << "    return {};\n}\n\n";
            return;
        }
        c << "    static const cw::TableColumn columns[] = {\n";
        for (const Column& col : d.columns)
            c << "        {\"" << col.name << "\", " << typeEnum(col.type) << ", " << col.size << "},\n";
        c << "    };\n    return columns;\n}\n\n";
    }

    void run()
    {
        const std::string source = d.group + "/" + d.className + ".tbl";
        h << "// Generated by tools/tablegen from tables/" << source << "; edit that file, not this one.\n"
          << "#pragma once\n\n"
          << "#include \"tables/common/clsTableClass.h\"\n\n"
          << "namespace cw {\n\n"
          << "class " << cls << " : public clsTableClass\n{\n    Q_OBJECT\n\npublic:\n"
          << "    Q_INVOKABLE explicit " << cls << "(QObject* parent = nullptr);\n\n";
        c << "// Generated by tools/tablegen from tables/" << source << "; edit that file, not this one.\n"
          << "#include \"tables/" << d.group << "/" << cls << ".h\"\n\n"
          << "namespace cw {\n\n"
          << cls << "::" << cls << "(QObject* parent)\n    : clsTableClass(TableLiteral(), parent)\n{\n}\n\n";

        generic();
        columns();
        strings();
        columnTable();

        h << "\nprotected:\n"
          << "    // The table this class works on, fixed per class; TableName() may be changed, this may not.\n"
          << "    static QString TableLiteral() { return " << literal(d.table) << "; }\n"
          << "};\n\n} // namespace cw\n";
        c << "} // namespace cw\n";
    }
};

void writeIfChanged(const fs::path& path, const std::string& text)
{
    // Unchanged output keeps its time stamp, so a touched .tbl does not rebuild the layer.
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::ostringstream old;
            old << in.rdbuf();
            if (old.str() == text)
                return;
        }
    }
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out)
        throw Failure{path.generic_string() + ": error: cannot be written"};
}

void generateClass(const fs::path& tbl, const fs::path& outDir)
{
    const Description d = parse(tbl);
    Emitter e(d);
    e.run();
    writeIfChanged(outDir / (d.generatedClass() + ".h"), e.h.str());
    writeIfChanged(outDir / (d.generatedClass() + ".cpp"), e.c.str());
}

// The columns of a description that hold money, as the registry lists them.
std::string moneyColumnList(const Description& d)
{
    std::string out;
    for (const Column& col : d.columns)
        if (col.money)
            out += (out.empty() ? "" : ",") + col.name;
    return out;
}

void generateRegistry(const fs::path& out, const std::vector<fs::path>& tbls)
{
    std::vector<Description> all;
    for (const fs::path& p : tbls)
        all.push_back(parse(p));
    std::sort(all.begin(), all.end(), [](const Description& a, const Description& b) { return a.className < b.className; });
    std::set<std::string> names;
    for (const Description& d : all)
        if (!names.insert(d.className).second)
            fail(d.file, 0, "class " + d.className + " is described twice");

    std::ostringstream s;
    s << "// Generated by tools/tablegen from every tables/*/*.tbl; do not edit.\n"
      << "#include \"tables/common/TableClassRegistry.h\"\n\n";
    for (const Description& d : all)
        s << "#include \"tables/" << d.group << "/" << d.className << ".h\"\n";
    s << "\nnamespace cw {\n\nconst std::vector<TableClassInfo>& tableClasses()\n{\n"
      << "    static const std::vector<TableClassInfo> all = {\n";
    for (const Description& d : all) {
        s << "        {\"" << d.className << "\", \"" << d.table << "\", \"" << d.group << "\", "
          << (d.savedQuery ? "true" : "false") << ", " << d.generatedClass() << "::Columns(),\n"
          << "         [](QObject* parent) -> clsTableClass* { return new " << d.className << "(parent); },\n"
          << "         \"" << moneyColumnList(d) << "\"},\n";
    }
    s << "    };\n    return all;\n}\n\n} // namespace cw\n";
    writeIfChanged(out, s.str());
}

} // namespace

int main(int argc, char** argv)
{
    try {
        std::vector<std::string> args(argv + 1, argv + argc);
        if (args.size() >= 2 && args[0] == "--registry") {
            std::vector<fs::path> tbls(args.begin() + 2, args.end());
            generateRegistry(args[1], tbls);
            return 0;
        }
        if (args.size() != 2) {
            std::cerr << "usage: cw_tablegen <file.tbl> <output folder>\n"
                         "       cw_tablegen --registry <output.cpp> <file.tbl>...\n";
            return 2;
        }
        generateClass(args[0], args[1]);
        return 0;
    } catch (const Failure& f) {
        std::cerr << f.message << '\n';
        return 1;
    } catch (const std::exception& ex) {
        std::cerr << "cw_tablegen: " << ex.what() << '\n';
        return 1;
    }
}
