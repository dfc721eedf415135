/*
 * Converts rows of "Users" to and from the plain records, and supplies the column lists and
 * placeholders for the statements around them. Reading goes by column name, while writing goes by
 * position: a statement built from a column list must bind the values produced in that same order.
 * The plain columns are written out by hand, whereas the engine settings are driven by
 * engineSettingFields(), so their names, types and order come from that one table. The rest looks
 * up an account: fetchAll() collects the rows that match a code without regard to case, and
 * pickUserRow() decides which of them is meant.
 */
#include "storage/UsersColumns.h"

#include "model/EngineSettingFields.h"

#include <QSqlQuery>

#include <type_traits>
#include <variant>

namespace fb::storage::detail {

namespace {

// The columns of UserInfo outside `engine`, in the order userInfoValues() gives them.
const QStringList &plainUserInfoColumns()
{
    // The 23 names must stay in step with the first 23 values in userInfoValues(). Swapping two
    // text columns in only one place would raise no error and would store each text in the other's
    // column. "UserCode" and "IsAdmin" are deliberately absent.
    static const QStringList columns{
        QStringLiteral("MenuedTracks"), QStringLiteral("PBStyle"), QStringLiteral("自动分班时机"),
        QStringLiteral("牌名CH"), QStringLiteral("牌名EN"), QStringLiteral("系列EN"),
        QStringLiteral("Producer"), QStringLiteral("WelcomePage"),
        QStringLiteral("HelpPage"), QStringLiteral("HomePage"), QStringLiteral("PaikePage"),
        QStringLiteral("ServiceCall"), QStringLiteral("ServiceQQ"),
        QStringLiteral("LoginAfterMessage"), QStringLiteral("LoginAfterPage"),
        QStringLiteral("ExecuteAfterMessage"), QStringLiteral("ExecuteAfterPage"),
        QStringLiteral("ExportAfterMessage"), QStringLiteral("ExportAfterPage"),
        QStringLiteral("LogoutBeforeMessage"), QStringLiteral("LogoutBeforePage"),
        QStringLiteral("AutoZK"), QStringLiteral("预设班级可见")};
    return columns;
}

// With true only the fields marked loginRecord are named, with false each field of the table. Both
// keep the table's order.
QStringList settingColumns(bool loginRecordOnly)
{
    QStringList names;
    for (const EngineSettingField &f : engineSettingFields())
        if (!loginRecordOnly || f.loginRecord)
            names << settingName(f);
    return names;
}

const QStringList &loginRecordEngineColumns()
{
    static const QStringList columns = settingColumns(true);
    return columns;
}

// Sets the member of `field` from its column's value; false for a PBStyle text that is not one.
bool readSetting(const QVariant &value, const EngineSettingField &field, EngineSettings &s)
{
    // Stays true for numbers and flags, because Qt's conversions turn an unreadable value into 0
    // or false without complaint. Only the PBStyle branch can set it to false.
    bool read = true;
    // field.member is a variant of pointers to members, so the visitor is compiled once per member
    // type and `if constexpr` picks the conversion. The last branch takes whatever is not double,
    // int or bool; a setting of a new type needs its own branch here.
    std::visit(
        [&](auto member) {
            using T = std::remove_cvref_t<decltype(s.*member)>;
            if constexpr (std::is_same_v<T, double>)
                s.*member = value.toDouble();
            else if constexpr (std::is_same_v<T, int>)
                s.*member = value.toInt();
            else if constexpr (std::is_same_v<T, bool>)
                s.*member = value.toBool();
            else
                read = TryStringToPBStyle(value.toString(), s.*member);
        },
        field.member);
    return read;
}

} // namespace

const QStringList &userInfoColumns()
{
    // Plain columns first, engine columns after them: userInfoValues() joins its two parts the
    // same way.
    static const QStringList columns = plainUserInfoColumns() + loginRecordEngineColumns();
    return columns;
}

const QStringList &engineColumns()
{
    static const QStringList columns = settingColumns(false);
    return columns;
}

const QStringList &markWarningColumns()
{
    static const QStringList columns{QStringLiteral("LowMarkWarning"), QStringLiteral("LowMarkCordon"),
                                     QStringLiteral("HighMarkWarning"), QStringLiteral("HighMarkCordon")};
    return columns;
}

QString columnList(const QStringList &columns)
{
    QStringList quoted;
    // The quotes are needed for mixed-case names: PostgreSQL folds an unquoted UserCode to
    // usercode and would not find the column.
    for (const QString &c : columns)
        quoted << QLatin1Char('"') + c + QLatin1Char('"');
    return quoted.join(QStringLiteral(", "));
}

QString placeholders(qsizetype count)
{
    QStringList marks;
    // placeholders(3) gives "?, ?, ?"; a count of 0 gives an empty string.
    for (qsizetype i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

QList<int> parseMenuedTracks(const QString &text)
{
    QList<int> tracks;
    // "4, x,1,,8" gives {4, 8}: the empty piece is skipped by split(), " x" is no number and 1 is
    // not greater than 1. Order and duplicates are kept.
    for (const QString &piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = piece.trimmed().toInt(&ok);
        if (ok && n > 1)
            tracks << n;
    }
    return tracks;
}

QString joinMenuedTracks(const QList<int> &tracks)
{
    QStringList pieces;
    // Writes the numbers unfiltered, so the round trip is not exact for values that reading
    // rejects: {1, 4} is stored as "1,4" and read back as {4}. An empty list becomes an empty text
    // and reads back as empty.
    for (int n : tracks)
        pieces << QString::number(n);
    return pieces.join(QLatin1Char(','));
}

// Values are fetched by name, so the order of columns in the row does not matter. A column missing
// from the record yields an invalid QVariant and thus an empty text, 0 or false. The code is taken
// from the argument, not from the row, and IsAdmin keeps its default.
UserInfo readUserInfo(const QSqlRecord &r, const QString &userCode)
{
    UserInfo u;
    u.UserCode = userCode;
    u.MenuedTracks = parseMenuedTracks(r.value(QStringLiteral("MenuedTracks")).toString());
    u.PBStyle = r.value(QStringLiteral("PBStyle")).toString();
    u.自动分班时机 = r.value(QStringLiteral("自动分班时机")).toInt();
    u.牌名CH = r.value(QStringLiteral("牌名CH")).toString();
    u.牌名EN = r.value(QStringLiteral("牌名EN")).toString();
    u.系列EN = r.value(QStringLiteral("系列EN")).toString();
    u.Producer = r.value(QStringLiteral("Producer")).toString();
    u.WelcomePage = r.value(QStringLiteral("WelcomePage")).toString();
    u.HelpPage = r.value(QStringLiteral("HelpPage")).toString();
    u.HomePage = r.value(QStringLiteral("HomePage")).toString();
    u.PaikePage = r.value(QStringLiteral("PaikePage")).toString();
    u.ServiceCall = r.value(QStringLiteral("ServiceCall")).toString();
    u.ServiceQQ = r.value(QStringLiteral("ServiceQQ")).toString();
    u.LoginAfterMessage = r.value(QStringLiteral("LoginAfterMessage")).toString();
    u.LoginAfterPage = r.value(QStringLiteral("LoginAfterPage")).toString();
    u.ExecuteAfterMessage = r.value(QStringLiteral("ExecuteAfterMessage")).toString();
    u.ExecuteAfterPage = r.value(QStringLiteral("ExecuteAfterPage")).toString();
    u.ExportAfterMessage = r.value(QStringLiteral("ExportAfterMessage")).toString();
    u.ExportAfterPage = r.value(QStringLiteral("ExportAfterPage")).toString();
    u.LogoutBeforeMessage = r.value(QStringLiteral("LogoutBeforeMessage")).toString();
    u.LogoutBeforePage = r.value(QStringLiteral("LogoutBeforePage")).toString();
    u.AutoZK = r.value(QStringLiteral("AutoZK")).toBool();
    u.预设班级可见 = r.value(QStringLiteral("预设班级可见")).toBool();
    // Never a PBStyle: the record keeps that as its text.
    for (const EngineSettingField &f : engineSettingFields())
        if (f.loginRecord)
            readSetting(r.value(settingName(f)), f, u.engine);
    return u;
}

QVariantList userInfoValues(const UserInfo &u)
{
    // Same sequence as plainUserInfoColumns(); a field added to one has to be added at the same
    // place in the other.
    QVariantList values{joinMenuedTracks(u.MenuedTracks), u.PBStyle, u.自动分班时机, u.牌名CH, u.牌名EN,
            u.系列EN, u.Producer, u.WelcomePage, u.HelpPage, u.HomePage, u.PaikePage, u.ServiceCall, u.ServiceQQ, u.LoginAfterMessage, u.LoginAfterPage,
            u.ExecuteAfterMessage, u.ExecuteAfterPage, u.ExportAfterMessage, u.ExportAfterPage,
            u.LogoutBeforeMessage, u.LogoutBeforePage, u.AutoZK, u.预设班级可见};
    // Appends the elements one by one, so the result stays a flat list with one value per column.
    values << engineValues(u.engine, loginRecordEngineColumns());
    return values;
}

Result<EngineSettings> readEngineSettings(const QSqlRecord &r)
{
    EngineSettings s;
    for (const EngineSettingField &f : engineSettingFields()) {
        const QVariant value = r.value(settingName(f));
        // Stops at the first style text that is not recognised and drops the settings read so far.
        // A stored "分数" is reported as "StringToPBStyle(分数)".
        if (!readSetting(value, f, s))
            return Result<EngineSettings>::error(QStringLiteral("StringToPBStyle(%1)").arg(value.toString()));
    }
    return s;
}

QVariantList engineValues(const EngineSettings &s, const QStringList &columns)
{
    QVariantList values;
    // Each field is looked up by its column name, so the caller may pass a subset in an order of
    // its own, as userInfoValues() does with the login columns.
    for (const QString &column : columns) {
        // A style is stored as its word, the other types as they are, which mirrors readSetting().
        // The temporary from toUtf8() lives until the whole call ends, so the pointer given to the
        // lookup stays valid during it.
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(s.*member)>;
                if constexpr (std::is_same_v<T, TPBStyle>)
                    values << PBStyleToString(s.*member);
                else
                    values << s.*member;
            },
            engineSettingField(column.toUtf8().constData()).member);
    }
    return values;
}

MarkWarningValues readMarkWarning(const QSqlRecord &r)
{
    // The braces fill the members by position, so this order must follow the declaration of
    // MarkWarningValues.
    return {r.value(QStringLiteral("LowMarkWarning")).toBool(),
            r.value(QStringLiteral("LowMarkCordon")).toDouble(),
            r.value(QStringLiteral("HighMarkWarning")).toBool(),
            r.value(QStringLiteral("HighMarkCordon")).toDouble()};
}

Result<QList<QSqlRecord>> fetchAll(DbSession &session, const QString &sql, const QVariantList &values)
{
    auto q = session.exec(sql, values);
    if (!q)
        return q.status();
    // The records hold copies of the values, so the list stays usable after the query is gone.
    QList<QSqlRecord> rows;
    while (q->next())
        rows << q->record();
    return rows;
}

std::optional<QSqlRecord> pickUserRow(const QList<QSqlRecord> &rows, const QString &code)
{
    // With the rows "Anna" and "anna", the code "anna" picks the second by its exact spelling,
    // while "ANNA" picks none because two rows are left to choose from. With "Anna" alone, "ANNA"
    // picks it.
    std::optional<QSqlRecord> exact;
    int exactCount = 0;
    for (const QSqlRecord &r : rows)
        if (r.value(QStringLiteral("UserCode")).toString() == code) {
            exact = r;
            ++exactCount;
        }
    // Counting matters here: two rows spelt exactly alike give no answer, and the single-row rule
    // below does not apply to them.
    if (exactCount == 1)
        return exact;
    if (exactCount == 0 && rows.size() == 1)
        return rows.first();
    return std::nullopt;
}

Result<QString> storedUserCode(DbSession &session, const QString &code)
{
    // The condition has one placeholder and lowers both sides in the database, so several
    // spellings may come back; pickUserRow() settles which one counts.
    auto rows = fetchAll(session,
                         QStringLiteral("SELECT \"UserCode\" FROM \"Users\" WHERE ") + kUserCodeMatches, {code});
    if (!rows)
        return rows.status();
    const auto row = pickUserRow(*rows, code);
    // An ambiguous choice gets the same message as an account that does not exist.
    if (!row)
        return Result<QString>::error(QStringLiteral("帐号%1不存在").arg(code));
    return row->value(0).toString();
}

} // namespace fb::storage::detail
