/*
 * Translates between rows of the "Users" table and the plain records, and finds the one row that
 * belongs to a user code. The column lists supply the names for SQL text, which columnList and
 * placeholders turn into fragments. Reading goes by column name and does not depend on order, but
 * userInfoValues is matched to userInfoColumns by position, so those two must change together. For
 * a lookup, fetchAll collects the candidate rows, pickUserRow decides between them and
 * storedUserCode returns the code as the table spells it.
 */
#include "storage/UsersColumns.h"

#include <QSqlQuery>

namespace fb::storage::detail {


// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. A new column needs an entry here, a value at the same position in userInfoValues and a
// line in readUserInfo. "UserCode" is left out because the caller already knows it.
const QStringList &userInfoColumns()
{
    static const QStringList columns{
        QStringLiteral("MenuedTracks"), QStringLiteral("ExecuteFastTripCountUpperLimit"),
        QStringLiteral("ExecuteBest"), QStringLiteral("PBStyle"), QStringLiteral("AutoGenHMexparas"),
        QStringLiteral("AutoGenLMexparas"), QStringLiteral("XingmingYinEnabled"),
        QStringLiteral("自动分班时机"), QStringLiteral("牌名CH"), QStringLiteral("牌名EN"),
        QStringLiteral("系列EN"), QStringLiteral("Producer"), QStringLiteral("WelcomePage"),
        QStringLiteral("HelpPage"), QStringLiteral("HomePage"), QStringLiteral("PaikePage"),
        QStringLiteral("ServiceCall"), QStringLiteral("ServiceQQ"),
        QStringLiteral("LoginAfterMessage"), QStringLiteral("LoginAfterPage"),
        QStringLiteral("ExecuteAfterMessage"), QStringLiteral("ExecuteAfterPage"),
        QStringLiteral("ExportAfterMessage"), QStringLiteral("ExportAfterPage"),
        QStringLiteral("LogoutBeforeMessage"), QStringLiteral("LogoutBeforePage"),
        QStringLiteral("DivisionThreshold"), QStringLiteral("AutoZK"), QStringLiteral("预设班级可见"),
        QStringLiteral("OTCK")};
    return columns;
}

// "PBStyle" is also in userInfoColumns, so a statement that joins both lists would name that
// column twice.
const QStringList &ckColumns()
{
    static const QStringList columns{
        QStringLiteral("PBStyle"), QStringLiteral("CK_WishMeet_失望率"), QStringLiteral("CK_Maverage_班均SD"),
        QStringLiteral("CK_HMexpara_班积SD增一基数"), QStringLiteral("CK_LMexpara_班积SD增一基数"),
        QStringLiteral("CK_DivisionItem_班积SD增一基数"), QStringLiteral("CK_San_班积SD增一基数"),
        QStringLiteral("CK_Mspread_班SD"), QStringLiteral("PC0E_Mspread")};
    return columns;
}

const QStringList &markWarningColumns()
{
    static const QStringList columns{QStringLiteral("LowMarkWarning"), QStringLiteral("LowMarkCordon"),
                                     QStringLiteral("HighMarkWarning"), QStringLiteral("HighMarkCordon")};
    return columns;
}

// Quoting keeps capitals and Chinese characters in the names intact; PostgreSQL folds unquoted
// names to lower case. The names are wrapped as they are, so they must not contain a double quote
// themselves.
QString columnList(const QStringList &columns)
{
    QStringList quoted;
    for (const QString &c : columns)
        quoted << QLatin1Char('"') + c + QLatin1Char('"');
    return quoted.join(QStringLiteral(", "));
}

// Gives as many marks as there are values to bind: 3 becomes "?, ?, ?" and 0 an empty string.
QString placeholders(qsizetype count)
{
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

// Unusable pieces are dropped without an error. "2, 3,x,1,,4" gives 2, 3 and 4: the blank before 3
// is trimmed, x is no number, 1 is not above 1 and the empty piece is skipped. Order and
// duplicates are kept.
QList<int> parseMenuedTracks(const QString &text)
{
    QList<int> tracks;
    for (const QString &piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = piece.trimmed().toInt(&ok);
        if (ok && n > 1)
            tracks << n;
    }
    return tracks;
}

// Writes the numbers unfiltered, so 2 and 3 become "2,3". A number below 2 would be written too,
// but parseMenuedTracks drops it when the text is read again.
QString joinMenuedTracks(const QList<int> &tracks)
{
    QStringList pieces;
    for (int n : tracks)
        pieces << QString::number(n);
    return pieces.join(QLatin1Char(','));
}

// Values are fetched by name, so the SELECT may list the columns in a different order. A NULL or
// absent column raises no error but turns into 0, false or an empty text, so the query must name
// all the columns read here. IsAdmin is not set and keeps its default of false.
UserInfo readUserInfo(const QSqlRecord &r, const QString &userCode)
{
    UserInfo u;
    u.UserCode = userCode;
    u.MenuedTracks = parseMenuedTracks(r.value(QStringLiteral("MenuedTracks")).toString());
    u.ExecuteFastTripCountUpperLimit = r.value(QStringLiteral("ExecuteFastTripCountUpperLimit")).toInt();
    u.ExecuteBest = r.value(QStringLiteral("ExecuteBest")).toBool();
    u.PBStyle = r.value(QStringLiteral("PBStyle")).toString();
    u.AutoGenHMexparas = r.value(QStringLiteral("AutoGenHMexparas")).toBool();
    u.AutoGenLMexparas = r.value(QStringLiteral("AutoGenLMexparas")).toBool();
    u.XingmingYinEnabled = r.value(QStringLiteral("XingmingYinEnabled")).toBool();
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
    u.DivisionThreshold = r.value(QStringLiteral("DivisionThreshold")).toDouble();
    u.AutoZK = r.value(QStringLiteral("AutoZK")).toBool();
    u.预设班级可见 = r.value(QStringLiteral("预设班级可见")).toBool();
    u.OTCK = r.value(QStringLiteral("OTCK")).toInt();
    return u;
}

// The order must be exactly that of userInfoColumns, because nothing but the position ties a value
// to its column. Two neighbouring texts swapped here would compile and be stored under each
// other's names. UserCode and IsAdmin are not included.
QVariantList userInfoValues(const UserInfo &u)
{
    return {joinMenuedTracks(u.MenuedTracks), u.ExecuteFastTripCountUpperLimit, u.ExecuteBest,
            u.PBStyle, u.AutoGenHMexparas, u.AutoGenLMexparas, u.XingmingYinEnabled, u.自动分班时机,
            u.牌名CH, u.牌名EN, u.系列EN, u.Producer, u.WelcomePage, u.HelpPage, u.HomePage,
            u.PaikePage, u.ServiceCall, u.ServiceQQ, u.LoginAfterMessage, u.LoginAfterPage,
            u.ExecuteAfterMessage, u.ExecuteAfterPage, u.ExportAfterMessage, u.ExportAfterPage,
            u.LogoutBeforeMessage, u.LogoutBeforePage, u.DivisionThreshold, u.AutoZK, u.预设班级可见,
            u.OTCK};
}

// The record must come from a query that names ckColumns. "PBStyle" is copied as it stands; its
// wording is not checked here.
CKBookValues readCK(const QSqlRecord &r)
{
    CKBookValues ck;
    ck.PBStyle = r.value(QStringLiteral("PBStyle")).toString();
    ck.WishMeet_失望率 = r.value(QStringLiteral("CK_WishMeet_失望率")).toDouble();
    ck.Maverage_班均SD = r.value(QStringLiteral("CK_Maverage_班均SD")).toDouble();
    ck.HMexpara_班积SD增一基数 = r.value(QStringLiteral("CK_HMexpara_班积SD增一基数")).toDouble();
    ck.LMexpara_班积SD增一基数 = r.value(QStringLiteral("CK_LMexpara_班积SD增一基数")).toDouble();
    ck.DivisionItem_班积SD增一基数 = r.value(QStringLiteral("CK_DivisionItem_班积SD增一基数")).toDouble();
    ck.San_班积SD增一基数 = r.value(QStringLiteral("CK_San_班积SD增一基数")).toDouble();
    ck.Mspread_班SD = r.value(QStringLiteral("CK_Mspread_班SD")).toDouble();
    ck.PC0E_Mspread = r.value(QStringLiteral("PC0E_Mspread")).toDouble();
    return ck;
}

// Fills the struct by position, so the order must follow the fields of MarkWarningValues. The low
// and high pairs have the same types, and the compiler would not notice if they were exchanged.
MarkWarningValues readMarkWarning(const QSqlRecord &r)
{
    return {r.value(QStringLiteral("LowMarkWarning")).toBool(),
            r.value(QStringLiteral("LowMarkCordon")).toDouble(),
            r.value(QStringLiteral("HighMarkWarning")).toBool(),
            r.value(QStringLiteral("HighMarkCordon")).toDouble()};
}

// Copies the rows out, so the caller can count them and go through them more than once. A query
// without hits is a success with an empty list; only a failed statement gives an error.
Result<QList<QSqlRecord>> fetchAll(DbSession &session, const QString &sql, const QVariantList &values)
{
    auto q = session.exec(sql, values);
    if (!q)
        return q.status();
    QList<QSqlRecord> rows;
    while (q->next())
        rows << q->record();
    return rows;
}

// An exact spelling wins; otherwise a single candidate is accepted even if it is spelt
// differently. With rows "Abc" and "abc", the code "abc" picks the second, while "ABC" picks none
// because two rows are left to choose from. With "abc" as the sole row, "ABC" finds it.
std::optional<QSqlRecord> pickUserRow(const QList<QSqlRecord> &rows, const QString &code)
{
    std::optional<QSqlRecord> exact;
    int exactCount = 0;
    for (const QSqlRecord &r : rows)
        if (r.value(QStringLiteral("UserCode")).toString() == code) {
            exact = r;
            ++exactCount;
        }
    // More than one exact match is as ambiguous as several inexact ones and falls through to
    // nullopt, so the choice does not depend on row order.
    if (exactCount == 1)
        return exact;
    if (exactCount == 0 && rows.size() == 1)
        return rows.first();
    return std::nullopt;
}

// Returns the code as stored, which may differ from the argument when pickUserRow accepted an
// inexact match. Code that builds table names from a user code needs the stored form. An ambiguous
// code gives the same "does not exist" error as an unknown one.
Result<QString> storedUserCode(DbSession &session, const QString &code)
{
    auto rows = fetchAll(session,
                         QStringLiteral("SELECT \"UserCode\" FROM \"Users\" WHERE ") + kUserCodeMatches, {code});
    if (!rows)
        return rows.status();
    const auto row = pickUserRow(*rows, code);
    if (!row)
        return Result<QString>::error(QStringLiteral("帐号%1不存在").arg(code));
    return row->value(0).toString();
}

} // namespace fb::storage::detail
